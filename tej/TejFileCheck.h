#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks a certificates file as the platform does: against the administration's schema first (libxml2),
// then, when the schema holds, its content: each operation's TTC = HT + TVA, MontantRS = TTC x TauxRS / 100
// rounded to the millime, the net = TTC - RS - additional taxes, each certificate's totals equal to the
// sums of its operations (additional taxes code by code), payment dates within the file's month,
// references present and used once. With `fileName` (the name without its folder) the name must also be
// that of the declarant, month and acte within. Returns French messages, empty when the file is right.
QStringList checkTejFile(const QByteArray &xml, const QString &fileName = {});
