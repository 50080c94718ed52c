#pragma once

#include <fmt/compile.h>
#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quarnet {

// Text bound for a file descriptor, gathered in a buffer and written in large pieces at the
// ends of lines: a listing of half a million rows costs a few dozen system calls, with no
// locale and no flush per line. Spaces that align a column are held back until more text
// follows, so a line never ends in them. Failed writes raise EWriteError.
class Output {
public:
    Output(int handle, std::string name);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Text, as fmt::format makes it.
    template <typename... Args>
    void Print(fmt::format_string<Args...> format, Args&&... args)
    {
        PutHeldSpaces();
        fmt::format_to(fmt::appender(buffer_), format, std::forward<Args>(args)...);
    }
    // As Print, from a format compiled with FMT_COMPILE: for the rows of long listings,
    // where parsing the format at every row would cost a fifth more time.
    template <typename CompiledFormat, typename... Args>
    void PrintCompiled(const CompiledFormat& format, Args&&... args)
    {
        PutHeldSpaces();
        fmt::format_to(fmt::appender(buffer_), format, std::forward<Args>(args)...);
    }
    // Empty text writes nothing, so the spaces held back before it stay held.
    void Put(std::string_view text)
    {
        if (text.empty())
            return;
        PutHeldSpaces();
        buffer_.append(text);
    }
    void Put(char c)
    {
        PutHeldSpaces();
        buffer_.push_back(c);
        if (c == '\n')
            FlushWhenFull();
    }
    // Spaces that align the next column, written only once more text follows on the line.
    void Pad(std::size_t count) { heldSpaces_ += count; }
    // Ends the line, dropping the spaces held back.
    void EndLine()
    {
        heldSpaces_ = 0;
        buffer_.push_back('\n');
        FlushWhenFull();
    }

    // Called before buffered text is written out: to take a progress line off a terminal
    // this output shares. Must not raise.
    void SetBeforeWrite(std::function<void()> beforeWrite) { beforeWrite_ = std::move(beforeWrite); }

    // Writes out what is buffered. Raises EWriteError when the system refuses it.
    void Flush();
    // As Flush, but reports a failure by returning false; what could not be written is dropped.
    bool FlushQuietly() noexcept;
    // Writes what is buffered and then text, at once; false when the system refuses either.
    bool WriteQuietly(std::string_view text) noexcept;

private:
    static constexpr std::size_t FlushSize = 64 * 1024;

    void PutHeldSpaces()
    {
        if (heldSpaces_ > 0)
            PutSpaces(std::exchange(heldSpaces_, 0));
    }
    void PutSpaces(std::size_t count);
    // Writes out the buffer and empties it; 0 on success, else the errno of the failure.
    int WriteBuffer() noexcept;
    void FlushWhenFull()
    {
        if (buffer_.size() >= FlushSize)
            Flush();
    }

    int handle_;
    std::string name_;
    fmt::memory_buffer buffer_;
    std::size_t heldSpaces_ = 0;
    std::function<void()> beforeWrite_;
};

} // namespace quarnet
