/*
 * Turns a libxml2 error, raised either while parsing a file or while validating it against the
 * schema, into one French sentence prefixed by its line. subjectOf first gathers what the error is
 * about from the error's node and from the names its English message quotes: element, attribute,
 * value, expected elements and type. tejXmlErrorText then uses parserText for well-formedness
 * errors or schemaText for schema errors. Each maps known libxml codes to a sentence and falls
 * back to one that quotes the numeric code.
 */
#include "tej/TejXmlErrorText.h"

#include <QRegularExpression>
#include <libxml/tree.h>

namespace {

// What an error is about, found in its node or in the names and values its text quotes.
struct Subject {
    // Each field stays empty when neither the node nor the message gives it.
    QString element, attribute, value, expected, type;
};

// Returns the first capture group of the first match, or an empty text when the pattern does not
// match. The expression is compiled on each call.
QString captured(const QString &text, const QString &pattern) {
    const QRegularExpression re(pattern);
    return re.match(text).captured(1);
}

Subject subjectOf(const xmlError &error) {
    const QString text = QString::fromUtf8(error.message ? error.message : "");
    Subject s;
    s.element = captured(text, QStringLiteral("Element '([^']+)'"));
    // For schema errors on an element node, the node's name replaces the one quoted in the
    // message.
    if (error.domain == XML_FROM_SCHEMASV && error.node) {
        const auto *node = static_cast<const xmlNode *>(error.node);
        if (node->type == XML_ELEMENT_NODE && node->name)
            s.element = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
    }
    // Strips a namespace written as {uri}name; for example, "{urn:x}Identifiant" becomes
    // "Identifiant".
    const qsizetype colon = s.element.lastIndexOf(QLatin1Char('}')); // {namespace}name
    if (colon >= 0)
        s.element = s.element.mid(colon + 1);
    s.attribute = captured(text, QStringLiteral("attribute '([^']+)'"));
    // Finds the quoted value in messages such as "The value 'abc' is not ..." or "'abc' is not a
    // valid value". When there is none, any "The value '...'" quote is used.
    s.value = captured(text, QStringLiteral("(?:The value |value of )?'([^']*)' is not"));
    if (s.value.isEmpty())
        s.value = captured(text, QStringLiteral("The value '([^']*)'"));
    // Turns "Expected is ( A, B )" or "Expected is one of ( A, B )" into "A, B".
    s.expected = captured(text, QStringLiteral("Expected is (?:one of )?\\( ([^)]*) \\)"));
    // "atomic type 'xs:integer'" gives "integer", with or without the xs: prefix.
    s.type = captured(text, QStringLiteral("atomic type '(?:xs:)?([^']+)'"));
    // For parser errors whose message names no element, libxml's first extra string stands in.
    // parserText quotes it as the element, the entity, the attribute or the prefix, depending on
    // the code.
    if (error.domain != XML_FROM_SCHEMASV && s.element.isEmpty() && error.str1)
        s.element = QString::fromUtf8(error.str1);
    return s;
}

// French phrases for the XML Schema built-in types the messages may name. Any other type gives an
// empty text, and schemaText then uses a sentence without the type.
QString typeName(const QString &type) {
    static const std::pair<const char *, const char *> names[] = {
        {"integer", "un nombre entier"},
        {"decimal", "un nombre décimal"},
        {"date", "une date"},
        {"string", "un texte"},
        {"int", "un nombre entier"},
        {"long", "un nombre entier"},
        {"nonNegativeInteger", "un nombre entier positif"},
    };
    for (const auto &[n, text] : names)
        if (type == QLatin1String(n))
            return QString::fromUtf8(text);
    return {};
}

// Each sentence completes "Ligne N : ". Codes the user would fix the same way share one sentence,
// and any other code is quoted by number.
QString parserText(int code, const Subject &s) {
    switch (code) {
    case XML_ERR_DOCUMENT_EMPTY: return QStringLiteral("le fichier est vide.");
    case XML_ERR_DOCUMENT_END: return QStringLiteral("du contenu suit la fin du document.");
    case XML_ERR_TAG_NAME_MISMATCH:
        return QStringLiteral("la balise fermante ne correspond pas à la balise ouvrante « %1 ».")
            .arg(s.element);
    case XML_ERR_TAG_NOT_FINISHED: return QStringLiteral("l'élément « %1 » n'est pas fermé.").arg(s.element);
    case XML_ERR_GT_REQUIRED: return QStringLiteral("« > » manque à la fin d'une balise.");
    case XML_ERR_LTSLASH_REQUIRED: return QStringLiteral("« </ » manque à une balise fermante.");
    case XML_ERR_NAME_REQUIRED: return QStringLiteral("un nom d'élément est attendu.");
    case XML_ERR_EQUAL_REQUIRED: return QStringLiteral("« = » manque après le nom d'un attribut.");
    case XML_ERR_SPACE_REQUIRED: return QStringLiteral("une espace est attendue.");
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF: return QStringLiteral("un caractère interdit en XML.");
    case XML_ERR_INVALID_ENCODING:
        return QStringLiteral("le texte n'est pas dans l'encodage annoncé (UTF-8 attendu).");
    case XML_ERR_UNSUPPORTED_ENCODING: return QStringLiteral("l'encodage annoncé n'est pas connu.");
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY: return QStringLiteral("l'entité « %1 » n'existe pas.").arg(s.element);
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return QStringLiteral("« ; » manque à la fin d'une entité (écrivez « &amp; » pour « & »).");
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        return QStringLiteral("la valeur d'un attribut n'est pas écrite entre guillemets.");
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return QStringLiteral("l'attribut « %1 » est écrit deux fois.").arg(s.element);
    case XML_ERR_LT_IN_ATTRIBUTE: return QStringLiteral("« < » dans la valeur d'un attribut.");
    case XML_ERR_RESERVED_XML_NAME:
        return QStringLiteral("la déclaration XML (<?xml ...?>) n'est pas au tout début du fichier.");
    case XML_ERR_XMLDECL_NOT_STARTED:
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_VERSION_MISSING: return QStringLiteral("la déclaration XML (<?xml ...?>) est incomplète.");
    case XML_ERR_COMMENT_NOT_FINISHED:
    case XML_ERR_HYPHEN_IN_COMMENT: return QStringLiteral("un commentaire est mal fermé.");
    case XML_ERR_CDATA_NOT_FINISHED: return QStringLiteral("une section CDATA n'est pas fermée.");
    case XML_ERR_MISPLACED_CDATA_END: return QStringLiteral("« ]]> » hors d'une section CDATA.");
    case XML_ERR_PI_NOT_FINISHED:
    case XML_ERR_PI_NOT_STARTED: return QStringLiteral("une instruction <? ... ?> est mal écrite.");
    case XML_ERR_DOCTYPE_NOT_FINISHED: return QStringLiteral("la déclaration DOCTYPE est mal écrite.");
    case XML_ERR_LT_REQUIRED:
    case XML_ERR_EXTRA_CONTENT: return QStringLiteral("le contenu n'est pas un document XML.");
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
        return QStringLiteral("le préfixe d'espace de noms « %1 » n'est pas déclaré.").arg(s.element);
    case XML_ERR_NO_MEMORY: return QStringLiteral("la mémoire manque pour lire le fichier.");
    default: break;
    }
    return QStringLiteral("le fichier n'est pas un XML bien formé (erreur %1 de l'analyseur XML).").arg(code);
}

QString schemaText(int code, const Subject &s) {
    // Built once for the cases that quote the value, e.g. "la valeur « 12 »". Errors about an
    // element's child sequence are handled by tejXmlErrorText and never reach this switch.
    const QString value = QStringLiteral("la valeur « %1 »").arg(s.value);
    switch (code) {
    case XML_SCHEMAV_CVC_ELT_1:
        return QStringLiteral("cet élément n'est pas celui que le schéma attend en tête du fichier.");
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3:
    case XML_SCHEMAV_CVC_TYPE_3_1_1:
    case XML_SCHEMAV_CVC_TYPE_3_1_2:
    case XML_SCHEMAV_CVC_ATTRIBUTE_3: {
        const QString type = typeName(s.type);
        return type.isEmpty() ? QStringLiteral("%1 n'est pas du type attendu.").arg(value)
                              : QStringLiteral("%1 n'est pas %2.").arg(value, type);
    }
    case XML_SCHEMAV_CVC_PATTERN_VALID: return QStringLiteral("%1 n'a pas la forme attendue.").arg(value);
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
        return QStringLiteral("%1 n'est pas l'une des valeurs admises.").arg(value);
    case XML_SCHEMAV_CVC_LENGTH_VALID:
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID: return QStringLiteral("%1 n'a pas la longueur admise.").arg(value);
    case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
        return QStringLiteral("%1 est hors des bornes admises.").arg(value);
    case XML_SCHEMAV_CVC_TOTALDIGITS_VALID: return QStringLiteral("%1 a trop de chiffres.").arg(value);
    case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID: return QStringLiteral("%1 a trop de décimales.").arg(value);
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3:
        return QStringLiteral("cet élément ne peut pas contenir de texte.");
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2: return QStringLiteral("cet attribut n'est pas admis ici.");
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_4: return QStringLiteral("un attribut obligatoire manque.");
    case XML_SCHEMAV_DOCUMENT_ELEMENT_MISSING: return QStringLiteral("le document n'a pas d'élément.");
    default: break;
    }
    return QStringLiteral("l'élément ne respecte pas le schéma TEJ (règle %1).").arg(code);
}

} // namespace

