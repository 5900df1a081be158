/*
 * Builds the edit window of any of the seven annexes from its annex definition. The visible
 * columns become typed edit fields, a pick handler copies a beneficiary's identity from the
 * employee or third-party list, and leaving a field recomputes the annex's window sums and some
 * derived values. For Annex VII, the withholding types read from TYPERETENUE fill the type list
 * and show the chosen type's designation beneath it. For Annex I, the employment dates give the
 * day count and the civil status decides whether the children count can be edited.
 * newAnnexEditWindow maps an annex number to its window class.
 */
#include "annexes/windows/AnnexEditWindow.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "reference/windows/ReferencePickers.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <span>

namespace {

// Fixed2, Amount and Rate share the amount editor, and fieldsOf gives Fixed2 and Rate their own
// mask. Text is the fallback for any other value.
FieldKind kindOf(AnnexField field) {
    switch (field) {
    case AnnexField::Text: return FieldKind::Text;
    case AnnexField::Integer: return FieldKind::Integer;
    case AnnexField::Fixed2:
    case AnnexField::Amount:
    case AnnexField::Rate: return FieldKind::Amount;
    case AnnexField::Date: return FieldKind::Date;
    case AnnexField::Choice: return FieldKind::Choice;
    case AnnexField::Check: return FieldKind::Check;
    case AnnexField::TypeNumber: return FieldKind::NumberChoice;
    }
    return FieldKind::Text;
}

// The withholding types as the Annex VII list shows them: "number:designation", in number order.
struct WithholdingTypes {
    QStringList items;
    QHash<QString, QString> designations; // by number
};

// Numbers are trimmed both in the items and as keys, so a trimmed TYPEMONTANT finds its
// designation; designations keep their spacing.
WithholdingTypes readWithholdingTypes(TDatadeclaration &dm) {
    WithholdingTypes types;
    auto query = dm.newQuery(QStringLiteral("typesretenue"));
    query->setSql(
        QStringList{QStringLiteral(" select  * from TYPERETENUE"), QStringLiteral("order by numerotype")});
    query->open();
    for (int row = 0; row < query->rowCount(); ++row) {
        const QString number = query->valueAt(row, QStringLiteral("NUMEROTYPE")).toString().trimmed();
        const QString designation = query->valueAt(row, QStringLiteral("DESIGNATION")).toString();
        types.items << number + QLatin1Char(':') + designation;
        types.designations.insert(number, designation);
    }
    return types;
}

// Hidden columns get no field. A TypeNumber column takes the withholding type items in place of
// its own choices, and Heading columns go in the group "Identité Déclarant".
QList<EditField> fieldsOf(const AnnexDefinition &a, const QStringList &typeItems) {
    QList<EditField> fields;
    for (const AnnexColumn &c : a.columns) {
        if (c.flags & Hidden)
            continue;
        EditField f(c.label, c.column, kindOf(c.field), c.flags & Padded,
                    c.field == AnnexField::TypeNumber ? typeItems : c.choices);
        f.skipped = c.flags & NoTabStop;
        f.hint = c.hint ? QString::fromUtf8(c.hint) : QString();
        f.group = (c.flags & Heading) ? QStringLiteral("Identité Déclarant") : QString();
        if (c.field == AnnexField::Fixed2 || c.field == AnnexField::Rate)
            f.mask = QStringLiteral("# ##0.##"); // days and rates: as many decimals as they have
        fields << f;
    }
    return fields;
}

// The identity of a beneficiary as a reference row gives it: annex column, reference column.
struct IdentityCopy {
    const char *annexColumn;
    const char *referenceColumn;
};
// Used for every annex except Annex I.
constexpr IdentityCopy kFromThirdParty[] = {
    {"TYPEIDENTIFIANT", "TYPEIDENTIFIANT"},
    {"IDENTIFIANTBENEFICIAIRE", "IDENTIFIANT"},
    {"PHYSIQUEMORALE", "PHYSIQUEMORALE"},
    {"RAISONSOCIALE", "NOMBENEFICIAIRE"},
    {"ACTIVITE", "ACTIVITE"},
    {"ADRESSE", "ADRESSE"},
};
// Used for Annex I, whose beneficiaries are employees; besides the identity, it also brings the
// dates, civil status and children count.
constexpr IdentityCopy kFromEmployee[] = {
    {"TYPEIDENTIFIANT", "TYPEIDENTIFIANT"},
    {"IDENTIFIANTBENEFICIAIRE", "IDENTIFIANT"},
    {"NOMPRENOM", "NOMPRENOM"},
    {"EMPLOIOCCUPE", "EMPLOIOCCUPE"},
    {"ADRESSE", "ADRESSE"},
    {"ETATCIVIL", "ETATCIVIL"},
    {"ENFANT", "ENFANT"},
    {"DATEDEBUT", "DATEDEBUT"},
    {"DATEFIN", "DATEFIN"},
};

std::span<const IdentityCopy> identityCopies(int annex) {
    if (annex == 1)
        return kFromEmployee;
    return kFromThirdParty;
}

double valueOf(const Dataset &ds, const QString &column) {
    return ds.value(column).toDouble(); // an empty amount counts as 0
}

} // namespace

