#include "ui/EditableGrid.h"
#include "journals/JournalData.h"
#include "tests/app/MainWindowFixture.h"

#include <QComboBox>
#include <QLineEdit>

// The lines of a withholding header entered in a grid, as the supplier journal enters them.
class EditableGridTest : public MainWindowFixture {
protected:
    EditableGridTest() {
        exec(QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE) "
                            "values ('1234567AM000', '2018', 1, 11)"));
        for (const char *line : {"5, 'F-5', 100, 10", "7, 'F-7', 200, 5"})
            exec(QStringLiteral(
                     "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, CODE, TYPERETENUE, "
                     "LISTEFACTURE, MONTANTBRUT, TAUX) values ('1234567AM000', '2018', 1, 11, %1)")
                     .arg(QLatin1String(line)));
        for (Dataset *ds : {&header, &lines})
            ds->setScope(dm.activeScope());
        lines.setParam(QStringLiteral("numero"), 1);
        header.open();
        lines.open();

        QList<EditField> fields = {
            {"Annexe",
             "CATEGORIERETENUE",
             FieldKind::Choice,
             false,
             {QStringLiteral("1: Traitements"), QStringLiteral("2: Commissions"),
              QStringLiteral("3: Revenus")}},
            {"Type Retenues", "TYPERETENUE", FieldKind::Integer},
            {"Libéllé Retenue", "LIBELLERETENUE"},
            {"Fres/Objet", "LISTEFACTURE"},
            {"Montant Brut", "MONTANTBRUT", FieldKind::Amount},
            {"Taux %", "TAUX", FieldKind::Amount},
            {"Montant Retenue", "MONTANTRETENUE", FieldKind::Amount},
        };
        fields.last().skipped = true; // computed when the line is saved
        fields.append({"Date", "DATERETENUE", FieldKind::Date});
        fields.last().skipped = true;
        grid = std::make_unique<EditableGrid>(lines, fields);
        grid->setCellLeftHandler([this](const QString &column) {
            left << column;
            // The journal's look-up of the withholding type, in small.
            if (column == QLatin1String("TYPERETENUE"))
                lines.setValue(QStringLiteral("LIBELLERETENUE"),
                               QStringLiteral("TYPE %1").arg(lines.text(QStringLiteral("TYPERETENUE"))));
        });
        grid->resize(900, 300);
        grid->show();
    }

    QWidget *editor() const { return grid->cellEditor(); }
    QString editorText() const {
        if (auto *combo = qobject_cast<QComboBox *>(editor()))
            return combo->currentText();
        auto *line = qobject_cast<QLineEdit *>(editor());
        return line ? line->text() : QStringLiteral("<no editor>");
    }
    // A key to the open editor, or to the grid when none is open.
    void press(int key) {
        QWidget *target = editor() ? editor() : grid.get();
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    }
    void type(const QString &text) {
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), text);
    }
    int column(const char *name) const { return grid->columnOf(QLatin1String(name)); }
    QVariant stored(const char *column, int type) {
        return scalar(QStringLiteral("select %1 from RTENUEALASOURCE where numero=1 and typeretenue=%2")
                          .arg(QLatin1String(column))
                          .arg(type));
    }

    Dataset &header = journalData(dm).iretenuerecap;
    Dataset &lines = journalData(dm).iretenuequotidien;
    std::unique_ptr<EditableGrid> grid;
    QStringList left;
};

