#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class Dataset;
class QWidget;
class TDatadeclaration;
class Workspace;

// A button that one subsystem adds to another's window: the window shows the buttons of its place among its
// own and, on a click, calls `run` with itself (the parent of what opens), the data module and the dataset
// of the row the button is about. The window knows nothing of what the button does; the subsystem that adds
// it knows nothing of the window but its place.
struct WindowButton {
    QString caption;
    QString hint;
    std::function<void(QWidget &window, TDatadeclaration &dm, Dataset &row)> run;
};

// A note that one subsystem adds to another's window about a field: once the user has left the field of
// `column`, `note` is called with the row and a text it gives is shown as a warning. It never blocks the
// entry (refusals are the tables' rules).
struct WindowNote {
    QString column;
    std::function<QString(const Dataset &row)> note;
};

// A line of state that one subsystem adds to another's window: when the window opens, `summary` gives a
// sentence about the window's company (empty: nothing to say, no line shown); a button of `caption` beside
// it calls `open` with the window and the frame it opened in.
struct WindowSummary {
    QString caption;
    std::function<QString(TDatadeclaration &dm)> summary;
    std::function<void(QWidget &window, Workspace &workspace)> open;
};

// The places windows offer, by name.
namespace place {
inline const QString thirdParty = QStringLiteral("TFrmtiersmaj");          // a third party in entry
inline const QString supplierLine = QStringLiteral("TFrmsaisiemaj.ligne"); // a stored supplier journal line
inline const QString declarationFiles = QStringLiteral("TFrmgenerationdeclaration"); // the files to write
} // namespace place

// The buttons each place shows, added at start-up by the subsystems that extend the windows.
class WindowExtensions {
public:
    // The extensions of the application.
    static WindowExtensions &global();

    void addButton(const QString &place, WindowButton button);
    const std::vector<WindowButton> &buttons(const QString &place) const;
    void addNote(const QString &place, WindowNote note);
    const std::vector<WindowNote> &notes(const QString &place) const;
    void addSummary(const QString &place, WindowSummary summary);
    const std::vector<WindowSummary> &summaries(const QString &place) const;
    // Removes every button and note (the tests install the extensions they need).
    void clear() {
        m_buttons.clear();
        m_notes.clear();
        m_summaries.clear();
    }

private:
    QHash<QString, std::vector<WindowButton>> m_buttons;
    QHash<QString, std::vector<WindowNote>> m_notes;
    QHash<QString, std::vector<WindowSummary>> m_summaries;
};