// The base is built before any member, so the type list is read here for it, and for Annex VII the
// designations are read again in the body.
AnnexEditWindow::AnnexEditWindow(TDatadeclaration &dm, int annex, QWidget *parent)
    : EditWindow(
          annexData(dm).annex(annex), QString::fromUtf8(annexDefinition(annex).editCaption),
          fieldsOf(annexDefinition(annex), annex == 7 ? readWithholdingTypes(dm).items : QStringList()),
          Policy::AcceptOrAbandon, parent),
      m_dm(dm), m_definition(annexDefinition(annex)) {
    setHeading(QString::fromUtf8(m_definition.heading));
    if (annex == 7) {
        // The designation of the type of the row current when the window is made, then of the type chosen.
        m_designations = readWithholdingTypes(dm).designations;
        // The type editor is found by its label. When it is missing, or its parent has no
        // QFormLayout, the label is made but not placed in the form.
        auto *combo = qobject_cast<QComboBox *>(editor(QStringLiteral("Type des Montants Payés:")));
        m_typeLabel = new QLabel(this);
        m_typeLabel->setObjectName(QStringLiteral("typeLabel"));
        if (auto *form = combo ? qobject_cast<QFormLayout *>(combo->parentWidget()->layout()) : nullptr)
            form->addRow(QString(), m_typeLabel);
        const Dataset &ds = dataset();
        // The label is empty while the dataset is closed or has no current row; a number missing
        // from the types also gives an empty designation.
        m_typeLabel->setText(ds.isOpen() && ds.currentRow() >= 0
                                 ? m_designations.value(ds.text(QStringLiteral("TYPEMONTANT")).trimmed())
                                 : QString());
    }
    // Every field left goes through fieldLeft, so sums and derived values follow each edit.
    setFieldLeftHandler([this](const QString &column) { fieldLeft(column); });
    QStringList identity;
    // The pick handler is tied to the same identity columns that pickBeneficiary fills.
    for (const IdentityCopy &c : identityCopies(annex))
        identity << QLatin1String(c.annexColumn);
    setPickHandler(identity,
                   annex == 1 ? QStringLiteral("Choisir dans le personnel (F2)")
                              : QStringLiteral("Choisir parmi les tiers (F2)"),
                   [this] { pickBeneficiary(); });
}

// The beneficiary chosen in the list of the employees (Annex I) or of the third parties fills the identity
// fields of the row in entry, padded as when typed; a list left without a choice changes nothing.
void AnnexEditWindow::pickBeneficiary() {
    Dataset &ds = dataset();
    // Nothing is picked unless a row is in entry, since the copy writes into that row.
    if (!ds.isEditing())
        return;
    const ReferenceList list =
        m_definition.number == 1 ? ReferenceList::Personnel : ReferenceList::ThirdParties;
    const auto choice = newReferenceChoice(m_dm, list);
    Dataset &reference = *choice;
    const QPointer<SelectionDialog> dialog = newReferenceDialog(reference, list, this);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog; // before the rows it shows
    if (!accepted || !reference.isOpen() || reference.currentRow() < 0)
        return;
    for (const IdentityCopy &c : identityCopies(m_definition.number)) {
        const QString annexColumn = QLatin1String(c.annexColumn);
        // A column that this annex's dataset lacks is passed over.
        const int index = ds.fieldIndex(annexColumn);
        if (index < 0)
            continue;
        QVariant value = reference.value(QLatin1String(c.referenceColumn));
        const ColumnInfo *info = ds.column(index);
        // Text is trimmed, then padded with spaces to the column width when the annex flags the
        // column Padded: "ALI" in a 10-wide column becomes "ALI" followed by seven spaces.
        if (info->isText()) {
            QString text = value.toString().trimmed();
            for (const AnnexColumn &a : m_definition.columns)
                if (annexColumn == QLatin1String(a.column) && (a.flags & Padded))
                    text = text.leftJustified(info->width());
            value = text;
        } else if (value.isNull()) {
            continue; // a count or a date the employee's card lacks keeps what the row holds
        }
        ds.setValue(annexColumn, value);
        loadField(annexColumn);
    }
    // For Annex I, fieldLeft is then run for the end date and the civil status, so the copied
    // values yield the day count and apply the children rule with reset.
    if (m_definition.number == 1) {
        fieldLeft(QStringLiteral("DATEFIN"));
        fieldLeft(QStringLiteral("ETATCIVIL"));
    }
}

