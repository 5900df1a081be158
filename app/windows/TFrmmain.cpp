/*
 * Builds the main frame: one QAction per command of the table, placed in the menu bar, the
 * quick-access bar and a tabbed ribbon, above an MDI area that holds the child windows.
 * m_actions[i] belongs to mainCommands()[i], and each builder finds its action by that index.
 * Triggering an action runs its command under runGuarded. Opening a window asks the registry for a
 * widget and wraps it in a subwindow that returns focus to its opener when it closes. The title is
 * rebuilt from the caption and the maximized child's title, and the active company is kept in the
 * data module and shown in the quick bar.
 */
#include "app/windows/TFrmmain.h"

#include "app/windows/RibbonLook.h"
#include "app/windows/ScriptPanel.h"
#include "app/windows/ShellWindows.h"
#include "data/Dataset.h"
#include "data/TDatadeclaration.h"
#include "reference/Companies.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowFocus.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char *s) {
    return s ? QString::fromUtf8(s) : QString();
}

QString captionOrHint(const MainCommand &c) {
    return c.caption ? text(c.caption) : text(c.hint);
}

} // namespace

TFrmmain::TFrmmain(TDatadeclaration &dm, const WindowRegistry &registry, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_registry(registry), m_mdi(new QMdiArea) {
    setWindowTitle(QLatin1String(kCaption));
    setObjectName(QStringLiteral("Frmmain"));

    // Actions are made before any bar so that the builders can index m_actions by command
    // position.
    for (const MainCommand &c : mainCommands())
        m_actions.push_back(makeAction(c));

    buildMenus();
    buildQuickBar();

    m_mdi->setObjectName(QStringLiteral("Frame"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildRibbon());
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TFrmmain::updateTitle);
    // The script panel needs the data module for its query, and it starts hidden until the
    // ribbon's "Exécuter Script" shows it.
    m_scriptPanel = new ScriptPanel(dm, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_scriptPanel);
    m_scriptPanel->hide();
}

// The child windows go with the frame: what their closing tells the frame is no longer heard.
TFrmmain::~TFrmmain() {
    // Both the activation signal and the destroyed handlers connected in addChild have this frame
    // as context. Cutting them keeps children deleted later by the base destructors from calling
    // updateTitle or returnFocusTo here.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow *child : m_mdi->subWindowList())
        disconnect(child, nullptr, this, nullptr);
}

QAction *TFrmmain::makeAction(const MainCommand &c) {
    auto *action = new QAction(captionOrHint(c), this);
    action->setObjectName(QLatin1String(c.id));
    if (c.hint)
        action->setToolTip(text(c.hint));
    if (c.action == CommandAction::PreviousWindow)
        action->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    else if (c.action == CommandAction::NextWindow)
        action->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    // Enablement is decided once, here. A window command is enabled only if its class is already
    // in the registry, so the registry must be filled before the frame is built. None rows stay
    // disabled, and every other action is enabled.
    const bool enabled = c.action == CommandAction::OpenWindow ? m_registry.contains(text(c.window))
                                                               : c.action != CommandAction::None;
    action->setEnabled(enabled);
    // c refers into the static table, so capturing it by reference stays valid for as long as the
    // action lives.
    connect(action, &QAction::triggered, this, [this, &c] { runCommand(c); });
    return action;
}

void TFrmmain::buildMenus() {
    for (const char *name : kMainMenus) {
        QMenu *menu = menuBar()->addMenu(text(name));
        // group starts at -1 so the first entry of a menu adds no separator; after that, each new
        // group number adds one. In "Saisie" the groups 0, 1, 2 and 3 give three separators, while
        // "Déclaration", all group 0, gets none.
        int group = -1;
        for (std::size_t i = 0; i < mainCommands().size(); ++i) {
            const MainCommand &c = mainCommands()[i];
            if (c.place != CommandPlace::Menu || qstrcmp(c.container, name) != 0)
                continue;
            if (group >= 0 && c.group != group)
                menu->addSeparator();
            group = c.group;
            menu->addAction(m_actions[i]);
        }
    }
}

QTabWidget *TFrmmain::buildRibbon() {
    m_ribbon = new QTabWidget;
    m_ribbon->setObjectName(QStringLiteral("Ribbon"));
    m_ribbon->setDocumentMode(true);
    m_ribbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    for (const char *name : kRibbonPages) {
        auto *page = new QWidget;
        page->setObjectName(text(name));
        auto *row = new QHBoxLayout(page);
        for (std::size_t i = 0; i < mainCommands().size(); ++i) {
            const MainCommand &c = mainCommands()[i];
            if (c.place != CommandPlace::Ribbon || qstrcmp(c.container, name) != 0)
                continue;
            auto *button = new QToolButton;
            // The ribbon replaces the action's icon and tooltip with the table's look. Menu rows
            // have their own actions and are unaffected.
            m_actions[i]->setIcon(ribbonIcon(c));
            m_actions[i]->setToolTip(ribbonToolTip(c));
            button->setDefaultAction(m_actions[i]);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setIconSize(QSize(32, 32));
            button->setAutoRaise(true);
            // Buttons are at least 72 pixels wide, or 8 wider than their hint for long captions,
            // and 66 high to hold a 32-pixel icon with text under it.
            button->setFixedSize(qMax(72, button->sizeHint().width() + 8), 66);
            row->addWidget(button);
        }
        row->addStretch();
        // A page wider than the window scrolls rather than cutting its captions.
        auto *scroller = new QScrollArea;
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setWidget(page);
        // The height leaves room for the horizontal scroll bar, so when the bar appears it does
        // not cover the buttons.
        scroller->setFixedHeight(page->sizeHint().height() +
                                 scroller->horizontalScrollBar()->sizeHint().height());
        m_ribbon->addTab(scroller, text(name));
    }
    auto *banner = new QLabel(QStringLiteral("Talvane 2018 - Retenues à la Source"));
    banner->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic; padding: 0 12px;"));
    m_ribbon->setCornerWidget(banner, Qt::TopRightCorner);
    m_ribbon->setCurrentIndex(0);
    return m_ribbon;
}

void TFrmmain::buildQuickBar() {
    m_quickBar = addToolBar(QStringLiteral("Accès rapide"));
    m_quickBar->setObjectName(QStringLiteral("QuickBar"));
    m_quickBar->setMovable(false);
    m_quickBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // group starts at 0, the quick-access buttons' group, so the first change is the move to
    // "Quitter" in group 1. That change puts the company display and an expanding spacer before
    // it; any later change would add only a separator.
    int group = 0;
    for (std::size_t i = 0; i < mainCommands().size(); ++i) {
        const MainCommand &c = mainCommands()[i];
        if (c.place != CommandPlace::QuickBar)
            continue;
        if (c.group != group) {
            // The active company sits between the quick-access buttons and "Quitter".
            if (group == 0) {
                m_quickBar->addSeparator();
                auto *label = new QLabel(QStringLiteral("Société Active"));
                label->setContentsMargins(8, 0, 8, 0);
                m_quickBar->addWidget(label);
                m_companyDisplay = new QLabel(QStringLiteral("Societeactive"));
                m_companyDisplay->setObjectName(QStringLiteral("Societeactive"));
                m_companyDisplay->setStyleSheet(QStringLiteral("font-weight: bold;"));
                m_quickBar->addWidget(m_companyDisplay);
                auto *spacer = new QWidget;
                spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
                m_quickBar->addWidget(spacer);
            } else {
                m_quickBar->addSeparator();
            }
            group = c.group;
        }
        m_quickBar->addAction(m_actions[i]);
        if (!c.caption) {
            if (auto *button = qobject_cast<QToolButton *>(m_quickBar->widgetForAction(m_actions[i])))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
}

void TFrmmain::runCommand(const MainCommand &c) {
    // All commands go through runGuarded with this frame as parent, and runAction does the work.
    runGuarded(this, [this, &c] { runAction(c); });
}

void TFrmmain::runAction(const MainCommand &c) {
    switch (c.action) {
    case CommandAction::OpenWindow: openWindow(text(c.window)); break;
    case CommandAction::ShowScriptPanel:
        m_scriptPanel->show();
        m_scriptPanel->raise();
        break;
    case CommandAction::PreviousWindow: m_mdi->activatePreviousSubWindow(); break;
    case CommandAction::NextWindow: m_mdi->activateNextSubWindow(); break;
    case CommandAction::Calculator: {
        const QString program = calculatorProgram();
        if (program.isEmpty() || !QProcess::startDetached(program, {}))
            showMessage(this, QStringLiteral("Aucune calculatrice n'a pu être lancée : ni « ../Calc.exe » ni "
                                             "une calculatrice du système n'est installée."));
        break;
    }
    case CommandAction::Quit: QCoreApplication::exit(0); break;
    case CommandAction::None: break;
    }
}

QMdiSubWindow *TFrmmain::openWindow(const QString &className) {
    // For a class name it cannot create, the registry returns null; then no subwindow is made and
    // null is returned.
    QWidget *window = m_registry.create(className, *this);
    return window ? addChild(window) : nullptr;
}

QWidget *TFrmmain::showRegisteredWindow(const QString &className) {
    QMdiSubWindow *child = openWindow(className);
    return child ? child->widget() : nullptr;
}

QMdiSubWindow *TFrmmain::addChild(QWidget *window) {
    // The window active now opened this one: it gets the keyboard back when this one closes, rather than
    // whichever window the frame's order names.
    const QPointer<QMdiSubWindow> opener = m_mdi->activeSubWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *child = m_mdi->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // Opened at the size its content asks for, no wider than the frame.
    QSize size = child->sizeHint();
    // Only the width is clamped: a window asking for 960 pixels in an 800-wide viewport opens 800
    // wide at its own height.
    size.setWidth(qMin(size.width(), m_mdi->viewport()->width()));
    child->resize(size);
    // A window that closes itself (its "Fermer" button) takes its frame with it.
    connect(window, &QObject::destroyed, child, &QMdiSubWindow::close);
    connect(child, &QObject::destroyed, this, [this, opener] {
        if (opener && opener->isVisible())
            returnFocusTo(opener->widget());
        updateTitle();
    });
    child->show();
    // The frame's cascade may push a large window out of sight: then it starts at the top left.
    if (!m_mdi->viewport()->rect().contains(child->geometry()))
        child->move(0, 0);
    m_mdi->setActiveSubWindow(child);
    return child;
}

// The caption, followed by the title of the active child window when it fills the frame. The frame's own
// way of adding that title keeps those of windows closed since: the caption is always made again here.
void TFrmmain::updateTitle() {
    const QMdiSubWindow *active = m_mdi->activeSubWindow();
    QString title = QLatin1String(kCaption);
    // Example: with a maximized child titled "Annexe I", the title is the caption followed by " -
    // [Annexe I]". A normal-size or untitled child leaves the bare caption.
    if (active && active->isMaximized() && !active->windowTitle().isEmpty())
        title += QStringLiteral(" - [%1]").arg(active->windowTitle());
    if (windowTitle() != title) {
        // m_titling marks this change as the frame's own, so changeEvent does not queue another
        // rebuild.
        m_titling = true;
        setWindowTitle(title);
        m_titling = false;
    }
}

void TFrmmain::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // A title change from elsewhere, such as the MDI area adding a maximized child's title, queues
    // a rebuild. It is queued so that it runs after that change is complete and replaces it.
    if (event->type() == QEvent::WindowTitleChange && !m_titling)
        QMetaObject::invokeMethod(this, &TFrmmain::updateTitle, Qt::QueuedConnection);
}

void TFrmmain::setActiveCompany(const ActiveCompany &company) {
    m_dm.activeCompany = company;
    refreshActiveCompanyDisplay();
}

const ActiveCompany &TFrmmain::activeCompany() const {
    return m_dm.activeCompany;
}

std::optional<ActiveCompany> TFrmmain::markedCompany() {
    // Makes a fresh lookup dataset on each call. When no marked company is found the result is
    // nullopt; otherwise it is the company of the row found.
    const std::unique_ptr<Dataset> societe = newCompanyLookup(m_dm);
    if (!findMarkedCompany(*societe))
        return std::nullopt;
    return companyOfRow(*societe);
}

void TFrmmain::refreshActiveCompanyDisplay() {
    const ActiveCompany &c = m_dm.activeCompany;
    // Trimmed name, three blanks, code, two blanks, then "Exercice" directly followed by the
    // exercise with no blank between them.
    m_companyDisplay->setText(c.name.trimmed() + QStringLiteral("   ") + c.code +
                              QStringLiteral("  Exercice") + c.exercice);
}

QAction *TFrmmain::findCommand(CommandPlace place, const QString &container, const QString &caption) const {
    for (std::size_t i = 0; i < mainCommands().size(); ++i) {
        const MainCommand &c = mainCommands()[i];
        // A quick-bar command matches whatever container is given. A caption matches either a
        // row's caption or its hint, so previous and next are found by their hint text. The
        // container tells apart the two ribbon rows captioned "Tableau Récapitulatif".
        if (c.place == place && (place == CommandPlace::QuickBar || text(c.container) == container) &&
            (text(c.caption) == caption || text(c.hint) == caption))
            return m_actions[i];
    }
    return nullptr;
}

QToolButton *TFrmmain::findButton(CommandPlace place, const QString &container,
                                  const QString &caption) const {
    QAction *action = findCommand(place, container, caption);
    if (!action)
        return nullptr;
    if (place == CommandPlace::QuickBar)
        return qobject_cast<QToolButton *>(m_quickBar->widgetForAction(action));
    if (place == CommandPlace::Ribbon) {
        // Finds the page by the object name buildRibbon gave it, then the button whose default
        // action is this one. A menu place falls through to null.
        const QWidget *page = m_ribbon->findChild<QWidget *>(container);
        for (QToolButton *button : page ? page->findChildren<QToolButton *>() : QList<QToolButton *>())
            if (button->defaultAction() == action)
                return button;
    }
    return nullptr;
}

QStringList TFrmmain::disabledCommands() const {
    QStringList disabled;
    for (std::size_t i = 0; i < mainCommands().size(); ++i) {
        const MainCommand &c = mainCommands()[i];
        if (!m_actions[i]->isEnabled())
            disabled << (c.container ? text(c.container) : QStringLiteral("Accès rapide")) +
                            QStringLiteral(" > ") + captionOrHint(c);
    }
    return disabled;
}
