#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QFormLayout;
class QLabel;

// A small modal form as the program's edit windows behave: Enter moves to the next field, the Up arrow to
// the previous one, F10 and "OK" accept, "Annuler" abandons. Accepting runs the save, which returns the
// problems found (French, each naming its field): with problems the dialog stays open and shows them.
class TejFormDialog : public QDialog {
    Q_OBJECT
public:
    TejFormDialog(const QString &caption, QWidget *parent);

    void addField(const QString &caption, QWidget *editor);
    // A row that only shows something: Enter and Up pass it by.
    void addNote(const QString &caption, QWidget *widget);
    void setSave(std::function<QStringList()> save) { m_save = std::move(save); }
    QWidget *field(const QString &caption) const;
    QLabel *problemsLabel() const { return m_problems; }
    void tryAccept();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opens with the first field focused, no larger than the screen.
    void showEvent(QShowEvent *event) override;

private:
    QFormLayout *m_form;
    QLabel *m_problems;
    QList<QWidget *> m_editors;
    QStringList m_captions;
    std::function<QStringList()> m_save;
};

// A number typed in French ("19", "1 234,500"); empty when the text is empty; sets *ok false when it is
// not a number.
std::optional<double> tejTypedNumber(const QString &text, bool *ok);
