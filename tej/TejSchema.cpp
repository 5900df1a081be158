#include "tej/TejSchema.h"

#include "data/TDatadeclaration.h"

bool tejSchemaPresent(TDatadeclaration &dm) {
    auto q = dm.newQuery(QStringLiteral("tejSchema"));
    q->setSql(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('TEJTIERS', "
                             "'TEJTYPEOPERATION', 'TEJLIGNE', 'TEJCERTIFICAT')"));
    q->open();
    return q->valueAt(0, 0).toInt() == 4;
}

QString tejSchemaMissingMessage() {
    return QStringLiteral("La base ne contient pas encore les tables des certificats électroniques (TEJ) : "
                          "lancez « talvane-cli upgrade-db » pour les ajouter sans toucher aux données.");
}
