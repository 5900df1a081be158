#include "ui/WindowExtensions.h"
#include "app/Subsystems.h"
#include "app/windows/SubsystemWindows.h"
#include "journals/JournalData.h"
#include "journals/windows/TFrmsaisiemaj.h"
#include "reference/ReferenceData.h"
#include "reference/windows/ReferenceWindows.h"
#include "tej/windows/TejFormDialog.h"
#include "tests/app/MainWindowFixture.h"

#include <QPushButton>

// The windows of each subsystem are installed under its name and in its order; TEJ adds its buttons to the
// third-party window and to the supplier journal's lines, which know nothing of it.
class WindowExtensionsTest : public MainWindowFixture {
protected:
    ~WindowExtensionsTest() override { WindowExtensions::global().clear(); }

    static QStringList buttonCaptions(const QWidget *window) {
        QStringList captions;
        for (const QPushButton *b : window->findChildren<QPushButton *>())
            if (!b->isHidden())
                captions << b->text();
        return captions;
    }
    static QPushButton *button(const QWidget *window, const QString &caption) {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

TEST_F(WindowExtensionsTest, TheWindowsOfEachSubsystemFollowTheListOfSubsystems) {
    QStringList subsystems, windows;
    for (const Subsystem &s : talvaneSubsystems())
        subsystems << QLatin1String(s.installer.name);
    for (const SubsystemWindows &w : talvaneSubsystemWindows())
        windows << QLatin1String(w.name);
    EXPECT_EQ(windows, subsystems + QStringList{QStringLiteral("shell")});
}

TEST_F(WindowExtensionsTest, TheTejButtonsComeWithTheTejSubsystem) {
    referenceData(dm).Itiers.open();
    {
        TFrmtiersmaj bare(dm);
        EXPECT_EQ(button(&bare, QStringLiteral("Données TEJ")), nullptr) << "no subsystem extends it yet";
    }
    installSubsystemWindows(registry, WindowExtensions::global());

    // A new third party without its code is refused by name; with it, its TEJ data open.
    referenceData(dm).Itiers.append();
    TFrmtiersmaj tiers(dm);
    tiers.show();
    QPushButton *tej = button(&tiers, QStringLiteral("Données TEJ"));
    ASSERT_NE(tej, nullptr);
    EXPECT_EQ(answerMessageBoxes([&] { tej->click(); }, QMessageBox::Ok),
              QStringList{QStringLiteral("Code : saisissez le code du tiers avant ses données TEJ.")});
    referenceData(dm).Itiers.setValue(QStringLiteral("CODE"), 7);
    bool opened = false;
    withModals([&] { tej->click(); },
               [&](QWidget *modal) {
                   if (auto *dialog = qobject_cast<TejFormDialog *>(modal)) {
                       opened = true;
                       dialog->reject();
                   }
               });
    EXPECT_TRUE(opened);
    referenceData(dm).Itiers.cancel();

    // The supplier journal's lines: the TEJ button between the lines' own and the closing ones.
    TFrmsaisiemaj journal(dm);
    EXPECT_EQ(
        buttonCaptions(&journal),
        (QStringList{QStringLiteral("Ajouter Ligne Détail"), QStringLiteral("Effacer Ligne"),
                     QStringLiteral("Données TEJ"), QStringLiteral("Valider"), QStringLiteral("Fermer")}));
    EXPECT_EQ(answerMessageBoxes([&] { button(&journal, QStringLiteral("Données TEJ"))->click(); },
                                 QMessageBox::Ok),
              QStringList{QStringLiteral("Choisissez d'abord une ligne de retenue enregistrée.")});
}
