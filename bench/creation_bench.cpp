// The creation of annexes (talvane-cli create-annexes) beside its anchor, the same rows made by INSERT ...
// SELECT statements in isql-fb, at 100,000, 1,000,000 and 2,000,000 supplier journal lines (`--small`: 2,000
// lines, for a quick run). The journal has 20 lines per third party over types 4, 9, 24 and 25 (Annexes II
// and V), so a fifth of the lines make groups and as many annex rows. Each size is filled once in a process
// of its own and copied, so that the creation and its anchor start from the same file; each program runs
// as a process of its own, measured from outside (wall time, peak memory). Prints one line per measure.
#include "app/Subsystems.h"
#include "bench/BenchProcess.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLinesPerThirdParty = 20;

// A block of procedural SQL: its variables are not parameters.
void run(TDatadeclaration &dm, const QString &sql) {
    FbStatement statement(dm.IBTransaction1);
    dm.IBTransaction1.ensureStarted();
    statement.prepare(sql, false);
    statement.execute();
    dm.commit();
}

int fill(const QString &path, int lines) {
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    const int thirdParties = lines / kLinesPerThirdParty;
    run(dm,
        QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                       "EXERCICE, ACTIVEON) values ('1234567', 'A', 'M', '000', 'BENCH', 2018, 'O')"));
    run(dm, QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                           "insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                           "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (:i, '1', '2', lpad(:i, 8, '0'), "
                           "'FOURNISSEUR ' || :i, 'SERVICES', :i || ' RUE DE LA REPUBLIQUE TUNIS'); "
                           "i = i + 1; end end")
                .arg(thirdParties));
    // Each third party's lines take types 4, 9, 24 and 25 in turn: Annexes II, II, V and V. Committed by
    // blocks of third parties, as a year of entry would be.
    for (int from = 1; from <= thirdParties; from += 10000)
        run(dm,
            QStringLiteral("execute block as declare c integer = %1; declare j integer; declare n integer; "
                           "declare t integer; begin while (c <= %2) do begin j = 1; "
                           "while (j <= %3) do begin n = (c - 1) * %3 + j; "
                           "t = case mod(j, 4) when 0 then 4 when 1 then 9 when 2 then 24 else 25 end; "
                           "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, "
                           "MONTANTBRUT, TAUX, MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS, "
                           "CATEGORIERETENUE) values ('1234567AM000', '2018', :n, :t, 1000 + mod(:n, 97) "
                           "+ 0.125, 15, 150.0375, :c, cast('2018-01-01' as timestamp) + mod(:n, 365), "
                           "'1', '2'); j = j + 1; end c = c + 1; end end")
                .arg(from)
                .arg(std::min(from + 9999, thirdParties))
                .arg(kLinesPerThirdParty));
    return 0;
}

// The rows the creation writes, made by the server alone: the groups summed by GROUP BY, joined to their
// third party, numbered by ROW_NUMBER, every amount column the creation sets.
const char kAnchorScript[] = R"(SET NAMES WIN1252;
CONNECT '%1' USER 'SYSDBA' PASSWORD 'masterkey';
INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE,
  RAISONSOCIALE, ACTIVITE, ADRESSE, PHYSIQUEMORALE, TYPEMONTANTSERVIS, MONTANTBRUT, HONORAIRESERVIS,
  JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, RETENUESOPERES, NETSERVIS, RISTOURNES,
  REMUNERATIONARTISTES, HONORAIREBUREAU, MONTANTBRUTACTEXPORT, REDEVANCE_C_G_C, MONTANTPERFORMANCE,
  MONTANTPRIMESCONSEIL)
SELECT '1234567AM000', '2018', ROW_NUMBER() OVER (ORDER BY G.CODE, G.T), T.TYPEIDENTIFIANT, T.IDENTIFIANT,
  T.NOMBENEFICIAIRE, T.ACTIVITE, T.ADRESSE, T.PHYSIQUEMORALE, G.KIND, IIF(G.T = 4, G.B, 0), 0, 0, 0, 0,
  IIF(G.T = 9, G.B, 0), G.W, G.B - G.W, 0, 0, 0, 0, 0, 0, 0
FROM (SELECT CODE, TYPERETENUE T, SUM(MONTANTBRUT) B, SUM(MONTANTRETENUE) W, MAX(TYPEMONTANTS) KIND
      FROM RTENUEALASOURCE WHERE CODESOCIETE = '1234567AM000' AND EXERCICE = '2018'
      AND DATERETENUE >= '2018-01-01' AND DATERETENUE < '2019-01-01' AND TYPERETENUE IN (4, 9)
      GROUP BY CODE, TYPERETENUE) G JOIN TIERS T ON T.CODE = G.CODE;
