#pragma once

#include "reference/windows/ReferencePickers.h"
#include "ui/EditWindow.h"

#include <QPoint>
#include <functional>

class TDatadeclaration;

// Whom a journal's row is for: the column of the code field (CODE, MATRICULE), the list the code is looked
// up in or chosen from, and the copy of the chosen row into the journal's row.
struct JournalBeneficiary {
    const char *column;
    ReferenceList list;
    void (*copy)(const Dataset &chosen, Dataset &row);
};
// A third party: CODE, TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIAIRE into NOMBENEFICIARE, ADRESSE, ACTIVITE
// and PHYSIQUEMORALE.
extern const JournalBeneficiary kThirdPartyBeneficiary;
// An employee: MATRICULE and NOMPRENOM.
extern const JournalBeneficiary kEmployeeBeneficiary;

// The "Identité Déclarant" panel of a journal's row: CODESOCIETE and EXERCICE under the journal's captions,
// shown but not changed, passed by Enter and Up.
QList<EditField> journalIdentityFields(const char *codeCaption, const char *yearCaption);

// The edit window of a row of a journal, over the journal's dataset. A new row starts under the active
// company and year with its dataset's starting values. The beneficiary's code field, when left or
// double-clicked, looks the code up (or opens the list when it is empty or unknown) and copies the chosen
// row. F10 and "OK" confirm the entry, which the window's closing then saves; any other closing abandons it.
// A save the database refuses keeps the window open with its message.
class JournalEditWindow : public EditWindow {
    Q_OBJECT
public:
    // Appends the new row under the active company and year. False, after the data layer's message over
    // the browse window, when the dataset refuses it; no row is left in entry.
    bool startNewRow();

protected:
    JournalEditWindow(TDatadeclaration &dm, Dataset &dataset, const QString &caption, QList<EditField> fields,
                      const JournalBeneficiary &beneficiary, QWidget *parent);

    // A field other than the beneficiary's code left, its value in the row; not while a list is open.
    virtual void otherFieldLeft(const QString &) {}

    // A double click in `widget` (where `picks` accepts it) runs `pick`, a list to choose from; the field
    // the list takes the focus from is not left meanwhile.
    void listOnDoubleClick(QWidget *widget, std::function<void(QPoint)> pick,
                           std::function<bool(QPoint)> picks = {});
    QWidget *editorOf(const QString &column) const;
    bool isPicking() const { return m_picking; }

    // The beneficiary of the code, or the one chosen in the list when the code is empty or unknown, copied
    // into the row in entry.
    void chooseBeneficiary(const QString &code);

    TDatadeclaration &m_dm;

private:
    const JournalBeneficiary &m_beneficiary;
    bool m_picking = false;
};
