#include "toolkit/RunHandler.h"

#include "toolkit/Application.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/ErrorBoxText.h"

#include <cstdio>

namespace quarnet {

void RunHandler(const std::function<void()>& handler) noexcept
{
    // The box comes up here, once the handler has unwound.
    try {
        handler();
    } catch (const std::exception& error) {
        ShowHandlerError(error);
    }
}

void ShowHandlerError(const std::exception& error) noexcept
{
    try {
        if (const std::optional<std::string> message = ErrorBoxMessage(error))
            ShowErrorMessage(*message);
    } catch (const std::exception& failure) {
        // Nothing is left to show it with; the program still carries on.
        std::fprintf(stderr, "%s\n%s\n", error.what(), failure.what());
    }
}

} // namespace quarnet
