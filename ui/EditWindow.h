#pragma once

#include "data/EditField.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class Dataset;
class QPushButton;

// The behaviour shared by edit windows over the current row of a shared dataset: the fields in their order,
// Enter to the next field (from the last one to "OK"), Up to the previous one, F10, and the buttons "OK",
// "Annuler" and "fermer". Fields show and take their text through the field conversion; the data layer's
// refusals are said with the fields' captions.
class EditWindow : public QWidget {
    Q_OBJECT
public:
    enum class Policy {
        // F10 and "OK" confirm the entry; every closing saves a confirmed entry and abandons any other.
        ConfirmThenSaveOnClose,
        // F10 and "OK" save at once and close; any other closing abandons the entry.
        SaveAndClose,
        // F10 and "OK" accept, "Annuler" abandons, "fermer" keeps the result; closing saves an accepted
        // entry.
        AcceptOrAbandon,
    };

    EditWindow(Dataset &dataset, const QString &caption, QList<EditField> fields, Policy policy,
               QWidget *parent = nullptr);

    Dataset &dataset() const { return m_dataset; }
    QWidget *editor(const QString &caption) const; // the field's widget, null when absent
    QPushButton *button(const QString &caption) const;
    bool isConfirmed() const { return m_confirmed; }

    // Reads the row into the fields again, all of them or one.
    void loadFields();
    void loadField(const QString &column);

    // A text above the fields that recalls what the window covers.
    void setHeading(const QString &text);
    // The fields outside a group dealt into `columns` columns side by side, in their order down each
    // column, so that a window with a grid below its fields fits a laptop's screen. Enter and Up keep the
    // fields' order.
    void arrangeInColumns(int columns);
    // Whether Enter and Up pass a field by, and whether it can be changed.
    void setFieldSkipped(const QString &column, bool skipped);
    void setFieldReadOnly(const QString &column, bool readOnly);
    // Called with the column of a field once the user has left it and its value is in the row.
    void setFieldLeftHandler(std::function<void(const QString &column)> handler) {
        m_leftHandler = std::move(handler);
    }

    // A choice that fills fields of the row (a beneficiary picked in a list): a button of that caption, and
    // F2 in any of the fields of `columns`, call `pick`.
    void setPickHandler(const QStringList &columns, const QString &caption, std::function<void()> pick);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildField(const EditField &field);
    int fieldOf(QObject *widget) const;
    int fieldOfColumn(const QString &column) const;
    void loadField(int index);
    bool storeField(int index, bool leaving);
    bool storeFocusedField();
    void refuse(QWidget *field, const QString &message, bool error);
    void moveFocus(int from, int step);
    void leaveField(int index, int step);
    bool save();
    void accept();
    void confirmByKey();

    Dataset &m_dataset;
    QList<EditField> m_fields;
    QList<QWidget *> m_editors;
    QList<QPushButton *> m_buttons;
    Policy m_policy;
    bool m_confirmed = false; // ConfirmThenSaveOnClose: the entry is to be saved on closing
    bool m_saved = false;     // SaveAndClose: the entry was saved by "OK" or F10
    bool m_storing = false;
    bool m_leaving = false; // the field left by Enter or Up has had its consequences applied
    class QVBoxLayout *m_layout;
    std::function<void(const QString &)> m_leftHandler;
    QStringList m_pickColumns;
    std::function<void()> m_pick;
};
