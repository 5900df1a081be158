/*
 * Builds a Firebird payroll database file in a temporary folder for tests. The constructor creates
 * the file and its three tables, optionally leaving out one table or column. The add methods
 * insert rows through statements prepared on first use and then reused. All writes go through one
 * transaction, which the constructor commits retaining after the schema. close, or the destructor
 * through it, commits the rows and releases the file so that another connection can open it.
 * fillSamplePayroll loads five employees with their months and details.
 */
#pragma once

#include "data/FbConnection.h"
#include "data/FbStatement.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// A database of the payroll application, as the payroll import reads it: PERSONNE, PAIEMENSUELLE and
// DETAILMENSUEL, made in a temporary folder and filled through prepared statements, one transaction.
class PayrollDatabase {
public:
    // Text fields are C strings bound as they stand. An invalid embauche or sortie is stored as
    // null.
    struct Employee {
        const char *matricule, *cin, *nom, *adresse, *enfants; // enfants: the four ENFANTn flags, "ONON"
        const char *etatCivil, *fonction;
        QDate embauche, sortie;
    };

    // `omit` names a "TABLE.COLUMN" (or a whole "TABLE") left out of the schema.
    explicit PayrollDatabase(const QString &omit = {})
        : m_dir(QDir::tempPath() + QStringLiteral("/talvane-paie-XXXXXX")),
          m_path(m_dir.path() + QStringLiteral("/PAIE.gdb")), m_connection(QStringLiteral("paie")),
          m_transaction(m_connection) {
        m_connection.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        m_connection.setDatabaseName(m_path);
        m_connection.setDefaultTransaction(&m_transaction);
        // Creates the database file at m_path. The tables are then made through exec, in the
        // default transaction set just above.
        m_connection.create();
        // Each table's columns are separated by '|', so that one column can be dropped by its
        // first word before the rest are joined with commas.
        const std::pair<const char *, const char *> tables[] = {
            {"PERSONNE",
             "MATRICULE VARCHAR(6) NOT NULL PRIMARY KEY|CIN VARCHAR(8)|NOMPRENOM VARCHAR(60)|"
             "ADRESSE VARCHAR(40)|SITUATION CHAR(1)|ENFANT1 CHAR(1)|ENFANT2 CHAR(1)|ENFANT3 CHAR(1)|"
             "ENFANT4 CHAR(1)|ETATCIVIL CHAR(1)|FONCTION VARCHAR(30)|DATEAMBAUCHE DATE|"
             "DATESORTIE DATE"},
            {"PAIEMENSUELLE",
             "MATRICULE VARCHAR(6) NOT NULL|MOIS INTEGER NOT NULL|BASEIMPOSABLE DOUBLE "
             "PRECISION|IMPOT DOUBLE PRECISION|IMPOTSUPP DOUBLE PRECISION|COLONNECNSS INTEGER"},
            {"DETAILMENSUEL", "MATRICULE VARCHAR(6) NOT NULL|MOIS INTEGER NOT NULL|LIBELLE VARCHAR(40)|"
                              "RETENUE DOUBLE PRECISION"},
        };
        for (const auto &[table, columns] : tables) {
            // Omitting a whole table, for example "DETAILMENSUEL", skips its create statement
            // entirely.
            if (omit == QLatin1String(table))
                continue;
            QStringList kept;
            for (const QString &column : QString::fromLatin1(columns).split(QLatin1Char('|')))
                if (omit != QLatin1String(table) + QLatin1Char('.') + column.section(QLatin1Char(' '), 0, 0))
                    kept << column;
            exec(QStringLiteral("create table %1 (%2)").arg(QLatin1String(table), kept.join(", ")));
            // Commits each table while keeping the transaction open, so the statements that follow
            // run against a committed schema.
            m_transaction.commitRetaining();
        }
        // The indexes are made only with the full schema, since an omitted table or MATRICULE/MOIS
        // column would make their create statements fail.
        if (omit.isEmpty()) {
            exec(QStringLiteral("create index PAIEMENSUELLE_MATRICULE on PAIEMENSUELLE (MATRICULE, MOIS)"));
            exec(QStringLiteral("create index DETAILMENSUEL_MATRICULE on DETAILMENSUEL (MATRICULE, MOIS)"));
            m_transaction.commitRetaining();
        }
    }

