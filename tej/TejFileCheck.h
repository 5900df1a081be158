#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks a certificates file as the platform does: against the administration's schema (libxml2), and its
// content: each operation's TTC = HT + TVA, MontantRS = TTC x TauxRS / 100 rounded to the millime, the net
// = TTC - RS - additional taxes, each certificate's totals equal to the sums of its operations (additional
// taxes code by code), payment dates within the file's month, references present and used once. With
// `fileName` (the name without its folder) the name must also be that of the declarant, month and acte
// within. The file is read once as a stream, the schema validated and the arithmetic checked on the way:
// memory holds one certificate and a few bytes per reference, whatever the size of the file. When the
// schema refuses the file, only the schema's messages are given; when the file is not well-formed XML, only
// the parser's.

struct TejFileCheck {
    QStringList problems; // French, in file order; past the first thousand, a last line counts the others
    qint64 count = 0;     // every problem found
};

// The file at `path`.
TejFileCheck checkTejFileAt(const QString &path, const QString &fileName = {});
// The file's bytes; returns its problems, empty when the file is right.
QStringList checkTejFile(const QByteArray &xml, const QString &fileName = {});
