/*
 * Holds the rows of one SELECT as fixed-size records packed back to back in one byte array, laid
 * out by the statement's RecordLayout. Edits go to a copy of the current record (m_entry) until
 * post writes it through an insert or update built from the write table's columns, then copies it
 * over the stored record. Rows are fetched all at once or in blocks on demand; any call that needs
 * a row not yet held fetches more first. Table rules from the rule book run before this dataset's
 * own hooks, and a change of key carries dependent rows inside a savepoint.
 */
#include "data/Dataset.h"

#include "data/ControlCharacters.h"
#include "data/DbError.h"
#include "data/Dependents.h"
#include "data/FbConnection.h"
#include "data/Win1252.h"

#include <cstring>

namespace {

// Drops only trailing spaces, the padding of fixed-width text; "AB  " becomes "AB", while tabs
// stay.
QString rightTrimmed(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

// The row as a message names it: by its order number where it has one, else by its key.
QString rowLabel(const RecordLayout &layout, const char *record, const QStringList &key) {
    QStringList parts;
    // With no order number, the non-null key columns are joined instead, e.g. " (CODE X, EXERCICE
    // 2018)". With none of them, the label is empty and the message has no parentheses.
    const int order = layout.indexOf(QStringLiteral("NUMEROORDRE"));
    if (order >= 0 && !layout.isNull(record, order)) {
        parts << QStringLiteral("N°Ordre %1").arg(layout.read(record, order).toString());
    } else {
        for (const QString &k : key) {
            const int i = layout.indexOf(k);
            if (i >= 0 && !layout.isNull(record, i))
                parts << QStringLiteral("%1 %2").arg(k, layout.read(record, i).toString().trimmed());
        }
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
}

// Whatever window, import or script fills a row, a text saved with a control character would reach the
// fixed-width records of the declaration and split or shift them.
void checkControlCharacters(const RecordLayout &layout, const char *entry, const std::vector<int> &columns,
                            const QStringList &key) {
    // Only the columns that will be written are checked, and only their non-null texts.
    for (int i : columns) {
        const ColumnInfo &c = layout.column(i);
        if (!c.isText() || layout.isNull(entry, i))
            continue;
        const QByteArray bytes = layout.readBytes(entry, i);
        // The bytes are scanned rather than the decoded text. Windows-1252 has one byte per
        // character, so the byte index is also the character index. Trimming drops only spaces
        // after the control character, so `at` still points at it.
        const qsizetype at = controlchars::indexIn(bytes);
        if (at >= 0)
            throw DbError(QStringLiteral("Le champ '%1'%2 contient %3. Retirez ce caractère avant "
                                         "d'enregistrer.")
                              .arg(c.name, rowLabel(layout, entry, key),
                                   controlchars::describe(rightTrimmed(win1252::decode(bytes)), at)));
    }
}

} // namespace

// The transaction is held by reference, so it must outlive this dataset.
Dataset::Dataset(QString name, FbTransaction &transaction, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_transaction(transaction) {}

Dataset::~Dataset() {
    // Tells the transaction to drop this dataset, which noteWrite may have recorded.
    m_transaction.forget(this);
}

const TableRules *Dataset::tableRules() const {
    // The lookup is cached. A miss leaves m_rules null and is tried again on the next call;
    // setWriteKey clears the cache when the table changes.
    if (!m_rules && m_ruleBook && !m_table.isEmpty())
        m_rules = m_ruleBook->find(m_table);
    return m_rules;
}

void Dataset::setScope(const CompanyScope &scope) {
    m_scope = scope;
    // These go through setParam, so they take effect at the next open, not on an open dataset.
    setParam(QLatin1String(CompanyScope::kCodeParam), scope.code);
    setParam(QLatin1String(CompanyScope::kYearParam), scope.exercice);
}

int Dataset::calculatedCount() const {
    const TableRules *rules = tableRules();
    return static_cast<int>(m_calculated.size() + (rules ? rules->calculated.size() : 0));
}

const Dataset::Calculated &Dataset::calculated(int k) const {
    const auto own = static_cast<int>(m_calculated.size());
    // The dataset's own calculated fields come first, then the table rule's. With 2 own fields, k
    // = 3 reads the rule's entry 1.
    if (k < own)
        return m_calculated[static_cast<std::size_t>(k)];
    return tableRules()->calculated[static_cast<std::size_t>(k - own)];
}

void Dataset::setSql(const QString &sql) {
    // Closing first, then dropping every prepared statement, makes the next open prepare the new
    // text and rebuild the write statements against its columns.
    if (isOpen())
        close();
    m_sql = sql;
    m_select.reset();
    m_selectPrepared = false;
    m_insert.reset();
    m_update.reset();
    m_delete.reset();
}

void Dataset::setParam(const QString &name, const QVariant &value) {
    // Names are lowered here and in open, so ":Code" and "code" are the same parameter.
    m_params.insert(name.toLower(), value);
}

QStringList Dataset::paramNames() const {
    QStringList names;
    parseNamedParameters(m_sql, &names);
    return names;
}

void Dataset::open() {
    // An open dataset ignores this call, so parameters set since its opening apply only after
    // close and open.
    if (isOpen())
        return;
    if (m_sql.isEmpty())
        throw DbError(QStringLiteral("L'ensemble de données %1 n'a pas de requête SQL.").arg(m_name));
    m_transaction.ensureStarted();
    const quint64 attachment = m_transaction.connection().attachment();
    // The attachment number tells whether the statements were prepared on the current connection.
    if (m_preparedOn != attachment) { // prepared on a connection since closed: its handles are gone
        m_selectPrepared = false;
        m_insert.reset();
        m_update.reset();
        m_delete.reset();
        m_preparedOn = attachment;
    }
    if (!m_selectPrepared) {
        auto statement = std::make_unique<FbStatement>(m_transaction);
        statement->prepare(m_sql);
        m_select = std::move(statement);
        m_selectPrepared = true;
        m_layout = m_select->layout();
        // The layout and stride change only when the SELECT is prepared again.
        m_stride = static_cast<std::size_t>(m_layout.recordSize());
    }
    const QStringList &names = m_select->parameterNames();
    for (int i = 0; i < names.size(); ++i)
        m_select->setParameter(i, m_params.value(names.at(i).toLower()));
    m_rows.clear();
    m_rowCount = 0;
    m_morePending = false;
    m_select->execute();
    if (m_select->returnsRows()) {
        try {
            if (m_fetchBlock > 0) {
                m_morePending = true;
                // No row signals are sent here, since reset follows. The rest of the rows come
                // later, through fetchMore or fetchRest.
                fetchRows(m_fetchBlock, false);
            } else {
                fetchAll();
            }
        } catch (...) {
            // A failed fetch leaves no partial rows, and the state is not set to Browse.
            m_rows.clear();
            m_rowCount = 0;
            m_morePending = false;
            throw;
        }
    }
    // An empty result has no current row (-1).
    m_current = m_rowCount > 0 ? 0 : -1;
    setState(State::Browse);
    emit reset();
    emit currentChanged(m_current);
}

void Dataset::fetchAll() {
    // Rows arrive in blocks of about a megabyte, then move block by block into one array of the exact
    // size: at no time is more than one block held twice, whatever the number of rows.
    const std::size_t perBlock = std::max<std::size_t>(1, (1u << 20) / m_stride);
    std::vector<std::vector<char>> blocks;
    // Starting "full" makes the first pass allocate the first block.
    std::size_t inLast = perBlock;
    for (;;) {
        if (inLast == perBlock) {
            blocks.emplace_back(perBlock * m_stride);
            inLast = 0;
        }
        if (!m_select->fetch(blocks.back().data() + inLast * m_stride))
            break;
        ++inLast;
    }
    // Three blocks with 10 rows in the last give 2 × 2097 + 10 = 4204. A block opened just before
    // the cursor ended adds 0.
    const std::size_t total = (blocks.size() - 1) * perBlock + inLast;
    m_rows.resize(total * m_stride);
    char *out = m_rows.data();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::size_t n = (b + 1 < blocks.size() ? perBlock : inLast) * m_stride;
        std::memcpy(out, blocks[b].data(), n);
        out += n;
        // Swapping with an empty vector frees the block's memory at once, which clear would not.
        std::vector<char>().swap(blocks[b]);
    }
    m_rowCount = static_cast<int>(total);
}

int Dataset::fetchRows(int limit, bool announce) {
    if (!m_morePending)
        return 0;
    std::vector<char> block(static_cast<std::size_t>(limit) * m_stride);
    int n = 0;
    try {
        // A fetch error stops further fetching, but keeps the rows already held.
        while (n < limit && m_select->fetch(block.data() + static_cast<std::size_t>(n) * m_stride))
            ++n;
    } catch (...) {
        m_morePending = false;
        throw;
    }
    // A short block means the cursor is exhausted. An exact multiple of the limit needs one more,
    // empty, call to find that out.
    if (n < limit)
        m_morePending = false; // the cursor closed itself at its end
    if (n == 0)
        return 0;
    // Views are told only when rows arrive after open, so they can insert them.
    if (announce)
        emit rowsAboutToBeFetched(m_rowCount, m_rowCount + n - 1);
    m_rows.insert(m_rows.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n * m_stride));
    m_rowCount += n;
    if (announce)
        emit rowsFetched();
    return n;
}

int Dataset::fetchMore() {
    // At least one row per call, even when no block size was set.
    return fetchRows(std::max(1, m_fetchBlock), true);
}

void Dataset::fetchRest() {
    // Blocks of a megabyte or so, whatever the block size the grid asked for.
    const int perBlock =
        static_cast<int>(std::max<std::size_t>(1, (1u << 20) / std::max<std::size_t>(1, m_stride)));
    while (m_morePending)
        fetchRows(perBlock, true);
}

int Dataset::rowCount() const {
    // A const call that reads every remaining row: the count is exact, but the whole result is
    // loaded.
    if (m_morePending)
        const_cast<Dataset *>(this)->fetchRest();
    return m_rowCount;
}

bool Dataset::last() {
    fetchRest();
    return moveTo(m_rowCount - 1);
}

void Dataset::close() {
    if (!isOpen())
        return;
    if (isEditing())
        cancel();
    // Prepared statements are kept for the next open. Only the rows, and their memory, are
    // released.
    m_morePending = false;
    if (m_select)
        m_select->closeCursor();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_rowCount = 0;
    m_current = -1;
    setState(State::Inactive);
    emit reset();
}

void Dataset::reopen() {
    close();
    open();
}

void Dataset::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

bool Dataset::moveTo(int row) {
    // Rows past those held are fetched until the target exists or the cursor ends. A negative row
    // fails with no fetch.
    while (row >= m_rowCount && m_morePending)
        fetchMore();
    if (row < 0 || row >= m_rowCount)
        return false;
    if (row == m_current)
        return true;
    // Moving to the current row runs no hooks. Otherwise the beforeMove hooks run and a pending
    // edit is posted; if the post throws, the current row stays where it was.
    runHooks(m_beforeMove);
    if (isEditing())
        post();
    m_current = row;
    emit currentChanged(m_current);
    return true;
}

bool Dataset::locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs) {
    const int f = fieldIndex(field);
    if (f < 0 || !isOpen())
        return false;
    const ColumnInfo *c = column(f);
    // The condition fetches more blocks while the scan runs past the held rows, so rows not yet
    // read are searched too.
    for (int row = 0; row < m_rowCount || (m_morePending && fetchMore() > 0); ++row) {
        const QVariant v = valueAt(row, f);
        if (v.isNull())
            continue;
        bool match = false;
        if (c && c->isNumeric()) {
            bool ok = false;
            // The target is parsed from its text, so "12.50" finds 12.5, and text that is not a
            // number matches nothing.
            const double target = value.toString().trimmed().toDouble(&ok);
            match = ok && v.toDouble() == target;
        } else if (c && c->isFixedText()) {
            // Both sides lose their padding, so "AB" finds the stored "AB   ".
            match = rightTrimmed(v.toString()).compare(rightTrimmed(value.toString()), cs) == 0;
        } else {
            match = v.toString().compare(value.toString(), cs) == 0;
        }
        if (match)
            return moveTo(row);
    }
    return false;
}

