#pragma once

#include <QString>

// A system error (an errno value) as a short French phrase ("le fichier n'existe pas"): the system's own
// text is English, and the user is told in French what is wrong.
QString systemErrorText(int error);
