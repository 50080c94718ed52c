/*
 * Asks the system about a standard stream through its descriptor: isatty tells whether it is a
 * terminal, and the TIOCGWINSZ request gives its width.
 */
#include "platform/terminal/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace quarnet {

namespace {

int HandleOf(StandardStream stream)
{
    return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

bool IsTerminal(StandardStream stream)
{
    return ::isatty(HandleOf(stream)) == 1;
}

unsigned TerminalColumns(StandardStream stream)
{
    struct winsize size {};
    if (::ioctl(HandleOf(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

} // namespace quarnet
