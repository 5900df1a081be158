/*
 * Re-runs a grid's dataset for a header click or a search-box change. A header click colours the
 * clicked column, puts its caption in the search label and reorders by that column with no
 * condition. A text change maps the label's text through `captions` to a column, then reruns with
 * a prefix condition. The condition is built as a date when the last run found that column to hold
 * dates. Each run closes the dataset, sets its SQL, lets the binder set parameters, opens it and
 * records which columns hold dates.
 */
#include "ui/BrowseSearch.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "ui/DatasetGrid.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

// Colours as the hexadecimal text QColor parses.
const char *const BrowseSearch::kColumnColour = "#F4FFFF";
const char *const BrowseSearch::kSortColour = "#C0C0C0";

// Parented to the grid, so it is deleted with it. The label starts empty, so typing does nothing
// until a header click sets a caption that `captions` knows.
BrowseSearch::BrowseSearch(DatasetGrid *grid, QLabel *label, QLineEdit *box,
                           std::map<QString, QString> captions, Statement statement)
    : QObject(grid), m_grid(grid), m_label(label), m_box(box), m_captions(std::move(captions)),
      m_statement(std::move(statement)) {
    m_label->clear();
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &BrowseSearch::sortBy);
    connect(m_box, &QLineEdit::textChanged, this, &BrowseSearch::search);
}

// Example: plainTable("TIERS")("CODE", "CODE LIKE 'A%'") gives "select * from TIERS Where CODE
// LIKE 'A%' Order by CODE".
BrowseSearch::Statement BrowseSearch::plainTable(const QString &table) {
    return [table](const QString &column, const QString &condition) {
        QString sql = QStringLiteral("select * from ") + table;
        if (!condition.isEmpty())
            sql += QStringLiteral(" Where ") + condition;
        return sql + QStringLiteral(" Order by ") + column;
    };
}

// Example: O'NEIL becomes 'O''NEIL'.
QString BrowseSearch::quoted(const QString &text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

void BrowseSearch::sortBy(int column) {
    DatasetTableModel *model = m_grid->datasetModel();
    // Clicks that name no model column, such as -1, are ignored.
    if (column < 0 || column >= model->columnCount())
        return;
    model->setColumnColours(QColor(QLatin1String(kColumnColour)), column, QColor(QLatin1String(kSortColour)));
    const GridColumn &c = model->columns().at(column);
    m_label->setText(c.caption);
    // Sorting reruns with no condition, so any filter is dropped even though the box keeps its
    // text.
    run(m_statement(c.field, QString()));
}

void BrowseSearch::search(const QString &text) {
    const auto found = m_captions.find(m_label->text());
    if (found == m_captions.end())
        return;
    const QString &column = found->second;
    QString condition;
    // Empty text lists every row. Otherwise "AB" on column NOM gives "NOM LIKE 'AB%'". A column
    // not seen by a run counts as not a date.
    if (!text.isEmpty())
        condition = m_dateColumns.value(column.toUpper())
                        ? dateCondition(column, text)
                        : column + QStringLiteral(" LIKE ") + quoted(text + QLatin1Char('%'));
    run(m_statement(column, condition));
}

QString BrowseSearch::dateCondition(const QString &column, const QString &text) {
    QString typed = text.trimmed();
    // Digits alone are read as the user reads a date: two for the day, two for the month, then the year.
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d{3,8}$"));
    // Examples: "1503" becomes "15/03", and "150320" becomes "15/03/20".
    if (digitsOnly.match(typed).hasMatch())
        typed = typed.left(2) + QLatin1Char('/') + typed.mid(2, 2) +
                (typed.size() > 4 ? QLatin1Char('/') + typed.mid(4) : QString());
    // A day or a month typed with one digit before its slash: "5/3/2024" is "05/03/2024".
    QStringList parts = typed.split(QLatin1Char('/'));
    // Only a day or month followed by another part is padded: "5/3/2024" becomes "05/03/2024",
    // while "15/3" stays as typed because its last part may still be growing.
    for (int i = 0; i + 1 < parts.size() && i < 2; ++i)
        if (parts[i].size() == 1)
            parts[i].prepend(QLatin1Char('0'));
    typed = parts.join(QLatin1Char('/'));
    // Builds the column's date as dd/mm/yyyy text in SQL, so LIKE can compare it with the typed
    // prefix.
    const QString shown = QStringLiteral("(lpad(cast(extract(day from %1) as varchar(2)), 2, '0') || '/' || "
                                         "lpad(cast(extract(month from %1) as varchar(2)), 2, '0') || '/' || "
                                         "cast(extract(year from %1) as varchar(4)))")
                              .arg(column);
    return shown + QStringLiteral(" LIKE ") + quoted(typed + QLatin1Char('%'));
}

void BrowseSearch::run(const QString &sql) {
    Dataset &dataset = m_grid->dataset();
    try {
        // Closed first so the new SQL and parameters take effect at the next opening.
        dataset.close();
        dataset.setSql(sql);
        if (m_binder)
            m_binder(dataset);
        dataset.open();
        dataset.first();
        // Names are stored upper-cased to match the upper-cased lookup in search.
        for (int f = 0; f < dataset.layout().columnCount(); ++f) {
            const ColumnInfo &c = dataset.layout().column(f);
            m_dateColumns.insert(c.name.toUpper(), c.sqlType == SQL_TIMESTAMP || c.sqlType == SQL_TYPE_DATE);
        }
    } catch (const AppError &e) {
        // After a failure the grid is left on a closed dataset and the error is shown.
        dataset.close();
        showAppError(m_grid, e);
    }
}

namespace {

// Upper-cases whatever reaches the box, typed, pasted or composed, before the box takes it.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Never rejects input; it only upper-cases it.
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

QLineEdit *newUpperCaseBox(QWidget *parent) {
    auto *box = new QLineEdit(parent);
    box->setValidator(new UpperCaseValidator(box));
    return box;
}