int Dataset::fieldCount() const {
    return m_layout.columnCount() + calculatedCount();
}

int Dataset::fieldIndex(const QString &name) const {
    const int i = m_layout.indexOf(name);
    // A table column wins over a calculated field of the same name. Calculated fields are numbered
    // after all the columns.
    if (i >= 0)
        return i;
    for (int k = 0, n = calculatedCount(); k < n; ++k)
        if (calculated(k).name.compare(name, Qt::CaseInsensitive) == 0)
            return m_layout.columnCount() + k;
    return -1;
}

QString Dataset::fieldName(int field) const {
    if (field < m_layout.columnCount())
        return m_layout.column(field).name;
    return calculated(field - m_layout.columnCount()).name;
}

const ColumnInfo *Dataset::column(int field) const {
    return field >= 0 && field < m_layout.columnCount() ? &m_layout.column(field) : nullptr;
}

const char *Dataset::currentRecord(int row) const {
    // The current row being edited shows its unsaved values.
    if (row == m_current && isEditing())
        return m_entry.data();
    return record(row);
}

QVariant Dataset::valueAt(int row, int field) const {
    if (row < 0 || row >= m_rowCount || field < 0)
        return {};
    if (field >= m_layout.columnCount()) {
        const int k = field - m_layout.columnCount();
        // A calculated field is computed again on every call.
        return k < calculatedCount() ? calculated(k).calculation(*this, row) : QVariant();
    }
    return m_layout.read(currentRecord(row), field);
}

