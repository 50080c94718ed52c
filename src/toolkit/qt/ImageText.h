#pragma once

#include <QString>
#include <string_view>

namespace quarnet {

// Bytes from an image as the window shows them: one character per byte, each byte the
// character of the same code (Latin-1), so nothing is lost, replaced or merged. Control
// bytes show as the visible pictures of VisibleText, so a text always stays on one line.
QString ImageText(std::string_view bytes);

// A text with every control character (below U+0020, and U+007F) replaced by its picture
// (U+2400 to U+241F, and U+2421), and the soft hyphen, which fonts draw as nothing, by a
// hyphen: no character breaks the line, jumps to a tab stop or vanishes.
QString VisibleText(QString text);

} // namespace quarnet
