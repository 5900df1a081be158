#pragma once

#include "declaration/RecapSums.h"
#include "declaration/RecordFormats.h"

#include <QByteArrayView>

// Whether a zone of a record holds a whole number: digits only, at least one.
bool allDigits(QByteArrayView zone);

// An L record of an annex file read back as an annex row, for the recap sums: its fields found by the
// annex's layout. Columns the layout has no place for are not carried; an amount that is not all digits is
// unknown.
class AnnexRecordRow : public recap::AnnexRow {
public:
    explicit AnnexRecordRow(const RecordFormat &line) : m_format(line) {}
    // A record of the layout's width; it must outlive the reading of the row.
    void setRecord(QByteArrayView record) { m_record = record; }

    int columnIndex(const char *name) const override;
    QString columnName(int column) const override;
    std::optional<double> amount(int column) const override;
    std::optional<QByteArray> text(int column) const override;
    int ordre() const override;

private:
    const RecordFormat &m_format;
    QByteArrayView m_record;
};
