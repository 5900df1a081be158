#include "ui/EditWindow.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/FieldConversion.h"
#include "data/FieldErrors.h"
#include "ui/BrowseWindow.h"
#include "ui/DateLineEdit.h"
#include "ui/FieldDelegate.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString qtFilter(const QString &filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    return bar < 0 ? filter
                   : filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

} // namespace

EditWindow::EditWindow(Dataset &dataset, const QString &caption, QList<EditField> fields, Policy policy,
                       QWidget *parent)
    : QWidget(parent, Qt::Window), m_dataset(dataset), m_fields(std::move(fields)), m_policy(policy) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    // Wide enough that a name or an address of forty letters reads whole in its field.
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);
    m_layout = new QVBoxLayout(this);
    QFormLayout *form = nullptr;
    QString group;
    for (const EditField &f : m_fields) {
        if (!form || f.group != group) {
            group = f.group;
            form = new QFormLayout;
            if (group.isEmpty()) {
                m_layout->addLayout(form);
            } else {
                auto *box = new QGroupBox(group, this);
                box->setLayout(form);
                m_layout->addWidget(box);
            }
        }
        QWidget *row = buildField(f);
        if (f.kind == FieldKind::Check)
            form->addRow(QString(), row);
        else // a label names its field's shortcut after "&": "Nom & Prénom" shows its "&"
            form->addRow(QString(f.caption).replace(QLatin1Char('&'), QLatin1String("&&")), row);
    }
    QVBoxLayout *layout = m_layout;

    m_buttons = addButtonRow(layout, this,
                             {QStringLiteral("OK"), QStringLiteral("Annuler"), QStringLiteral("fermer")});
    // Enter on the last field reaches "OK"; Enter on a button presses it.
    for (QPushButton *b : m_buttons)
        b->setAutoDefault(true);
    connect(m_buttons[0], &QPushButton::clicked, this, guarded(this, [this] { accept(); }));
    connect(m_buttons[1], &QPushButton::clicked, this, [this] {
        if (m_policy == Policy::AcceptOrAbandon)
            m_confirmed = false;
        close();
    });
    connect(m_buttons[2], &QPushButton::clicked, this, &QWidget::close);
}

QWidget *EditWindow::buildField(const EditField &f) {
    QWidget *editor = nullptr;
    QWidget *row = nullptr;
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Integer:
    case FieldKind::Amount:
    case FieldKind::File: {
        auto *line = new QLineEdit(this);
        setFieldValidator(line, f.kind);
        editor = line;
        if (f.kind == FieldKind::File) {
            auto *box = new QWidget(this);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(line);
            auto *pick = new QToolButton(box);
            pick->setText(QStringLiteral("..."));
            pick->setFocusPolicy(Qt::NoFocus);
            h->addWidget(pick);
            const QString filter = qtFilter(f.fileFilter);
            connect(pick, &QToolButton::clicked, this, [this, line, filter] {
                const QString path =
                    QFileDialog::getOpenFileName(this, QString(), line->text().trimmed(), filter);
                if (path.isEmpty())
                    return;
                line->setText(path);
                storeField(fieldOf(line), false);
            });
            row = box;
        }
        break;
    }
    case FieldKind::Date: {
        auto *date = new DateLineEdit(this);
        date->setFallbackDate([this] { return dateInFiscalYear(m_dataset); });
        connect(date, &DateLineEdit::dateChosen, this, [this, date] { storeField(fieldOf(date), false); });
        editor = date;
        break;
    }
    case FieldKind::Choice:
    case FieldKind::NumberChoice: {
        auto *combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(f.choices);
        combo->setCurrentIndex(-1);
        connect(combo, &QComboBox::activated, this, [this, combo] { storeField(fieldOf(combo), false); });
        editor = combo;
        break;
    }
    case FieldKind::Check: {
        auto *check = new QCheckBox(QString(f.caption).replace(QLatin1Char('&'), QLatin1String("&&")), this);
        connect(check, &QCheckBox::toggled, this, [this, check] { storeField(fieldOf(check), false); });
        editor = check;
        break;
    }
    }
    editor->setObjectName(f.column);
    editor->setToolTip(f.hint);
    editor->installEventFilter(this);
    m_editors << editor;
    return row ? row : editor;
}

int EditWindow::fieldOfColumn(const QString &column) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void EditWindow::setHeading(const QString &text) {
    auto *heading = new QLabel(text, this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setWordWrap(true);
    heading->setFrameShape(QFrame::Box);
    heading->setMargin(6);
    m_layout->insertWidget(0, heading);
}

void EditWindow::setFieldSkipped(const QString &column, bool skipped) {
    const int i = fieldOfColumn(column);
    if (i >= 0)
        m_fields[i].skipped = skipped;
}

void EditWindow::setFieldReadOnly(const QString &column, bool readOnly) {
    const int i = fieldOfColumn(column);
    if (i < 0)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(m_editors[i]))
        line->setReadOnly(readOnly);
    else
        m_editors[i]->setEnabled(!readOnly);
}

