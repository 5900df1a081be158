/*
 * Checks with one query on the Firebird system tables whether the TEJ schema is installed, and
 * gives the message to show for a database where it is not.
 */
#include "tej/TejSchema.h"

#include "data/TDatadeclaration.h"

bool tejSchemaPresent(TDatadeclaration &dm) {
    auto q = dm.newQuery(QStringLiteral("tejSchema"));
    q->setSql(QStringLiteral(
        "select (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('TEJTIERS', "
        "'TEJTYPEOPERATION', 'TEJLIGNE', 'TEJCERTIFICAT', 'TEJFICHIER', 'TEJENVOI')) + (select count(*) "
        "from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'RTENUEALASOURCERECAP' and RDB$FIELD_NAME = "
        "'CLEPAIEMENT') + (select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
        "'TEJCERTIFICAT' and RDB$FIELD_NAME = 'DECLARANT') from RDB$DATABASE"));
    q->open();
    // The six tables plus the header's CLEPAIEMENT and the certificate's DECLARANT make 8; a
    // database that has only some of them counts less and reads as absent.
    return q->valueAt(0, 0).toInt() == 8;
}

QString tejSchemaMissingMessage() {
    return QStringLiteral("La base ne contient pas encore les tables des certificats électroniques (TEJ) : "
                          "lancez « talvane-cli upgrade-db » pour les ajouter sans toucher aux données.");
}
