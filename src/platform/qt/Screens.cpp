/*
 * Asks for the active window first; Qt gives null when another program has the focus.
 */
#include "Screens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QScreen* ActiveScreen()
{
    if (const QWidget* active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}