void EditWindow::loadField(const QString &column) {
    const int i = fieldOfColumn(column);
    if (i >= 0) {
        m_storing = true;
        loadField(i);
        m_storing = false;
    }
}

QWidget *EditWindow::editor(const QString &caption) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].caption == caption)
            return m_editors[i];
    return nullptr;
}

QPushButton *EditWindow::button(const QString &caption) const {
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

int EditWindow::fieldOf(QObject *widget) const {
    for (int i = 0; i < m_editors.size(); ++i)
        if (m_editors[i] == widget)
            return i;
    return -1;
}

void EditWindow::loadFields() {
    m_storing = true;
    for (int i = 0; i < m_fields.size(); ++i)
        loadField(i);
    m_storing = false;
}

void EditWindow::loadField(int i) {
    const EditField &f = m_fields[i];
    const QVariant v =
        m_dataset.isOpen() && m_dataset.currentRow() >= 0 ? m_dataset.value(f.column) : QVariant();
    const QString text = toDisplay(f, v);
    QWidget *w = m_editors[i];
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::File:
    case FieldKind::Integer:
    case FieldKind::Amount:
    case FieldKind::Date: {
        auto *line = static_cast<QLineEdit *>(w);
        line->setText(text);
        line->setCursorPosition(0); // a long text shows its beginning
        break;
    }
    case FieldKind::Choice:
    case FieldKind::NumberChoice: {
        auto *combo = static_cast<QComboBox *>(w);
        combo->setCurrentIndex(combo->findText(text));
        combo->setEditText(text);
        break;
    }
    case FieldKind::Check: static_cast<QCheckBox *>(w)->setChecked(text == QLatin1String("O")); break;
    }
}

// Writes a field into the row in entry; `leaving` pads a padded text. False (with the message shown) when
// the dataset refuses the value.
bool EditWindow::storeField(int index, bool leaving) {
    if (m_storing || index < 0 || !m_dataset.isEditing())
        return true;
    const EditField &f = m_fields[index];
    QWidget *w = m_editors[index];
    QString text;
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::File:
    case FieldKind::Integer:
    case FieldKind::Amount:
    case FieldKind::Date: text = static_cast<QLineEdit *>(w)->text(); break;
    case FieldKind::Choice:
    case FieldKind::NumberChoice: text = static_cast<QComboBox *>(w)->currentText(); break;
    case FieldKind::Check:
        text = static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("O") : QStringLiteral("N");
        break;
    }
    const int column = m_dataset.fieldIndex(f.column);
    // A field left as shown keeps its value: an amount finer than its three decimals is not rounded.
    if (!f.padded && column >= 0 && text == toDisplay(f, m_dataset.value(f.column)))
        return true;
    const ColumnInfo *info = column >= 0 ? m_dataset.column(column) : nullptr;
    const FieldInput input = fromText(f, text, leaving && info ? info->width() : 0);
    if (!input.ok()) {
        refuse(w, input.error, false);
        return false;
    }
    try {
        m_dataset.setValue(f.column, input.value);
    } catch (const AppError &e) {
        refuse(w, messageForFields(e.message(), m_fields), true);
        return false;
    }
    if (qobject_cast<QLineEdit *>(w)) {
        // Shown as stored: an amount with its three decimals, a date in full, a text without its padding.
        m_storing = true;
        loadField(index);
        m_storing = false;
    }
    return true;
}

// The message of a refused field, once: the focus it takes away from the field stores nothing meanwhile.
// The field keeps the focus, to be mended.
void EditWindow::refuse(QWidget *field, const QString &message, bool error) {
    m_storing = true;
    if (error)
        showError(this, message);
    else
        showMessage(this, message);
    m_storing = false;
    field->setFocus(Qt::OtherFocusReason);
}

bool EditWindow::storeFocusedField() {
    QWidget *focus = focusWidget();
    for (int i = 0; i < m_editors.size(); ++i)
        if (m_editors[i] == focus || m_editors[i]->isAncestorOf(focus))
            return storeField(i, true);
    return true;
}

// Enter on the last field reaches "OK"; the Up arrow on the first one goes round to the last.
void EditWindow::moveFocus(int from, int step) {
    const int n = static_cast<int>(m_editors.size());
    for (int k = 1; k <= n; ++k) {
        if (step > 0 && from + k >= n) {
            m_buttons.first()->setFocus(Qt::TabFocusReason);
            return;
        }
        QWidget *w = m_editors[((from + step * k) % n + n) % n];
        if (w->isEnabled() && !m_fields[((from + step * k) % n + n) % n].skipped) {
            w->setFocus(Qt::TabFocusReason);
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->selectAll();
            return;
        }
    }
}

// Enter and Up: the field is stored and its consequences applied (a field the next one depends on may
// change whether that one is passed by) before the focus moves.
void EditWindow::leaveField(int index, int step) {
    if (!storeField(index, true))
        return;
    // A list the handler opens takes the focus from the field: that is not a second leaving of it.
    m_leaving = true;
    if (m_leftHandler && m_dataset.isEditing())
        m_leftHandler(m_fields[index].column);
    moveFocus(index, step);
    m_leaving = false;
}

