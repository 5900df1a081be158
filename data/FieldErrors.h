#pragma once

#include "data/EditField.h"

#include <QList>
#include <QString>

// The data layer's message of a refused value or save, said with the captions of the fields the user sees
// rather than with the table's columns: a required column is named by its field's caption, and a key
// already used (Firebird's "violation of PRIMARY or UNIQUE KEY constraint ...") is said in French with the
// captions and values of the key. Any other message is returned as it is.
QString messageForFields(const QString &message, const QList<EditField> &fields);
