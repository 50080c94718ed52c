#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// A header text as the image holds it: up to 16 single-byte characters, every byte
// value but zero kept as it is. A value type, so reading one allocates nothing.
class Text16 {
public:
    static constexpr std::size_t Capacity = 16;

    constexpr Text16() = default;

    // Takes the bytes of field up to its first zero byte, at most 16 of them.
    static Text16 FromField(const std::uint8_t* field)
    {
        Text16 text;
        while (text.size_ < Capacity && field[text.size_] != 0) {
            text.bytes_[text.size_] = static_cast<char>(field[text.size_]);
            ++text.size_;
        }
        return text;
    }

    std::string_view View() const { return {bytes_.data(), size_}; }
    std::string Str() const { return std::string(View()); }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    friend bool operator==(const Text16& text, std::string_view other) { return text.View() == other; }

private:
    std::array<char, Capacity> bytes_{};
    std::size_t size_ = 0;
};

} // namespace quarnet
