/*
 * Writes UTF-8 text to a console in three nested steps: a piece of the input is converted to
 * UTF-16, its line ends are expanded, and the result goes out in bounded calls. The return value
 * says only whether the descriptor is a console; success or failure travels in error.
 */
#include "platform/stream/win32/ConsoleText.h"

#include "platform/stream/win32/SystemErrors.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace quarnet {

bool WriteConsoleText(int descriptor, const void* bytes, std::size_t count, int& error) noexcept
{
    if (descriptor != 1 && descriptor != 2)
        return false;
    HANDLE console = ::GetStdHandle(descriptor == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, which is how these are told from a console. error
    // is left untouched on this path.
    if (console == INVALID_HANDLE_VALUE || console == nullptr || !::GetConsoleMode(console, &mode))
        return false;
    error = 0;
    try {
        // Pieces of whole lines, so no character is cut between two conversions.
        const auto* text = static_cast<const char*>(bytes);
        constexpr std::size_t Piece = 1 << 20;
        std::wstring wide;
        while (count > 0) {
            std::size_t length = std::min(count, Piece);
            // If the last "\n" in the first 1048576 bytes is at offset 1000000, the piece is
            // 1000001 bytes long and the next one starts on a new line.
            if (length < count) {
                const std::string_view view(text, length);
                const std::size_t lineEnd = view.find_last_of('\n');
                if (lineEnd != std::string_view::npos)
                    length = lineEnd + 1;
            }
            // The first call only measures, the second fills the buffer.
            const int units = ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
            wide.assign(static_cast<std::size_t>(std::max(units, 0)), L'\0');
            if (units > 0)
                ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), wide.data(), units);
            std::wstring lines;
            lines.reserve(wide.size() + wide.size() / 16);
            for (const wchar_t c : wide) {
                if (c == L'\n')
                    lines += L'\r';
                lines += c;
            }
            std::size_t done = 0;
            while (done < lines.size()) {
                DWORD written = 0;
                const auto wanted = static_cast<DWORD>(std::min<std::size_t>(lines.size() - done, 16384));
                if (!::WriteConsoleW(console, lines.data() + done, wanted, &written, nullptr)) {
                    error = LastSystemErrno();
                    return true;
                }
                // A call that succeeds without writing anything would otherwise repeat forever.
                if (written == 0) {
                    error = EIO;
                    return true;
                }
                done += written;
            }
            text += length;
            count -= length;
        }
    } catch (...) {
        // The strings may fail to allocate, and no exception may leave a noexcept function.
        // Earlier pieces may already be on the console.
        error = ENOMEM;
    }
    return true;
}

} // namespace quarnet