INSERT INTO ANNEXEV (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE,
  RAISONSOCIALE, ACTIVITE, ADRESSE, PHYSIQUEMORALE, MARCHES, RETENUESMARCHES, ASSIETETVA, RETENUESURTVA,
  MARCHEETRANGER, RETENUEMARCHEETRANGER, NETSERVIS, RISTOURNES, RETENUETVANONDOMICILIE, MONTANTC_G_C,
  EXPORT10, RETENUEEXPORT10)
SELECT '1234567AM000', '2018', ROW_NUMBER() OVER (ORDER BY G.CODE, G.T), T.TYPEIDENTIFIANT, T.IDENTIFIANT,
  T.NOMBENEFICIAIRE, T.ACTIVITE, T.ADRESSE, T.PHYSIQUEMORALE, IIF(G.T = 25, G.B, 0), IIF(G.T = 25, G.W, 0),
  0, 0, 0, 0, G.B - G.W, 0, IIF(G.T = 25, G.W, 0), 0, IIF(G.T = 24, G.B, 0), IIF(G.T = 24, G.W, 0)
FROM (SELECT CODE, TYPERETENUE T, SUM(MONTANTBRUT) B, SUM(MONTANTRETENUE) W
      FROM RTENUEALASOURCE WHERE CODESOCIETE = '1234567AM000' AND EXERCICE = '2018'
      AND DATERETENUE >= '2018-01-01' AND DATERETENUE < '2019-01-01' AND TYPERETENUE IN (24, 25)
      GROUP BY CODE, TYPERETENUE) G JOIN TIERS T ON T.CODE = G.CODE;
COMMIT;
)";

long annexRows(const QString &path) {
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    auto q = dm.newQuery(QStringLiteral("rows"));
    q->setSql(QStringLiteral("select (select count(*) from ANNEXEII) + (select count(*) from ANNEXEV) "
                             "from RDB$DATABASE"));
    q->open();
    return q->valueAt(0, 0).toLongLong();
}

void print(const char *what, int lines, const ProcessMeasure &m, long rows) {
    std::printf("%-28s %9d lines: %7.2f s (cpu %6.2f s), peak %5ld MB, %ld annex rows%s\n", what, lines,
                m.seconds, m.cpuSeconds, m.peakMb, rows, m.status == 0 ? "" : " (FAILED)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("fill"))
        return fill(args[2], args[3].toInt());

    const std::vector<int> sizes = args.contains(QStringLiteral("--small"))
                                       ? std::vector<int>{2000}
                                       : std::vector<int>{100000, 1000000, 2000000};
    int failures = 0;
    for (int lines : sizes) {
        QTemporaryDir dir;
        const QString created = dir.filePath(QStringLiteral("creation/TALVANE.gdb"));
        const QString anchored = dir.filePath(QStringLiteral("anchor.gdb"));
        QDir(dir.path()).mkdir(QStringLiteral("creation"));
        createDatabase(created);
        if (runMeasured({app.applicationFilePath(), QStringLiteral("fill"), created, QString::number(lines)})
                    .status != 0 ||
            !QFile::copy(created, anchored)) {
            std::fprintf(stderr, "filling the database of %d lines failed\n", lines);
            return 1;
        }
        const ProcessMeasure creation =
            runMeasured({QStringLiteral(TALVANE_CLI), QStringLiteral("--database"), created,
                         QStringLiteral("create-annexes"), QStringLiteral("--from"),
                         QStringLiteral("01/01/2018"), QStringLiteral("--to"), QStringLiteral("31/12/2018")});
        print("create-annexes", lines, creation, annexRows(created));

        const QString script = dir.filePath(QStringLiteral("anchor.sql"));
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(QString::fromLatin1(kAnchorScript).arg(anchored).toLatin1());
        f.close();
        const ProcessMeasure anchor =
            runMeasured({QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-i"), script});
        print("INSERT ... SELECT (isql-fb)", lines, anchor, annexRows(anchored));
        std::printf("%-28s %9d lines: %.2f (cpu %.2f)\n", "ratio", lines, creation.seconds / anchor.seconds,
                    creation.cpuSeconds / anchor.cpuSeconds);
        failures += creation.status != 0 || anchor.status != 0;
    }
    return failures == 0 ? 0 : 1;
}