TEST_F(EditableGridTest, EnterMovesAlongTheRowAndTheLastColumnSavesTheLineAndStartsANewOne) {
    ASSERT_TRUE(grid->appendRow());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 0));
    ASSERT_NE(qobject_cast<QComboBox *>(editor()), nullptr);
    press(Qt::Key_Down); // the pick list's first item, then its second
    press(Qt::Key_Down);
    EXPECT_EQ(editorText(), QStringLiteral("2: Commissions"));
    press(Qt::Key_Return);
    EXPECT_EQ(lines.text(QStringLiteral("CATEGORIERETENUE")), QStringLiteral("2"));
    EXPECT_EQ(grid->currentIndex().column(), column("TYPERETENUE"));
    type(QStringLiteral("9"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column("LIBELLERETENUE"));
    EXPECT_EQ(editorText(), QStringLiteral("TYPE 9")); // set when the type's column was left
    press(Qt::Key_Return);
    type(QStringLiteral("FAC 12"));
    press(Qt::Key_Return);
    type(QStringLiteral("1 000,5"));
    press(Qt::Key_Return);
    type(QStringLiteral("15"));
    EXPECT_EQ(stored("count(*)", 9).toInt(), 0); // nothing saved while the row is entered
    press(Qt::Key_Return);                       // "Montant Retenue" is passed by: the line is saved

    EXPECT_EQ(stored("CATEGORIERETENUE", 9).toString(), QStringLiteral("2"));
    EXPECT_EQ(stored("LIBELLERETENUE", 9).toString(), QStringLiteral("TYPE 9"));
    EXPECT_EQ(stored("LISTEFACTURE", 9).toString(), QStringLiteral("FAC 12"));
    EXPECT_DOUBLE_EQ(stored("MONTANTBRUT", 9).toDouble(), 1000.5);
    EXPECT_DOUBLE_EQ(stored("MONTANTRETENUE", 9).toDouble(), 150.075);
    EXPECT_EQ(left, (QStringList{"CATEGORIERETENUE", "TYPERETENUE", "LIBELLERETENUE", "LISTEFACTURE",
                                 "MONTANTBRUT", "TAUX"}));
    // After the last line, a new one, its first cell in entry.
    EXPECT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(lines.state(), Dataset::State::Insert);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 0));
    EXPECT_NE(qobject_cast<QComboBox *>(editor()), nullptr);

    press(Qt::Key_Escape); // abandons the new line
    EXPECT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.state(), Dataset::State::Browse);
    EXPECT_EQ(editor(), nullptr);

    // From the last column of a line that is not the last, Enter goes to the next line.
    grid->editCell(0, column("TAUX"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
    EXPECT_EQ(lines.currentRow(), 1);
    EXPECT_EQ(lines.state(), Dataset::State::Browse); // passed through unchanged: not put in entry
}

TEST_F(EditableGridTest, LeavingTheRowSavesItAndEscapeAbandonsItsEntry) {
    grid->editCell(0, column("LISTEFACTURE"));
    EXPECT_EQ(editorText(), QStringLiteral("F-5"));
    type(QStringLiteral("NOUVELLE"));
    press(Qt::Key_Down);
    EXPECT_EQ(lines.currentRow(), 1);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, column("LISTEFACTURE")));
    EXPECT_EQ(stored("LISTEFACTURE", 5).toString(), QStringLiteral("NOUVELLE"));
    EXPECT_EQ(left, QStringList{"LISTEFACTURE"});

    // A key typed on a cell opens its editor with that key.
    QTest::keyClick(grid.get(), Qt::Key_X);
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("YZ"));
    EXPECT_EQ(editorText(), QStringLiteral("xYZ"));
    press(Qt::Key_Return);
    type(QStringLiteral("999"));
    EXPECT_EQ(lines.state(), Dataset::State::Edit);
    press(Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(lines.state(), Dataset::State::Browse);
    EXPECT_EQ(lines.text(QStringLiteral("LISTEFACTURE")), QStringLiteral("F-7"));
    EXPECT_EQ(grid->model()->index(1, column("LISTEFACTURE")).data().toString(), QStringLiteral("F-7"));
    EXPECT_EQ(stored("LISTEFACTURE", 7).toString(), QStringLiteral("F-7"));
    EXPECT_DOUBLE_EQ(stored("MONTANTBRUT", 7).toDouble(), 200.0);

    // The focus going to another window (a button beside the grid, say) stores the cell in the row, which
    // stays in entry.
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->editCell(1, column("LISTEFACTURE"));
    type(QStringLiteral("AILLEURS"));
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(lines.state(), Dataset::State::Edit);
    EXPECT_EQ(lines.text(QStringLiteral("LISTEFACTURE")), QStringLiteral("AILLEURS"));
    EXPECT_EQ(left.last(), QStringLiteral("LISTEFACTURE"));

    // A text refused as the focus leaves stays in its editor, to be mended.
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->editCell(1, column("DATERETENUE"));
    type(QStringLiteral("99/99/2018"));
    const QStringList messages = acceptMessageBoxes([&] {
        elsewhere.activateWindow();
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(messages,
              QStringList{"'99/99/2018' n'est pas une date valide pour le champ 'Date' (jj/mm/aaaa)."});
    EXPECT_EQ(editorText(), QStringLiteral("99/99/2018"));
    EXPECT_TRUE(lines.isNull(QStringLiteral("DATERETENUE")));
}

TEST_F(EditableGridTest, ARefusedSaveShowsTheDataLayersMessageAndKeepsTheRowInEntry) {
    // A text the conversion refuses stays in its editor, the row untouched.
    grid->editCell(0, column("DATERETENUE"));
    type(QStringLiteral("31/02/2018"));
    EXPECT_EQ(acceptMessageBoxes([&] { press(Qt::Key_Return); }),
              QStringList{"'31/02/2018' n'est pas une date valide pour le champ 'Date' (jj/mm/aaaa)."});
    EXPECT_EQ(editorText(), QStringLiteral("31/02/2018"));
    EXPECT_EQ(lines.state(), Dataset::State::Browse);
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("28/02/2018"));
    press(Qt::Key_Return); // the last column: the row is saved
    EXPECT_EQ(stored("DATERETENUE", 5).toDate(), QDate(2018, 2, 28));
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));

    const QStringList missingType = {QStringLiteral("Le champ 'Type Retenues' doit avoir une valeur.")};
    ASSERT_TRUE(grid->appendRow());
    press(Qt::Key_Return);
    press(Qt::Key_Return); // no type
    press(Qt::Key_Return);
    type(QStringLiteral("SANS TYPE"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(acceptMessageBoxes([&] { press(Qt::Key_Return); }), missingType);
    EXPECT_EQ(lines.state(), Dataset::State::Insert);
    EXPECT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, column("TAUX")));

    // Nor can the cursor leave the row.
    EXPECT_EQ(acceptMessageBoxes([&] { press(Qt::Key_Up); }), missingType);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(lines.currentRow(), 2);
    EXPECT_EQ(lines.text(QStringLiteral("LISTEFACTURE")), QStringLiteral("SANS TYPE"));

    // Mended, it is saved.
    grid->editCell(2, column("TYPERETENUE"));
    type(QStringLiteral("8"));
    EXPECT_TRUE(grid->saveRow());
    EXPECT_EQ(stored("LISTEFACTURE", 8).toString(), QStringLiteral("SANS TYPE"));
    EXPECT_EQ(lines.state(), Dataset::State::Browse);
}
