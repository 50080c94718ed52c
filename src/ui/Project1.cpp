// The program entry: the application object, the main form and the message loop.
#include "toolkit/qt/Application.h"
#include "toolkit/qt/DisplayCheck.h"
#include "platform/stream/FileSizeLimitSignal.h"
#include "ui/StartOptions.h"
#include "platform/stream/TemporaryFileSignals.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

using namespace quarnet;

int main(int argc, char* argv[])
{
    const TStartOptions options = ReadStartOptions(argc, argv);
    // A block written past the file-size limit then fails with an error box instead of
    // ending the program.
    IgnoreFileSizeLimitSignal();
    // Ctrl-C or a logout while a block is written leaves no temporary file behind.
    RemoveTemporaryFilesOnSignals();
    TDisplayCheck displayCheck("quarnet", "quarnet-cli");
    // The command line is ours alone: Qt takes its settings from the environment.
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    displayCheck.Passed();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quarnet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quarnet/quarnet.png")));

    TApplication application;
    Application->SetTitle(QStringLiteral("Quarnet"));
    Application->CreateForm(Form1);
    if (options.FileName)
        Form1->Post([fileName = *options.FileName] { Form1->OpenFile(fileName); });
    return Application->Run();
}