    const QString &path() const { return m_path; }

    // Runs one statement in the shared transaction without committing it. The values bind to
    // parameters by position, in the order they appear in the SQL.
    void exec(const QString &sql, const QVariantList &values = {}) {
        FbStatement statement(m_transaction);
        statement.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            statement.setParameter(i, values.at(i));
        statement.execute();
    }

    void addEmployee(const Employee &e) {
        // The insert is prepared on the first employee and reused for the later ones until close
        // releases it. addMonth and addDetail do the same.
        if (!m_person) {
            m_person = std::make_unique<FbStatement>(m_transaction);
            m_person->prepare(QStringLiteral(
                "insert into PERSONNE (MATRICULE, CIN, NOMPRENOM, ADRESSE, ENFANT1, ENFANT2, ENFANT3, "
                "ENFANT4, "
                "ETATCIVIL, FONCTION, DATEAMBAUCHE, DATESORTIE) values (:m, :cin, :nom, :adresse, :e1, :e2, "
                ":e3, :e4, :etat, :fonction, :embauche, :sortie)"));
        }
        // Pads the flags to four characters with 'N', so "ON" becomes "ONNN". Only the first four
        // characters are bound.
        const QString flags = QString::fromLatin1(e.enfants).leftJustified(4, QLatin1Char('N'));
        // Parameters are set by index, so this list follows the placeholders of the insert.
        // SITUATION is not among them and is left unset.
        const QVariantList values = {e.matricule,
                                     e.cin,
                                     e.nom,
                                     e.adresse,
                                     flags.mid(0, 1),
                                     flags.mid(1, 1),
                                     flags.mid(2, 1),
                                     flags.mid(3, 1),
                                     e.etatCivil,
                                     e.fonction,
                                     e.embauche.isValid() ? QVariant(e.embauche) : QVariant(),
                                     e.sortie.isValid() ? QVariant(e.sortie) : QVariant()};
        for (int i = 0; i < values.size(); ++i)
            m_person->setParameter(i, values.at(i));
        m_person->execute();
    }

    // One month of pay; `cnss` null leaves COLONNECNSS empty.
    void addMonth(const QString &matricule, int month, double base, double tax, double supplement,
                  const QVariant &cnss) {
        if (!m_month) {
            m_month = std::make_unique<FbStatement>(m_transaction);
            m_month->prepare(
                QStringLiteral("insert into PAIEMENSUELLE (MATRICULE, MOIS, BASEIMPOSABLE, IMPOT, "
                               "IMPOTSUPP, COLONNECNSS) values (:m, :mois, :b, :i, :s, :c)"));
        }
        // A null cnss QVariant binds a null COLONNECNSS.
        const QVariantList values = {matricule, month, base, tax, supplement, cnss};
        for (int i = 0; i < values.size(); ++i)
            m_month->setParameter(i, values.at(i));
        m_month->execute();
    }

    void addDetail(const QString &matricule, int month, const QString &label, double amount) {
        if (!m_detail) {
            m_detail = std::make_unique<FbStatement>(m_transaction);
            m_detail->prepare(QStringLiteral("insert into DETAILMENSUEL (MATRICULE, MOIS, LIBELLE, RETENUE) "
                                             "values (:m, :mois, :l, :r)"));
        }
        const QVariantList values = {matricule, month, label, amount};
        for (int i = 0; i < values.size(); ++i)
            m_detail->setParameter(i, values.at(i));
        m_detail->execute();
    }

    // Commits and lets the file go, for the program to open it.
    void close() {
        // The statements are released before the commit and the connection close, since they were
        // prepared on the transaction.
        m_person.reset();
        m_month.reset();
        m_detail.reset();
        // Lets close run again from the destructor after an explicit call without committing a
        // transaction that is no longer active.
        if (m_transaction.isActive())
            m_transaction.commit();
        m_connection.close();
    }