QString tejXmlErrorText(const xmlError &error) {
    const Subject s = subjectOf(error);
    const QString text = QString::fromUtf8(error.message ? error.message : "");
    // Every message starts with the line libxml reports. The element and attribute are added only
    // for schema errors.
    QString where = QStringLiteral("Ligne %1").arg(error.line);
    QString sentence;
    if (error.domain == XML_FROM_SCHEMASV) {
        if (!s.element.isEmpty())
            where += QStringLiteral(", élément « %1 »").arg(s.element);
        if (!s.attribute.isEmpty())
            where += QStringLiteral(", attribut « %1 »").arg(s.attribute);
        const QString expected =
            s.expected.isEmpty() ? QString() : QStringLiteral(" (attendu : %1)").arg(s.expected);
        // Both codes cover a wrong child sequence. The English message tells a missing child from
        // an unexpected one, and the expected names, when quoted, follow in parentheses, e.g.
        // "Ligne 40, élément « Certificat » : il manque un élément (attendu : DatePayement)."
        if (error.code == XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4 || error.code == XML_SCHEMAV_ELEMENT_CONTENT)
            sentence = text.contains(QLatin1String("Missing child element"))
                           ? QStringLiteral("il manque un élément%1.").arg(expected)
                           : QStringLiteral("cet élément n'est pas attendu à cette place%1.").arg(expected);
        else
            sentence = schemaText(error.code, s);
    } else {
        sentence = parserText(error.code, s);
    }
    return QStringLiteral("%1 : %2").arg(where, sentence);
}
