#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class Dataset;
class QWidget;
class TDatadeclaration;

// A button that one subsystem adds to another's window: the window shows the buttons of its place among its
// own and, on a click, calls `run` with itself (the parent of what opens), the data module and the dataset
// of the row the button is about. The window knows nothing of what the button does; the subsystem that adds
// it knows nothing of the window but its place.
struct WindowButton {
    QString caption;
    QString hint;
    std::function<void(QWidget &window, TDatadeclaration &dm, Dataset &row)> run;
};

// The places windows offer, by name.
namespace place {
inline const QString thirdParty = QStringLiteral("TFrmtiersmaj");          // a third party in entry
inline const QString supplierLine = QStringLiteral("TFrmsaisiemaj.ligne"); // a stored supplier journal line
} // namespace place

// The buttons each place shows, added at start-up by the subsystems that extend the windows.
class WindowExtensions {
public:
    // The extensions of the application.
    static WindowExtensions &global();

    void addButton(const QString &place, WindowButton button);
    const std::vector<WindowButton> &buttons(const QString &place) const;
    // Removes every button (the tests install the extensions they need).
    void clear() { m_buttons.clear(); }

private:
    QHash<QString, std::vector<WindowButton>> m_buttons;
};