    ~PayrollDatabase() {
        // Exceptions are swallowed because a destructor must not throw. A failed commit at this
        // point goes unreported.
        try {
            close();
        } catch (...) {
        }
    }

private:
    // Member order sets construction order. m_dir comes before m_path, whose initializer reads
    // m_dir.path(), and m_connection comes before m_transaction, which is built on it.
    QTemporaryDir m_dir;
    QString m_path;
    FbConnection m_connection;
    FbTransaction m_transaction;
    std::unique_ptr<FbStatement> m_person, m_month, m_detail;
};

// The payroll of a small company for 2018: an employee hired years before with two children, one hired on
// 1 March without "Contribution Sociale Solidaire" lines, one leaving on 30 June, one whose months were all
// left out of the social security declaration, and one whose name is longer than Annex I's. Months with
// COLONNECNSS 0 or empty are not declared; details of other labels, or of months without pay, do not count.
inline void fillSamplePayroll(PayrollDatabase &p) {
    const QString css = QStringLiteral("Contribution Sociale Solidaire");
    p.addEmployee({"000001",
                   "01234567",
                   "BEN SALAH MOHAMED",
                   "RUE DE LA LIBERTE TUNIS",
                   "ONON",
                   "M",
                   "COMPTABLE",
                   QDate(2010, 5, 1),
                   {}});
    for (int month = 1; month <= 12; ++month) {
        // Twelve months with COLONNECNSS 1. Their bases sum to 12000, taxes to 1200 and
        // supplements to 60, and the twelve solidarity details to 120.
        p.addMonth(QStringLiteral("000001"), month, 1000, 100, 5, 1);
        p.addDetail(QStringLiteral("000001"), month, css, 10);
    }
    // A thirteenth month with COLONNECNSS 0, so its 700 of base stays out of the declared sums.
    p.addMonth(QStringLiteral("000001"), 13, 700, 70, 0, 0);
    // An advance in month 1 under another label, which adds nothing to the 120.
    p.addDetail(QStringLiteral("000001"), 1, QStringLiteral("Avance sur salaire"), 50);

    p.addEmployee({"000002",
                   "07654321",
                   "TRABELSI SAMIA",
                   "AVENUE HABIB BOURGUIBA SFAX",
                   "NNNN",
                   "C",
                   "SECRETAIRE",
                   QDate(2018, 3, 1),
                   {}});
    // Ten months from March at 800 each. December's cnss is null, which leaves nine months with
    // COLONNECNSS 2: 7200 of base and 540 of tax.
    for (int month = 3; month <= 12; ++month)
        p.addMonth(QStringLiteral("000002"), month, 800, 60, 0, month == 12 ? QVariant() : QVariant(2));

    p.addEmployee({"000003", "11223344", "GHARBI ALI", "CITE EL KHADRA", "OOOO", "D", "", QDate(2015, 9, 15),
                   QDate(2018, 6, 30)});
    // Six declared months of 1200: 7200 of base, 900 of tax, 60 of supplement and 72 of details.
    // The July row that follows has COLONNECNSS 0.
    for (int month = 1; month <= 6; ++month) {
        p.addMonth(QStringLiteral("000003"), month, 1200, 150, 10, 1);
        p.addDetail(QStringLiteral("000003"), month, css, 12);
    }
    p.addMonth(QStringLiteral("000003"), 7, 400, 0, 0, 0);

    p.addEmployee(
        {"000004", "99887766", "JOUINI SALMA", "NABEUL", "NNNN", "C", "STAGIAIRE", QDate(2018, 1, 1), {}});
    // All three months have COLONNECNSS 0, so this employee has nothing declared.
    for (int month = 1; month <= 3; ++month)
        p.addMonth(QStringLiteral("000004"), month, 300, 0, 0, 0);

    // A 49-character name, which still fits NOMPRENOM VARCHAR(60).
    p.addEmployee({"000005",
                   "55667788",
                   "ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ KLMNO",
                   "SOUSSE",
                   "NNNN",
                   "V",
                   "CHAUFFEUR",
                   QDate(2018, 1, 1),
                   {}});
    p.addMonth(QStringLiteral("000005"), 1, 500, 0, 0, 3);
    p.addDetail(QStringLiteral("000005"), 1, css, 5);
    // A February detail with no February pay. Only January's 5 counts.
    p.addDetail(QStringLiteral("000005"), 2, css, 5);
}
