#pragma once

namespace quarnet {

// The program's two standard streams of text.
enum class StandardStream { Output, Error };

// Whether the stream writes to a terminal, where a person reads it as it comes: binary data
// must not go there, and a progress line or a report fitted to the width may.
bool IsTerminal(StandardStream stream);

// The width in columns of the terminal the stream writes to, as the terminal tells it;
// 0 when the stream is no terminal or its terminal tells no width.
unsigned TerminalColumns(StandardStream stream);

} // namespace quarnet
