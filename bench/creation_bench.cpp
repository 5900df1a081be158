// Creation of annexes from 100,000 supplier journal lines over 5,000 third parties (20 lines each, four
// withholding types of Annexes II to V, so 20,000 groups and as many annex rows written in one unit of
// work). Prints the time of the creation alone and the peak memory.
#include "annexes/AnnexCreation.h"
#include "bench/BenchMemory.h"
#include "bench/BenchScale.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const int kThirdParties = benchSize(5000, 50);
constexpr int kLinesPerThirdParty = 20;

// A block of procedural SQL: its variables are not parameters.
void run(TDatadeclaration &dm, const QString &sql) {
    FbStatement statement(dm.IBTransaction1);
    statement.prepare(sql, false);
    statement.execute();
}

void fill(TDatadeclaration &dm) {
    run(dm,
        QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                       "EXERCICE, ACTIVEON) values ('1234567', 'A', 'M', '000', 'BENCH', 2018, 'O')"));
    run(dm, QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                           "insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                           "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (:i, '1', '2', lpad(:i, 8, '0'), "
                           "'FOURNISSEUR ' || :i, 'SERVICES', :i || ' RUE DE LA REPUBLIQUE TUNIS'); "
                           "i = i + 1; end end")
                .arg(kThirdParties));
    // Each third party's lines take types 4, 9, 24 and 25 in turn: Annexes II, II, V and V.
    run(dm,
        QStringLiteral("execute block as declare c integer = 1; declare j integer; declare n integer = 0; "
                       "declare t integer; begin while (c <= %1) do begin j = 1; "
                       "while (j <= %2) do begin n = n + 1; "
                       "t = case mod(j, 4) when 0 then 4 when 1 then 9 when 2 then 24 else 25 end; "
                       "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, "
                       "MONTANTBRUT, TAUX, MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS, "
                       "CATEGORIERETENUE) values ('1234567AM000', '2018', :n, :t, 1000 + mod(:n, 97), 15, "
                       "150, :c, cast('2018-01-01' as timestamp) + mod(:n, 365), '1', '2'); "
                       "j = j + 1; end c = c + 1; end end")
            .arg(kThirdParties)
            .arg(kLinesPerThirdParty));
    dm.commit();
}

} // namespace

int main(int argc, char **argv) {
    takeSmallArgument(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TALVANE.gdb");
    createDatabase(path);
    TDatadeclaration dm;
    dm.connectDatabase(path);
    fill(dm);

    QElapsedTimer timer;
    timer.start();
    const AnnexCreationResult result = createAnnexes(dm, QDate(2018, 1, 1), QDate(2018, 12, 31));
    const qint64 ms = timer.elapsed();
    std::printf("creation of annexes: %d journal lines, %d groups, %d rows written (II %d, V %d) in %lld ms; "
                "peak memory %ld MB\n",
                result.lines, result.groups, result.rows(), result.rowsPerAnnex[1], result.rowsPerAnnex[4],
                static_cast<long long>(ms), peakRssMb());
    return 0;
}
