#pragma once

#include <QString>
#include <string_view>

namespace quarnet {

// Bytes shown as text: every run of well-formed UTF-8 reads as UTF-8, and every other
// byte as its Latin-1 character, so a message that mixes a UTF-8 path with raw bytes
// from an image still shows each byte as something. Control characters show as their
// pictures (VisibleText), so the text stays on one line.
QString DisplayText(std::string_view bytes);

} // namespace quarnet
