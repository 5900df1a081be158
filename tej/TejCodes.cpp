/*
 * Reads the administration's schema files, which are built into the program as resources, and
 * takes from them the operation codes and country codes the checks accept. The parsed list and
 * sets are held in function-local statics: each is built on its first call and reused for the rest
 * of the run. If building one throws, the static stays unset and the next call tries again.
 * tejSchemaFolder writes the same resources out to a temporary folder, kept for the run, for code
 * that needs them as files.
 */
#include "tej/TejCodes.h"

#include "tej/TejError.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <memory>

namespace {

// The files tejSchemaFolder writes out, each read back through tejSchemaFile.
const char *const kSchemaFiles[] = {"TEJDeclarationRS.xsd", "TEJISOPaysDevises.xsd",
                                    "TEJRSCodesOperations_v1.0.xsd"};

// The enumeration of one simple type of a schema file, with the documentation of each value.
std::vector<TejOperationCode> enumeration(const QString &file, const QString &typeName) {
    // name() is the local name, so a prefix such as xs: on the schema's elements does not matter.
    // A documentation element fills the description of the last value met, and inType is
    // recomputed at each simpleType start, so values of other types are left out.
    std::vector<TejOperationCode> values;
    QXmlStreamReader xml(tejSchemaFile(file));
    bool inType = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("simpleType"))
            inType = xml.attributes().value(QLatin1String("name")) == typeName;
        else if (inType && xml.isStartElement() && xml.name() == QLatin1String("enumeration"))
            values.push_back({xml.attributes().value(QLatin1String("value")).toString(), {}});
        else if (inType && xml.isStartElement() && xml.name() == QLatin1String("documentation") &&
                 !values.empty())
            values.back().description = xml.readElementText().simplified();
        else if (xml.isEndElement() && xml.name() == QLatin1String("simpleType"))
            inType = false;
    }
    return values;
}

} // namespace

QByteArray tejSchemaFile(const QString &name) {
    QFile f(QStringLiteral(":/tej/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw TejError(QStringLiteral("Le schéma TEJ %1 manque au programme.").arg(name));
    return f.readAll();
}

QString tejSchemaFolder() {
    // Assigned only once all three files are written. On a throw, the partial folder goes with
    // made, since QTemporaryDir removes its folder by default, and the next call starts again.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        auto made = std::make_unique<QTemporaryDir>();
        if (!made->isValid())
            throw TejError(QStringLiteral("Impossible de créer un dossier temporaire pour le schéma TEJ."));
        for (const char *name : kSchemaFiles) {
            QFile out(QDir(made->path()).filePath(QLatin1String(name)));
            if (!out.open(QIODevice::WriteOnly) || out.write(tejSchemaFile(QLatin1String(name))) < 0)
                throw TejError(
                    QStringLiteral("Impossible d'écrire le schéma TEJ dans %1.").arg(made->path()));
        }
        folder = std::move(made);
    }
    return folder->path();
}

const std::vector<TejOperationCode> &tejOperationCodes() {
    static const std::vector<TejOperationCode> codes =
        enumeration(QStringLiteral("TEJRSCodesOperations_v1.0.xsd"), QStringLiteral("TypeCodesOperations"));
    return codes;
}

bool isTejOperationCode(const QString &code) {
    static const QSet<QString> codes = [] {
        QSet<QString> s;
        for (const TejOperationCode &c : tejOperationCodes())
            s.insert(c.code);
        return s;
    }();
    return codes.contains(code);
}

bool isTejCountry(const QString &code) {
    static const QSet<QString> countries = [] {
        QSet<QString> s;
        for (const TejOperationCode &c :
             enumeration(QStringLiteral("TEJISOPaysDevises.xsd"), QStringLiteral("TypeCodesPays")))
            s.insert(c.code);
        return s;
    }();
    return countries.contains(code);
}