QVariant Dataset::valueAt(int row, const QString &name) const {
    const int f = fieldIndex(name);
    // On a closed dataset, an unknown name yields a null value instead of an error.
    if (f < 0 && isOpen())
        throw DbError(QStringLiteral("Champ '%1' introuvable dans %2.").arg(name, m_name));
    return valueAt(row, f);
}

QByteArray Dataset::bytes(const QString &name) const {
    const int f = m_layout.indexOf(name);
    if (f < 0 || m_current < 0)
        return {};
    return m_layout.readBytes(currentRecord(m_current), f);
}

QVariant Dataset::bytesAt(int row, int field) const {
    if (row < 0 || row >= m_rowCount || field < 0 || field >= m_layout.columnCount())
        return {};
    const char *record = currentRecord(row);
    if (m_layout.isNull(record, field))
        return {};
    return m_layout.readBytes(record, field);
}

void Dataset::setValue(const QString &name, const QVariant &value) {
    if (!isEditing())
        throw DbError(QStringLiteral("L'ensemble de données %1 n'est pas en mode saisie.").arg(m_name));
    const int f = m_layout.indexOf(name);
    if (f < 0) {
        if (fieldIndex(name) >= 0)
            throw DbError(QStringLiteral("Le champ '%1' est calculé et ne peut pas être modifié.").arg(name));
        throw DbError(QStringLiteral("Champ '%1' introuvable dans %2.").arg(name, m_name));
    }
    // An empty text is stored as null, so checkRequired sees it as missing.
    const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    m_layout.write(m_entry.data(), f, emptyText ? QVariant() : value);
    emit rowChanged(m_current);
}

