#pragma once

#include "data/CompanyScope.h"
#include "data/FbStatement.h"
#include "data/TableRules.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class FbTransaction;

// A dataset: an SQL text with named parameters, the rows it fetched, a current row and an entry state,
// as the windows of the program use them. Rows are kept in the record layout of the statement and decoded
// when read. A dataset with a write key (a table and its key columns) saves its rows through insert,
// update and delete statements built from its columns; the rules of the data module hang on its hooks.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Hook = std::function<void(Dataset &)>;
    using Calculation = std::function<QVariant(const Dataset &, int row)>;

    Dataset(QString name, FbTransaction &transaction, QObject *parent = nullptr);
    ~Dataset() override;

    const QString &name() const { return m_name; }
    FbTransaction &transaction() { return m_transaction; }

    // SQL text and parameters.
    void setSql(const QString &sql);
    void setSql(const QStringList &lines) { setSql(lines.join(QLatin1Char('\n'))); }
    const QString &sql() const { return m_sql; }
    void clearSql() { setSql(QString()); }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return m_params.value(name.toLower()); }
    QStringList paramNames() const; // of the current SQL text

    // Opening, closing and moving.
    void open();
    void close();
    void reopen(); // close and open again with the SQL and parameters held
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Every row of the statement: a dataset that fetches in blocks reads the rest of its rows first, so
    // that whoever counts or walks the rows sees them all.
    int rowCount() const;
    bool isEmpty() const { return m_rowCount == 0; }
    // Rows fetched so far, the ones a grid shows without reading further.
    int fetchedCount() const { return m_rowCount; }
    int currentRow() const { return m_current; }
    bool first() { return moveTo(0); }
    bool last();
    bool next() { return moveTo(m_current + 1); }
    bool prior() { return moveTo(m_current - 1); }
    bool moveTo(int row); // posts a pending entry first; false when out of range
    bool eof() const { return !m_morePending && (m_rowCount == 0 || m_current >= m_rowCount - 1); }
    bool bof() const { return m_current <= 0; }
    // Moves to the first row whose field equals the value; false (and no move) when there is none.
    bool locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Fetching in blocks: with a block size, opening reads that many rows and leaves the cursor open for
    // the rest, read as a grid scrolls (fetchMore) or as soon as anyone needs further rows (moves past the
    // rows fetched, counts them, searches them, appends). 0, the default, reads every row on opening.
    void setFetchBlock(int rows) { m_fetchBlock = rows > 0 ? rows : 0; }
    int fetchBlock() const { return m_fetchBlock; }
    bool canFetchMore() const { return m_morePending; }
    // Reads the next block; returns the rows added. A failed read ends the fetching and throws DbError.
    int fetchMore();
    void fetchRest();

    // Fields: the statement's columns, then the calculated fields.
    int fieldCount() const;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    QString fieldName(int field) const;
    const ColumnInfo *column(int field) const; // null for a calculated field
    const RecordLayout &layout() const { return m_layout; }
    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString &name) const;
    QVariant value(const QString &name) const { return valueAt(m_current, name); }
    QString text(const QString &name) const { return value(name).toString(); }
    double number(const QString &name) const { return value(name).toDouble(); }
    bool isNull(const QString &name) const { return value(name).isNull(); }
    // Raw WIN1252 bytes of a text column of the current row, fixed columns with their padding.
    QByteArray bytes(const QString &name) const;
    // The same at a row, by field index, without decoding the text: a null QVariant when the column is
    // null, else a QByteArray. For the writers that copy stored bytes as they are.
    QVariant bytesAt(int row, int field) const;
    // Sets a field of the row in entry (an empty text becomes null); throws DbError when the dataset is not
    // in entry, the field is unknown or read-only, or the value does not fit the column.
    void setValue(const QString &name, const QVariant &value);

    // Entry.
    void append();
    void edit();
    void post();
    void cancel();
    void remove();

    // Write key: the table written and its key columns; without one the dataset is read-only.
    void setWriteKey(const QString &table, const QStringList &keyColumns);
    bool isWritable() const { return !m_table.isEmpty(); }
    const QString &writeTable() const { return m_table; }

    // The rules of the table a dataset writes, from a rule book: they hold beside the dataset's own hooks,
    // before them. A dataset without a rule book (a raw import, a query) has none.
    void setRuleBook(const RuleBook *rules) {
        m_ruleBook = rules;
        m_rules = nullptr;
    }
    const TableRules *tableRules() const;

    // The company and fiscal year the dataset covers: bound to ":code" and ":exercice" of its statement,
    // and the scope within which its new rows are numbered.
    void setScope(const CompanyScope &scope);
    const CompanyScope &scope() const { return m_scope; }

    void addCalculatedField(const QString &name, Calculation calculation);
    void setDisplayFormat(const QString &field, const QString &format);
    QString displayFormat(const QString &field) const { return m_formats.value(field.toUpper()); }

    // Rules, run in the order they were added. A hook added with an owner (a window, a link between two
    // datasets) is removed when its owner is destroyed, so that a dataset that outlives its windows keeps
    // none of their hooks.
    void addNewRowHook(Hook hook, const QObject *owner = nullptr) { addHook(m_onNewRow, hook, owner); }
    void addBeforePostHook(Hook hook, const QObject *owner = nullptr) { addHook(m_beforePost, hook, owner); }
    void addAfterPostHook(Hook hook, const QObject *owner = nullptr) { addHook(m_afterPost, hook, owner); }
    void addAfterDeleteHook(Hook hook, const QObject *owner = nullptr) {
        addHook(m_afterDelete, hook, owner);
    }
    // Run before the current row changes by a move or an append, ahead of the save of a pending entry; a
    // hook that throws stops the move (a detail whose pending entry cannot be saved, say).
    void addBeforeMoveHook(Hook hook, const QObject *owner = nullptr) { addHook(m_beforeMove, hook, owner); }
    // The hooks added to this dataset and still held, for the checks that closed windows leave none.
    int hookCount() const;

