#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, calendars, print preview, the buttons of message boxes) in French, from the
// translations the system installs with Qt. False when they cannot be found: Qt's texts then stay English.
bool installFrenchTranslations(QCoreApplication &app);