void Dataset::runHooks(const std::vector<Hook> &hooks) {
    for (const auto &hook : hooks)
        hook(*this);
}

void Dataset::runHooks(const std::vector<OwnedHook> &hooks) {
    // By index, each hook copied before it runs: a hook may close the window that owns others, and so
    // remove them meanwhile; a removed hook is never run.
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        const Hook hook = hooks[i].hook;
        hook(*this);
    }
}

void Dataset::addHook(std::vector<OwnedHook> &hooks, Hook &hook, const QObject *owner) {
    // The caller's hook is moved into the list.
    hooks.push_back({std::move(hook), owner});
    if (owner)
        connect(owner, &QObject::destroyed, this, [this, owner] { removeHooksOf(owner); });
}

void Dataset::removeHooksOf(const QObject *owner) {
    // The owner's hooks are removed from all five lists.
    for (std::vector<OwnedHook> *hooks :
         {&m_onNewRow, &m_beforePost, &m_afterPost, &m_afterDelete, &m_beforeMove})
        std::erase_if(*hooks, [owner](const OwnedHook &h) { return h.owner == owner; });
}

int Dataset::hookCount() const {
    return static_cast<int>(m_onNewRow.size() + m_beforePost.size() + m_afterPost.size() +
                            m_afterDelete.size() + m_beforeMove.size());
}