void AnnexEditWindow::showEvent(QShowEvent *event) {
    EditWindow::showEvent(event);
    // Runs without reset, so opening a row never overwrites its stored children count; only the
    // field's state follows the status.
    if (m_definition.number == 1)
        applyCivilStatus(false);
}

// A single employee has no dependent child to declare: the count is 0 and passed by.
void AnnexEditWindow::applyCivilStatus(bool reset) {
    // The text is compared with "1" as stored, untrimmed. The count is zeroed only on reset during
    // an entry, while the field is read-only and skipped whenever the status is single, and
    // editable again otherwise.
    const bool single = dataset().text(QStringLiteral("ETATCIVIL")) == QLatin1String("1");
    if (single && reset && dataset().isEditing()) {
        dataset().setValue(QStringLiteral("ENFANT"), 0);
        loadField(QStringLiteral("ENFANT"));
    }
    setFieldReadOnly(QStringLiteral("ENFANT"), single);
    setFieldSkipped(QStringLiteral("ENFANT"), single);
}

void AnnexEditWindow::fieldLeft(const QString &column) {
    Dataset &ds = dataset();
    try {
        // Every window sum whose leaving list names the column, in any letter case, is recomputed
        // in definition order as the plus columns less the minus columns. For example, plus {A, B}
        // and minus {C} holding 100, 50 and 30 give 120.
        for (const AnnexWindowSum &s : m_definition.windowSums) {
            if (!s.leaving.contains(column, Qt::CaseInsensitive))
                continue;
            double value = 0;
            for (const QString &c : s.sum.plus)
                value += valueOf(ds, c);
            for (const QString &c : s.sum.minus)
                value -= valueOf(ds, c);
            ds.setValue(QLatin1String(s.sum.target), value);
            loadField(QLatin1String(s.sum.target));
        }
        if (m_definition.number == 1 && column == QLatin1String("DATEFIN")) {
            const QDate start = ds.value(QStringLiteral("DATEDEBUT")).toDate();
            const QDate end = ds.value(QStringLiteral("DATEFIN")).toDate();
            // Both bounds count: 2024-01-01 to 2024-01-31 gives 30 + 1 = 31 days. If either date
            // is missing, NBJOURS keeps its value.
            if (start.isValid() && end.isValid()) {
                ds.setValue(QStringLiteral("NBJOURS"), static_cast<double>(start.daysTo(end) + 1));
                loadField(QStringLiteral("NBJOURS"));
            }
        }
        if (m_definition.number == 1 && column == QLatin1String("ETATCIVIL"))
            applyCivilStatus(true);
        if (m_typeLabel && column == QLatin1String("TYPEMONTANT"))
            m_typeLabel->setText(m_designations.value(ds.text(QStringLiteral("TYPEMONTANT")).trimmed()));
    } catch (const AppError &e) {
        // A failure skips the remaining steps of this field leave.
        showAppError(this, e);
    }
}

AnnexEditWindow *newAnnexEditWindow(TDatadeclaration &dm, int annex, QWidget *parent) {
    // Any number other than 1 to 6 gets the Annex VII window.
    switch (annex) {
    case 1: return new TFrmAnnexeimaj(dm, parent);
    case 2: return new TFrmAnnexeIImaj(dm, parent);
    case 3: return new TFrmannexeIIImaj(dm, parent);
    case 4: return new TFrmannexeivmaj(dm, parent);
    case 5: return new TFrmannexeVmaj(dm, parent);
    case 6: return new TFrmAnnexevimaj(dm, parent);
    default: return new TFrmannexeVIImaj(dm, parent);
    }
}
