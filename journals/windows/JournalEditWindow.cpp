/*
 * Provides what all journal edit windows share: the two kinds of beneficiary, the identity panel
 * fields and a base window that locks CODESOCIETE and EXERCICE. When a field is left, the base
 * window sends it either to the beneficiary lookup or to the subclass's otherFieldLeft. The
 * m_picking flag stays set while a list opened by a double click or a lookup is running.
 * Field-left handling is skipped while it is set, so the focus the list takes does not start a
 * second lookup.
 */
#include "journals/windows/JournalEditWindow.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/TDatadeclaration.h"
#include "journals/SupplierJournal.h"
#include "journals/windows/DoubleClickPick.h"
#include "ui/Messages.h"

#include <QScopedValueRollback>

namespace {

// Copies only the two identity columns of the chosen employee; the journal row's other columns
// keep their values.
void copyEmployee(const Dataset &personnel, Dataset &row) {
    for (const char *column : {"MATRICULE", "NOMPRENOM"})
        row.setValue(QLatin1String(column), personnel.value(QLatin1String(column)));
}

} // namespace

const JournalBeneficiary kThirdPartyBeneficiary{"CODE", ReferenceList::ThirdParties, copyBeneficiary};
const JournalBeneficiary kEmployeeBeneficiary{"MATRICULE", ReferenceList::Personnel, copyEmployee};

QList<EditField> journalIdentityFields(const char *codeCaption, const char *yearCaption) {
    QList<EditField> fields = {{codeCaption, "CODESOCIETE"}, {yearCaption, "EXERCICE"}};
    for (EditField &f : fields) {
        f.group = QStringLiteral("Identité Déclarant");
        f.skipped = true;
    }
    return fields;
}

JournalEditWindow::JournalEditWindow(TDatadeclaration &dm, Dataset &dataset, const QString &caption,
                                     QList<EditField> fields, const JournalBeneficiary &beneficiary,
                                     QWidget *parent)
    : EditWindow(dataset, caption, std::move(fields), Policy::ConfirmThenSaveOnClose, parent), m_dm(dm),
      m_beneficiary(beneficiary) {
    setFieldReadOnly(QStringLiteral("CODESOCIETE"), true);
    setFieldReadOnly(QStringLiteral("EXERCICE"), true);
    const QString code = QLatin1String(m_beneficiary.column);
    setFieldLeftHandler([this, code](const QString &column) {
        if (m_picking)
            return;
        if (column == code)
            chooseBeneficiary(this->dataset().text(column));
        else
            otherFieldLeft(column);
    });
    // A double click ignores the field's text and always opens the list, by passing an empty code.
    listOnDoubleClick(editorOf(code), [this](QPoint) { chooseBeneficiary({}); });
}

bool JournalEditWindow::startNewRow() {
    Dataset &row = dataset();
    try {
        row.append();
        row.setValue(QStringLiteral("CODESOCIETE"), m_dm.activeCompany.code);
        row.setValue(QStringLiteral("EXERCICE"), m_dm.activeCompany.exercice);
    } catch (const AppError &e) {
        // append may throw before editing has begun, hence the check before cancelling.
        if (row.isEditing())
            row.cancel();
        showAppError(parentWidget(), e);
        return false;
    }
    return true;
}

QWidget *JournalEditWindow::editorOf(const QString &column) const {
    // Finds the editor by an object name equal to the column; null when there is no such child,
    // which listOnDoubleClick accepts.
    return findChild<QWidget *>(column);
}

void JournalEditWindow::listOnDoubleClick(QWidget *widget, std::function<void(QPoint)> pick,
                                          std::function<bool(QPoint)> picks) {
    if (!widget)
        return;
    pickOnDoubleClick(
        widget,
        [this, pick = std::move(pick)](QPoint at) {
            // Restored when pick returns or throws, so the flag is never left set.
            const QScopedValueRollback picking(m_picking, true);
            pick(at);
        },
        std::move(picks));
}

void JournalEditWindow::chooseBeneficiary(const QString &code) {
    Dataset &row = dataset();
    if (!row.isEditing())
        return;
    // The list takes the focus from the code field, which is no second leaving of it.
    const QScopedValueRollback picking(m_picking, true);
    const auto chosen = lookupOrPick(m_dm, m_beneficiary.list, code, this);
    // The row is checked again because the entry may have ended while the list was open; no choice
    // leaves the row as it was.
    if (!chosen || !row.isEditing())
        return;
    m_beneficiary.copy(*chosen, row);
    // Refreshes the editors from the row, since copy wrote to the dataset directly.
    loadFields();
}