void Dataset::runRules(std::vector<Hook> TableRules::*tableHooks, const std::vector<OwnedHook> &ownHooks) {
    // Table rules run before this dataset's own hooks.
    if (const TableRules *rules = tableRules())
        runHooks(rules->*tableHooks);
    runHooks(ownHooks);
}

void Dataset::afterWrite(bool TableRules::*commitRule, std::vector<Hook> TableRules::*tableHooks,
                         const std::vector<OwnedHook> &ownHooks) {
    // The write is recorded first. The commit then happens only if the table's rule asks for it
    // and the transaction does not defer commits, and it comes before the after-hooks.
    m_transaction.noteWrite(this);
    const TableRules *rules = tableRules();
    if (rules && rules->*commitRule && !m_transaction.commitsDeferred())
        m_transaction.commitRetaining();
    runRules(tableHooks, ownHooks);
}

void Dataset::append() {
    if (!isOpen())
        throw DbError(
            QStringLiteral("Opération impossible : l'ensemble de données %1 est fermé.").arg(m_name));
    // As in moveTo, the beforeMove hooks run and a pending edit is posted before the cursor leaves
    // its row.
    runHooks(m_beforeMove);
    if (isEditing())
        post();
    // The new row goes after every row of the statement, never between rows still to come.
    fetchRest();
    emit rowAboutToBeInserted(m_rowCount);
    m_rows.resize(static_cast<std::size_t>(m_rowCount + 1) * m_stride);
    // The new record starts cleared. The stored copy stays blank until post copies m_entry over
    // it.
    m_layout.clear(record(m_rowCount));
    ++m_rowCount;
    m_current = m_rowCount - 1;
    m_entry.assign(record(m_current), record(m_current) + m_stride);
    setState(State::Insert);
    m_transaction.noteWrite(this);
    emit rowInserted(m_current);
    emit currentChanged(m_current);
    try {
        // If a new-row rule fails, cancel removes the half-made row before the error goes on.
        runRules(&TableRules::newRow, m_onNewRow);
    } catch (...) {
        cancel();
        throw;
    }
}

void Dataset::edit() {
    if (isEditing())
        return;
    if (!isOpen() || m_current < 0)
        throw DbError(
            QStringLiteral("Opération impossible : l'ensemble de données %1 est vide.").arg(m_name));
    // Editing works on a copy, so cancel only has to drop it.
    m_entry.assign(record(m_current), record(m_current) + m_stride);
    setState(State::Edit);
    m_transaction.noteWrite(this);
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    m_entry.clear();
    setState(State::Browse);
    // An inserted row was never written to the database, so cancelling removes it from the array.
    // An edit leaves the stored record untouched, so views only need a repaint.
    if (inserting) {
        removeRecord(m_current);
    } else {
        emit rowChanged(m_current);
    }
}

void Dataset::removeRecord(int row) {
    emit rowAboutToBeRemoved(row);
    auto begin = m_rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * m_stride);
    m_rows.erase(begin, begin + static_cast<std::ptrdiff_t>(m_stride));
    --m_rowCount;
    // Removing the last of 3 rows moves the cursor to row 1; removing the only row leaves -1.
    if (m_current >= m_rowCount)
        m_current = m_rowCount - 1;
    emit rowRemoved(row);
    emit currentChanged(m_current);
}