bool EditWindow::eventFilter(QObject *watched, QEvent *event) {
    const int index = fieldOf(watched);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // A calendar or a list opened from the field, or the message of its refusal: the field is still
        // being entered.
        if (m_storing || static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            return false;
        if (!storeField(index, true))
            QMetaObject::invokeMethod(m_editors[index], qOverload<>(&QWidget::setFocus),
                                      Qt::QueuedConnection);
        else if (!m_leaving && m_leftHandler && m_dataset.isEditing())
            m_leftHandler(m_fields[index].column);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: leaveField(index, 1); return true;
    case Qt::Key_Up: leaveField(index, -1); return true;
    case Qt::Key_F2:
        if (m_pick && m_pickColumns.contains(m_fields[index].column, Qt::CaseInsensitive)) {
            runGuarded(this, m_pick);
            return true;
        }
        return false;
    case Qt::Key_F10: runGuarded(this, [this] { confirmByKey(); }); return true;
    default: return false;
    }
}

// F10 on a button, or on any other widget of the window that lets the key pass to its window.
void EditWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F10) {
        runGuarded(this, [this] { confirmByKey(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

// F10 wherever the focus is, on a field or on a button: the field being typed is stored first.
void EditWindow::confirmByKey() {
    if (m_policy == Policy::SaveAndClose) {
        accept();
    } else if (storeFocusedField()) {
        m_confirmed = true;
    }
}

void EditWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        loadFields();
        if (!m_editors.isEmpty())
            m_editors.first()->setFocus(Qt::OtherFocusReason);
    }
}

void EditWindow::arrangeInColumns(int columns) {
    for (int i = 0; i < m_layout->count(); ++i) {
        auto *form = qobject_cast<QFormLayout *>(m_layout->itemAt(i)->layout());
        if (!form || form->rowCount() < 2 * columns)
            continue;
        const int perColumn = (form->rowCount() + columns - 1) / columns;
        QList<QFormLayout *> forms{form};
        for (int c = 1; c < columns; ++c) {
            auto *next = new QFormLayout;
            for (int k = 0; k < perColumn && form->rowCount() > perColumn; ++k) {
                const QFormLayout::TakeRowResult row = form->takeRow(perColumn);
                QWidget *label = row.labelItem ? row.labelItem->widget() : nullptr;
                QWidget *field = row.fieldItem ? row.fieldItem->widget() : nullptr;
                delete row.labelItem;
                delete row.fieldItem;
                if (label)
                    next->addRow(label, field);
                else
                    next->addRow(field);
            }
            forms << next;
        }
        m_layout->removeItem(form);
        form->setParent(nullptr);
        auto *side = new QHBoxLayout;
        for (QFormLayout *f : forms)
            side->addLayout(f, 1);
        m_layout->insertLayout(i, side);
        return;
    }
}

bool EditWindow::save() {
    if (!storeFocusedField())
        return false;
    // A field refused when it was left (the focus gone to "OK" meanwhile) still shows its value: it is
    // stored again, and refused again, rather than the row saved without it.
    for (int i = 0; i < m_editors.size(); ++i)
        if (!storeField(i, true))
            return false;
    try {
        m_dataset.post();
    } catch (const AppError &e) {
        showError(this, messageForFields(e.message(), m_fields));
        return false;
    }
    return true;
}

// "OK", and F10 when F10 saves.
void EditWindow::accept() {
    if (m_policy != Policy::SaveAndClose) {
        m_confirmed = true;
        close();
        return;
    }
    if (!save())
        return;
    m_saved = true;
    close();
}

void EditWindow::closeEvent(QCloseEvent *event) {
    if (m_policy != Policy::SaveAndClose) {
        if (m_confirmed && !save()) {
            // The entry stays for the user to mend and confirm again, or to abandon.
            m_confirmed = false;
            event->ignore();
            return;
        }
        m_dataset.cancel();
    } else if (m_saved) {
        // The row is saved once more, unchanged, when the window closes after a save.
        try {
            if (m_dataset.isOpen() && m_dataset.currentRow() >= 0) {
                m_dataset.edit();
                m_dataset.post();
            }
        } catch (const AppError &e) {
            m_dataset.cancel();
            showError(this, messageForFields(e.message(), m_fields));
        }
    } else {
        m_dataset.cancel();
    }
    event->accept();
}

void EditWindow::setPickHandler(const QStringList &columns, const QString &caption,
                                std::function<void()> pick) {
    m_pickColumns = columns;
    m_pick = std::move(pick);
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("pick"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, guarded(this, [this] { m_pick(); }));
    // Above the row of buttons.
    m_layout->insertWidget(m_layout->count() - 1, button, 0, Qt::AlignLeft);
    for (const QString &column : columns) {
        const int i = fieldOfColumn(column);
        if (i >= 0 && m_fields[i].hint.isEmpty())
            m_editors[i]->setToolTip(QStringLiteral("F2 : %1").arg(caption));
    }
}
