/*
 * Serves the window at intervals during a walk, and looks for a cancel only after serving, when
 * pending input has been handled.
 */
#include "toolkit/WalkProgress.h"

#include "toolkit/Abort.h"

namespace quarnet {

void TWalkPacing::Check()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    if (now - lastServed_ < ServeEvery)
        return;
    lastServed_ = now;
    if (!BoxIsUp() && now >= ShowAfter)
        ShowBox();
    Serve();
    if (Cancelled())
        throw EAbort();
}

} // namespace quarnet
