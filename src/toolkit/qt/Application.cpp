#include "toolkit/qt/Application.h"

#include "toolkit/qt/ComboBox.h"

#include <QApplication>
#include <QCoreApplication>

namespace quarnet {

TApplication* Application = nullptr;

TApplication::TApplication()
{
    Q_ASSERT(qApp);
    // Only the main form's closing ends the loop, not the last message box closing before it shows.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own search by typed keys in a dropped-down list starts a new prefix after the same
    // pause as the block list's.
    QApplication::setKeyboardInputInterval(static_cast<int>(TComboBox::NewPrefixAfterMs));
    Application = this;
}

TApplication::~TApplication()
{
    DestroyForms();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetTitle(const QString& title)
{
    title_ = title;
    // The application name (not the display name, which Qt would append to every window
    // caption) is what the desktop shows for the program, as in its window class.
    QCoreApplication::setApplicationName(title);
}

int TApplication::Run()
{
    if (MainForm())
        MainForm()->show();
    return QApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::exit(0);
}

} // namespace quarnet
