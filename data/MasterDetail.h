#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class Dataset;

// A column of the master that selects the detail rows: its value goes into a parameter of the detail's
// SQL, and into a column of each new detail row (the master's column of that name when none is given).
struct MasterDetailKey {
    MasterDetailKey(const char *masterColumn, const char *detailParam, const char *detailColumn = nullptr)
        : masterColumn(QString::fromUtf8(masterColumn)), detailParam(QString::fromUtf8(detailParam)),
          detailColumn(QString::fromUtf8(detailColumn ? detailColumn : masterColumn)) {}

    QString masterColumn;
    QString detailParam;
    QString detailColumn;
};

// Keeps a detail dataset on the rows of its master's current row, as a header keeps its lines:
// - when the master's current row changes, or the master is read again, the detail is read again for it,
//   its parameters set from the master's key columns;
// - a master row that is not saved yet (being created), an empty or closed master: the detail is closed
//   and shows nothing; once that row is saved, its detail is read;
// - a new detail row takes the master's key columns;
// - a pending detail entry is saved before the master moves or appends; when that save is refused, the
//   master does not move and the data layer's error goes to the caller of the move, the entry kept.
class MasterDetailLink : public QObject {
    Q_OBJECT
public:
    MasterDetailLink(Dataset &master, Dataset &detail, QList<MasterDetailKey> keys,
                     QObject *parent = nullptr);

    Dataset &master() const { return m_master; }
    Dataset &detail() const { return m_detail; }

    // Reads the detail again for the master's current row, even when its key has not changed.
    void refresh();

private:
    void follow(bool force);
    QVariantList masterKey() const; // empty when the master has no saved current row

    Dataset &m_master;
    Dataset &m_detail;
    QList<MasterDetailKey> m_keys;
    QVariantList m_shownKey; // the key the detail was read for
    bool m_masterInserting = false;
};
