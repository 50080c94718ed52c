#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text bound for a file descriptor, gathered in a buffer and written in large pieces:
// a listing of half a million rows costs a few dozen system calls, with no locale and
// no flush per line. Failed writes raise EWriteError.
class Output {
public:
    Output(int handle, std::string name);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Put(char c)
    {
        if (used_ == buffer_.size())
            Flush();
        buffer_[used_++] = c;
    }
    void Put(std::string_view text);
    void PutDecimal(std::uint64_t value);
    // "0x" and eight upper-case hexadecimal digits.
    void PutHex32(std::uint32_t value);
    void PutSpaces(std::size_t count);

    // Writes out what is buffered. Raises EWriteError when the system refuses it.
    void Flush();
    // As Flush, but reports a failure by returning false; what could not be written is dropped.
    bool FlushQuietly() noexcept;
    // Writes what is buffered and then text, at once; false when the system refuses either.
    bool WriteQuietly(std::string_view text) noexcept;

private:
    int handle_;
    std::string name_;
    std::array<char, 64 * 1024> buffer_;
    std::size_t used_ = 0;
};
