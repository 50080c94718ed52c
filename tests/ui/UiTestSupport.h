#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// Runs action on the first modal window that comes up from now on (a message box or a
// dialog shown with exec()), from inside its own event loop. The action must close it.
void WhenModalShows(std::function<void(QWidget*)> action);

// Waits up to a few seconds for a modal window to come up and go; true when one did.
bool ModalCameAndWent();

// The rectangle of pixels in area that differ from the colour at the area's top-left
// corner: where something was drawn on an even background.
QRect InkRect(const QImage& image, const QRect& area);

// Where test programs leave pictures of the window for people to look at.
QString PictureFolder();
