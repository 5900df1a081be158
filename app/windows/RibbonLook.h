#pragma once

#include <QIcon>
#include <QString>

struct MainCommand;

// How a ribbon button looks: an icon of the desktop's free icon theme (Breeze, packaged by Debian) and a
// tooltip with the command's full caption, so that "1" reads as the button of Annex I.
QIcon ribbonIcon(const MainCommand &command);
QString ribbonToolTip(const MainCommand &command);
