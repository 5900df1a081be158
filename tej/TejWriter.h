#pragma once

#include "tej/TejCertificate.h"

#include <QByteArray>

// The XML of a certificates file, elements in the schema's order, UTF-8.
QByteArray tejFileXml(const TejFileContent &file);
// A digest of one certificate as the file writes it: a certificate whose digest differs from the one
// recorded when it was sent has changed since.
QString tejCertificateDigest(const TejCertificate &certificate);
// The withholding of an operation: round(ttc x rate / 100) in millimes, a half going away from zero, the
// rate in hundredths of a percent. The file and its checker compute it the same way.
qint64 tejWithheld(qint64 ttcMillimes, qint64 rateHundredths);
// Hundredths as the schema's decimals: 1500 -> "15", 150 -> "1.50".
QString tejRate(qint64 hundredths);
