#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The lists of the administration's schema, read from the built-in schema files themselves so that a new
// edition of the list is a change of file only.
struct TejOperationCode {
    QString code;        // "RS2_000001"
    QString description; // the schema's own text
};
const std::vector<TejOperationCode> &tejOperationCodes();
bool isTejOperationCode(const QString &code);
// ISO 3166 two-letter codes the platform accepts (Tunisia is not one).
bool isTejCountry(const QString &code);

// The folder holding the three schema files, written out of the program once per run.
QString tejSchemaFolder();
// The built-in text of one schema file ("TEJDeclarationRS.xsd", ...).
QByteArray tejSchemaFile(const QString &name);
