/*
 * Sets SIGXFSZ to ignored for the whole process, a setting that programs it executes inherit.
 */
#include "platform/stream/FileSizeLimitSignal.h"

#include <csignal>

namespace quarnet {

void IgnoreFileSizeLimitSignal()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace quarnet
