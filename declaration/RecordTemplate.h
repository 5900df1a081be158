#pragma once

#include "declaration/RecordFormats.h"

#include <QByteArrayView>
#include <vector>

// The bytes each position of a record of one layout may hold when none of its fields holds anything that
// the check of a folder reports: the layout's constants (the record type included), digits wherever a
// number stands, blanks in the fillers, and no control character anywhere. A record that matches needs no
// field-by-field look; one that does not is looked at field by field, which says what is wrong. The
// declarant code and the year are not compared here: they come from another file.
class RecordTemplate {
public:
    RecordTemplate(const RecordFormat &format, int annex);
    // Whether a record of the layout's width holds what the template allows, 16 bytes at a time.
    bool matches(QByteArrayView record) const;

private:
    int m_width;
    bool m_never = false; // a constant of the layout that does not fill its zone: no record matches
    // Position i holds a byte b with (b - m_low[i]) mod 256 <= m_span[i].
    std::vector<unsigned char> m_low, m_span;
};

// The whole numbers of zones of a record that matched its template, so digits only: `zones` give each
// zone's first position (from 0) and width; the numbers go to `numbers` in the same order. Sixteen digits
// at a time where the processor allows.
struct Zone {
    int first, width;
};
void readWholeNumbers(QByteArrayView record, const std::vector<Zone> &zones, qint64 *numbers);
