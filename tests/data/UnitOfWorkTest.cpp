#include "data/UnitOfWork.h"
#include "annexes/AnnexData.h"
#include "app/Subsystems.h"
#include "data/DbError.h"
#include "reference/ReferenceData.h"
#include "tests/support/DataModuleFixture.h"

namespace {

const char kCode[] = "1234567AM000";

class UnitOfWorkTest : public DataModuleFixture {
protected:
    // An algorithm's own dataset over Annex II, scoped to a company and year.
    std::unique_ptr<Dataset> annexII(const CompanyScope &scope) {
        auto ds = dm.newTableDataset(QStringLiteral("algorithme"), QStringLiteral("ANNEXEII"),
                                     dm.writeKey(QStringLiteral("ANNEXEII")));
        ds->setSql(QStringLiteral("select * from ANNEXEII where IDENTIFIANT=:code and exercice=:exercice"));
        ds->setScope(scope);
        ds->open();
        return ds;
    }
    // Appends and saves an Annex II row named `name`, its other required columns filled; an empty name
    // leaves a required column empty.
    static void addRow(Dataset &ds, const QString &name) {
        ds.append();
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const ColumnInfo *c = ds.column(i);
            if (c && !c->nullable && ds.value(c->name).isNull())
                ds.setValue(c->name, c->isText() ? QVariant(QStringLiteral("1")) : QVariant(0));
        }
        ds.setValue(QStringLiteral("RAISONSOCIALE"), name);
        ds.post();
    }
    int annexRows() { return scalar(QStringLiteral("select count(*) from ANNEXEII")).toInt(); }
    // What another attachment, which sees only what is committed, counts.
    int committedAnnexRows() {
        TDatadeclaration other{subsystemInstallers()};
        other.connectDatabase(db.path());
        auto q = other.newQuery(QStringLiteral("autre"));
        q->setSql(QStringLiteral("select count(*) from ANNEXEII"));
        q->open();
        return q->valueAt(0, 0).toInt();
    }
};

} // namespace

// A run stopped by its third row leaves nothing behind: not in the table, not in the datasets it wrote, and
// nothing pending that a later unrelated save would commit. What was pending before it stays pending.
TEST_F(UnitOfWorkTest, ARunThatFailsAtItsThirdRowLeavesTheDatabaseAsBefore) {
    exec(QStringLiteral("insert into PERSONNEL (MATRICULE) values ('M1')"));
    referenceData(dm).ipersonnel.open();
    referenceData(dm).ipersonnel.remove(); // a deletion left pending, as deletions of employees are
    const int before = annexRows();
    auto ds = annexII({QLatin1String(kCode), QStringLiteral("2018")});
    try {
        UnitOfWork unit(dm.IBTransaction1);
        addRow(*ds, QStringLiteral("PREMIER"));
        addRow(*ds, QStringLiteral("DEUXIEME"));
        addRow(*ds, QString()); // refused: a required column is empty
        unit.commit();
        FAIL() << "the third row was saved";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("RAISONSOCIALE"))) << e.message().toStdString();
    }
    EXPECT_EQ(ds->rowCount(), 0) << "the dataset still shows rows undone";
    EXPECT_FALSE(ds->isEditing());
    EXPECT_EQ(annexRows(), before);

    // An unrelated save commits; the run's rows are not among what it makes durable.
    referenceData(dm).ityperetenue.open();
    referenceData(dm).ityperetenue.append();
    referenceData(dm).ityperetenue.setValue(QStringLiteral("NUMEROTYPE"), 99);
    referenceData(dm).ityperetenue.setValue(QStringLiteral("DESIGNATION"), QStringLiteral("AUTRE"));
    referenceData(dm).ityperetenue.post();
    EXPECT_EQ(annexRows(), before);
    EXPECT_EQ(committedAnnexRows(), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PERSONNEL")).toInt(), 0) << "the pending deletion";

    // The next run numbers from 1 again: nothing of the failed one is left to count.
    addRow(*ds, QStringLiteral("APRES"));
    EXPECT_EQ(ds->value(QStringLiteral("NUMEROORDRE")).toInt(), 1);
}

// Inside a unit the commit after each save waits; the unit's end makes everything durable at once. An inner
// unit that fails undoes only its own part.
TEST_F(UnitOfWorkTest, CommitsWaitForTheEndOfTheUnitAndInnerUnitsUndoOnlyTheirPart) {
    auto ds = annexII({QLatin1String(kCode), QStringLiteral("2018")});
    UnitOfWork unit(dm.IBTransaction1);
    addRow(*ds, QStringLiteral("GARDE"));
    try {
        UnitOfWork inner(dm.IBTransaction1);
        addRow(*ds, QStringLiteral("ANNULE"));
        throw DbError(QStringLiteral("arrêt"));
    } catch (const DbError &) {
    }
    EXPECT_EQ(annexRows(), 1);
    EXPECT_EQ(committedAnnexRows(), 0);
    unit.commit();
    EXPECT_EQ(committedAnnexRows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select RAISONSOCIALE from ANNEXEII")).toString().trimmed(),
              QStringLiteral("GARDE"));
}

// A dataset an algorithm opens over a table gets the table's rules: numbered within its company and year,
// given the starting values and completed as the window's dataset is.
TEST_F(UnitOfWorkTest, AnAlgorithmsDatasetNumbersAndStartsItsRowsLikeTheWindows) {
    const CompanyScope other{QStringLiteral("7654321BM000"), QStringLiteral("2019")};
    auto algorithm = annexII(other);
    addRow(*algorithm, QStringLiteral("X"));
    algorithm->edit();
    algorithm->setValue(QStringLiteral("NUMEROORDRE"), 41);
    algorithm->post();
    addRow(*annexII(dm.activeScope()), QStringLiteral("ACTIVE")); // another company and year: not counted
    algorithm->append();

    Dataset &window = annexData(dm).annex(2);
    window.setScope(other);
    window.open();
    window.append();
    EXPECT_EQ(algorithm->value(QStringLiteral("NUMEROORDRE")).toInt(), 42);
    EXPECT_EQ(algorithm->text(QStringLiteral("IDENTIFIANT")), other.code);
    EXPECT_EQ(algorithm->text(QStringLiteral("EXERCICE")), other.exercice);
    for (int f = 0; f < window.fieldCount(); ++f) {
        const QString name = window.fieldName(f);
        EXPECT_EQ(algorithm->value(name), window.value(name)) << name.toStdString();
    }
    window.cancel();
    algorithm->cancel();
}

// Appending and saving through an algorithm's dataset never saves the entry a window holds on the shared
// dataset of the same table.
TEST_F(UnitOfWorkTest, AnAlgorithmLeavesAWindowsEntryPendingAndUnsaved) {
    Dataset &window = annexData(dm).annex(2);
    window.setScope(dm.activeScope());
    window.open();
    window.append();
    window.setValue(QStringLiteral("RAISONSOCIALE"), QStringLiteral("EN SAISIE"));

    auto algorithm = annexII({QLatin1String(kCode), QStringLiteral("2017")});
    UnitOfWork unit(dm.IBTransaction1);
    addRow(*algorithm, QStringLiteral("CREE"));
    unit.commit();

    EXPECT_EQ(window.state(), Dataset::State::Insert);
    EXPECT_EQ(window.text(QStringLiteral("RAISONSOCIALE")), QStringLiteral("EN SAISIE"));
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from ANNEXEII where RAISONSOCIALE like 'EN SAISIE%'")).toInt(),
        0);
    EXPECT_EQ(committedAnnexRows(), 1);
    window.cancel();
}
