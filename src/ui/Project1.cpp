// The program entry: the application object, the main form and the message loop.
#include "Application.h"
#include "FileSizeLimitSignal.h"
#include "Unit1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // A block written past the file-size limit then fails with an error box instead of
    // ending the program.
    IgnoreFileSizeLimitSignal();
    QApplication qtApplication(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("quarnet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quarnet/quarnet.png")));

    TApplication application;
    Application->SetTitle(QStringLiteral("Quarnet"));
    Application->CreateForm(Form1);
    return Application->Run();
}
