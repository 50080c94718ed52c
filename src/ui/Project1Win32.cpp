// The program entry on Windows: the application object, the main form and the message loop.
#include "platform/stream/win32/WideNames.h"
#include "ui/StartOptions.h"
#include "ui/Unit1.h"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

using namespace quarnet;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The command line as the streams take file names: UTF-8, so any name reaches its file.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    if (wide)
        LocalFree(wide);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const TStartOptions options = ReadStartOptions(static_cast<int>(argv.size()), argv.data());

    TApplication application;
    Application->SetTitle(DesignText("Quarnet"));
    Application->CreateForm(Form1);
    if (options.FileName)
        Form1->Post([fileName = *options.FileName] { Form1->OpenFile(fileName); });
    return Application->Run();
}