signals:
    void reset();             // opened, closed or fetched again
    void rowChanged(int row); // a value of the row changed
    // A row is inserted or removed between these two signals, so that a view can follow it row by row.
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    // Rows first..last read from the open cursor and added at the end.
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched();
    void currentChanged(int row);
    void stateChanged();

private:
    using Calculated = TableRules::Calculated;
    struct OwnedHook {
        Hook hook;
        const QObject *owner; // null: held as long as the dataset
    };
    void addHook(std::vector<OwnedHook> &hooks, Hook &hook, const QObject *owner);
    void removeHooksOf(const QObject *owner);
    char *record(int row) { return m_rows.data() + static_cast<std::size_t>(row) * m_stride; }
    const char *record(int row) const { return m_rows.data() + static_cast<std::size_t>(row) * m_stride; }
    const char *currentRecord(int row) const;
    void setState(State state);
    void fetchAll();
    // Up to `limit` more rows from the cursor, appended; returns how many.
    int fetchRows(int limit, bool announce);
    void checkRequired() const;
    void ensureWriteStatements();
    void bindKey(FbStatement &statement, int firstIndex, const char *oldRecord);
    // The values of `columns` in a record, by name.
    QVariantList valuesOf(const char *record, const QStringList &columns) const;
    // Runs `statement` and carries its deletion or key change to the side tables of the table, all or
    // nothing (a savepoint); `statement` alone when the table has none or nothing of their key changes.
    void executeCarried(FbStatement &statement, const char *oldRecord, const char *newRecord);
    void runHooks(const std::vector<Hook> &hooks);
    void runHooks(const std::vector<OwnedHook> &hooks);
    void runRules(std::vector<Hook> TableRules::*tableHooks, const std::vector<OwnedHook> &ownHooks);
    void afterWrite(bool TableRules::*commitRule, std::vector<Hook> TableRules::*tableHooks,
                    const std::vector<OwnedHook> &ownHooks);
    int calculatedCount() const;
    const Calculated &calculated(int k) const;
    void removeRecord(int row);

    QString m_name;
    FbTransaction &m_transaction;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    std::unique_ptr<FbStatement> m_select;
    bool m_selectPrepared = false;
    quint64 m_preparedOn = 0; // the connection's attachment the statements were prepared on
    RecordLayout m_layout;
    std::vector<char> m_rows;
    std::size_t m_stride = 0;
    int m_rowCount = 0;
    int m_fetchBlock = 0;
    bool m_morePending = false; // the cursor still holds rows not fetched
    int m_current = -1;
    State m_state = State::Inactive;
    std::vector<char> m_entry; // the row in entry
    std::vector<Calculated> m_calculated;
    QHash<QString, QString> m_formats;

    QString m_table;
    QStringList m_key;
    std::vector<int> m_writeColumns; // columns of the write table, in statement order
    std::vector<int> m_keyColumns;
    std::unique_ptr<FbStatement> m_insert;
    std::unique_ptr<FbStatement> m_update;
    std::unique_ptr<FbStatement> m_delete;

    std::vector<OwnedHook> m_onNewRow, m_beforePost, m_afterPost, m_afterDelete;
    std::vector<OwnedHook> m_beforeMove;
    const RuleBook *m_ruleBook = nullptr;
    // The rules of the write table once found; looked up again while the table has none yet, since the
    // subsystems add theirs after the data module's datasets are made.
    mutable const TableRules *m_rules = nullptr;
    CompanyScope m_scope;
};
