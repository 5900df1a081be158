#pragma once

#include <QString>
#include <libxml/xmlerror.h>

// One of libxml2's errors (the parser's or the schema's) in French, with its line and the element it is
// about: "Ligne 12, élément « MontantHT » : la valeur « 12a » n'est pas un nombre entier." libxml2's own
// text is English and is never shown; only the names and values it quotes are taken from it.
QString tejXmlErrorText(const xmlError &error);