void Dataset::setWriteKey(const QString &table, const QStringList &keyColumns) {
    m_table = table;
    // A new table means new rules and new write statements, built again on the next write.
    m_rules = nullptr;
    m_key = keyColumns;
    m_insert.reset();
    m_update.reset();
    m_delete.reset();
    m_writeColumns.clear();
}

void Dataset::ensureWriteStatements() {
    if (!isWritable())
        throw DbError(QStringLiteral("L'ensemble de données %1 est en lecture seule.").arg(m_name));
    if (m_insert)
        return;
    m_writeColumns.clear();
    m_keyColumns.clear();
    QStringList names;
    for (int i = 0; i < m_layout.columnCount(); ++i) {
        const ColumnInfo &c = m_layout.column(i);
        // Only columns whose origin lies in the write table are written; joined or computed
        // columns are left out.
        if (c.relation.compare(m_table, Qt::CaseInsensitive) == 0 && !c.origin.isEmpty()) {
            m_writeColumns.push_back(i);
            names << c.origin;
        }
    }
    QStringList where;
    // A key column missing from the SELECT makes every write fail, since the row could not be
    // found.
    for (const QString &k : m_key) {
        const int i = m_layout.indexOf(k);
        if (i < 0)
            throw DbError(QStringLiteral("La clé %1 de %2 est absente de la requête.").arg(k, m_name));
        m_keyColumns.push_back(i);
        // A key column of the recap table may be empty: an empty value must still find its row.
        where << k + QStringLiteral(" is not distinct from ?");
    }
    QStringList marks, sets;
    for (const QString &n : names) {
        marks << QStringLiteral("?");
        sets << n + QStringLiteral("=?");
    }
    const QString whereText = where.join(QStringLiteral(" and "));
    auto insert = std::make_unique<FbStatement>(m_transaction);
    // For table T with key ID and columns ID and NAME: "insert into T (ID,NAME) values (?,?)" and
    // "update T set ID=?,NAME=? where ID is not distinct from ?". The update binds the set values
    // first, then the key values.
    insert->prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(m_table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    auto update = std::make_unique<FbStatement>(m_transaction);
    update->prepare(
        QStringLiteral("update %1 set %2 where %3").arg(m_table, sets.join(QLatin1Char(',')), whereText));
    auto remove = std::make_unique<FbStatement>(m_transaction);
    remove->prepare(QStringLiteral("delete from %1 where %2").arg(m_table, whereText));
    m_insert = std::move(insert);
    m_update = std::move(update);
    m_delete = std::move(remove);
}

void Dataset::bindKey(FbStatement &statement, int firstIndex, const char *oldRecord) {
    // The key comes from the record as read, so a key changed in the edit still finds the old row.
    for (std::size_t k = 0; k < m_keyColumns.size(); ++k)
        statement.setParameter(firstIndex + static_cast<int>(k), m_layout.read(oldRecord, m_keyColumns[k]));
}

QVariantList Dataset::valuesOf(const char *record, const QStringList &columns) const {
    QVariantList values;
    for (const QString &c : columns) {
        const int i = m_layout.indexOf(c);
        if (i < 0)
            throw DbError(QStringLiteral("La colonne %1 de %2 est absente de la requête : ses tables "
                                         "dépendantes ne peuvent pas la suivre.")
                              .arg(c, m_name));
        values << m_layout.read(record, i);
    }
    return values;
}

void Dataset::executeCarried(FbStatement &statement, const char *oldRecord, const char *newRecord) {
    const TableRules *rules = tableRules();
    if (!rules || rules->dependents.empty() || !m_ruleBook) {
        statement.execute();
        return;
    }
    // Only the columns of the first dependent entry decide whether the key changed.
    const QStringList &columns = rules->dependents.front().columns;
    const QVariantList from = valuesOf(oldRecord, columns);
    const QVariantList to = newRecord ? valuesOf(newRecord, columns) : QVariantList();
    // An update that leaves these values as they were carries nothing.
    if (newRecord && from == to) {
        statement.execute();
        return;
    }
    auto run = [this](const char *sql) {
        FbStatement s(m_transaction);
        s.prepare(QLatin1String(sql), false);
        s.execute();
    };
    run("savepoint CARRY_DEPENDENTS");
    try {
        // Rows already at the new key are cleared first. The statement, then the move or the
        // deletion of the dependents, runs inside the savepoint, so a failure undoes all of it
        // together.
        if (newRecord)
            clearOrphansAt(m_transaction, *m_ruleBook, m_table, columns, to);
        statement.execute();
        if (newRecord)
            moveDependents(m_transaction, *m_ruleBook, m_table, columns, from, to);
        else
            deleteDependents(m_transaction, *m_ruleBook, m_table, columns, from);
    } catch (...) {
        try {
            // A failed rollback is ignored, so the error that caused it is the one rethrown.
            run("rollback to savepoint CARRY_DEPENDENTS");
        } catch (const DbError &) {
        }
        throw;
    }
    // "only" releases this savepoint alone, not any set after it.
    run("release savepoint CARRY_DEPENDENTS only");
}

void Dataset::checkRequired() const {
    // Only the written columns, read from the pending entry, are checked.
    for (int i : m_writeColumns) {
        const ColumnInfo &c = m_layout.column(i);
        // Blanks alone are no value: padding turns an empty text into blanks, which must not pass as filled.
        if (!c.nullable && (m_layout.isNull(m_entry.data(), i) ||
                            (c.isText() && m_layout.read(m_entry.data(), i).toString().trimmed().isEmpty())))
            throw DbError(QStringLiteral("Le champ '%1' doit avoir une valeur.").arg(c.name));
    }
}

void Dataset::post() {
    if (!isEditing())
        return;
    // The beforePost hooks run first, so they can fill values before the checks.
    runRules(&TableRules::beforePost, m_beforePost);
    ensureWriteStatements();
    checkControlCharacters(m_layout, m_entry.data(), m_writeColumns, m_key);
    checkRequired();
    // The update binds the written columns first, then the key from the stored record at the next
    // indices.
    FbStatement &statement = m_state == State::Insert ? *m_insert : *m_update;
    int p = 0;
    for (int i : m_writeColumns)
        statement.setParameter(p++, m_layout.read(m_entry.data(), i));
    if (m_state == State::Edit) {
        bindKey(statement, p, record(m_current));
        executeCarried(statement, record(m_current), m_entry.data());
    } else {
        statement.execute();
    }
    // A failure here, or any throw above, leaves the dataset editing with m_entry intact, so the
    // user can correct the row and post again.
    if (m_state == State::Edit && statement.affectedRows() == 0) {
        // Deleted or re-keyed by another workstation since it was read: saying "saved" would lose the
        // change without a word.
        throw DbError(QStringLiteral("L'enregistrement n'existe plus dans la table %1 (supprimé ou modifié "
                                     "depuis sa lecture) : la modification n'a pas été enregistrée.")
                          .arg(m_table));
    }
    // Only once the database has accepted the row does the stored record take the new values.
    std::memcpy(record(m_current), m_entry.data(), m_stride);
    m_entry.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
    afterWrite(&TableRules::commitAfterPost, &TableRules::afterPost, m_afterPost);
}

void Dataset::remove() {
    // A row not yet inserted is only dropped, with no delete sent.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (!isOpen() || m_current < 0)
        throw DbError(
            QStringLiteral("Opération impossible : l'ensemble de données %1 est vide.").arg(m_name));
    ensureWriteStatements();
    bindKey(*m_delete, 0, record(m_current));
    executeCarried(*m_delete, record(m_current), nullptr);
    removeRecord(m_current);
    afterWrite(&TableRules::commitAfterDelete, &TableRules::afterDelete, m_afterDelete);
}

void Dataset::addCalculatedField(const QString &name, Calculation calculation) {
    m_calculated.push_back({name, std::move(calculation)});
}

void Dataset::setDisplayFormat(const QString &field, const QString &format) {
    // Field names are upper-cased, so lookups by any case find the format.
    m_formats.insert(field.toUpper(), format);
}
