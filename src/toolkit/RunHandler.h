#pragma once

#include <functional>

namespace quarnet {

// Runs one event handler. An error that escapes it ends the handler there and goes to the
// application's default handler, which shows the error box; nothing passes on into the
// system's event handling.
void RunHandler(const std::function<void()>& handler) noexcept;

} // namespace quarnet
