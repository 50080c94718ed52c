/*
 * Guards the construction of Qt's application object. The constructor ends the program if the
 * environment names no display, and otherwise installs a message handler that stores Qt's
 * messages. A fatal message meanwhile ends the program with one line; Passed restores the earlier
 * handler and replays what was stored. The state is at namespace scope because Qt's handler is a
 * plain function, so only one check can be live at a time.
 */
#include "toolkit/qt/DisplayCheck.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quarnet {

namespace {

struct THeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

std::string program;
std::string alternative;
QtMessageHandler previousHandler = nullptr;
std::vector<THeldMessage> heldMessages;
bool checking = false;

// A variable that is set but empty counts as not set.
bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

[[noreturn]] void EndWithoutDisplay(const std::string& reason)
{
    std::fprintf(stderr, "%s: %s; for the command line, use %s\n", program.c_str(), reason.c_str(), alternative.c_str());
    std::fflush(stderr);
    // Nothing to clean up: Qt is half-built, so its destructors must not run.
    std::_Exit(1);
}

// While the application object is being built, Qt's complaints about the display are held
// back; when it gives up on the platform, one line replaces them all.
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg && checking)
        EndWithoutDisplay("cannot open the graphical display");
    // The context is taken apart field by field because QMessageLogContext cannot be copied.
    heldMessages.push_back({type, context.file, context.line, context.function, context.category, text});
}

void Pass(const THeldMessage& message)
{
    const QMessageLogContext context(message.file, message.line, message.function, message.category);
    // Without an earlier handler to call, the message is formatted with Qt's message pattern and
    // printed to stderr.
    if (previousHandler)
        previousHandler(message.type, context, message.text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(message.type, context, message.text)));
}

} // namespace

TDisplayCheck::TDisplayCheck(std::string programName, std::string alternativeName)
{
    program = std::move(programName);
    alternative = std::move(alternativeName);
    if (!DisplayNamed())
        EndWithoutDisplay("no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)");
    checking = true;
    previousHandler = qInstallMessageHandler(HoldMessage);
}

TDisplayCheck::~TDisplayCheck()
{
    // Covers leaving the scope without calling Passed, so that held messages still come out.
    Passed();
}

void TDisplayCheck::Passed()
{
    // Makes a second call harmless, such as the destructor's after an explicit one.
    if (!checking)
        return;
    checking = false;
    // The earlier handler goes back before the replay, so a message raised during it is not held
    // again.
    qInstallMessageHandler(previousHandler);
    for (const THeldMessage& message : std::exchange(heldMessages, {}))
        Pass(message);
}

bool TDisplayCheck::DisplayNamed()
{
    return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

} // namespace quarnet
