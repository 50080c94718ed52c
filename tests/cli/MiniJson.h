#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A strict little JSON reader for checking the program's output: it rejects malformed
// text (raw control characters in strings, bad UTF-8, trailing data) and keeps the order
// of object members.
struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind Type = Kind::Null;
    bool Boolean = false;
    std::int64_t Number = 0;       // the program writes integers only
    std::u32string Text;           // decoded characters
    std::vector<JsonValue> Items;
    std::vector<JsonMember> Members;

    bool IsNull() const { return Type == Kind::Null; }
    // The member of that name; throws when there is none.
    const JsonValue& operator[](std::string_view name) const;
    const JsonValue& operator[](std::size_t index) const { return Items.at(index); }
    std::vector<std::string> Names() const;
    // The string's characters encoded as Latin-1: one byte per character; throws when a
    // character lies above U+00FF.
    std::string Bytes() const;
};

struct JsonMember {
    std::string Name; // Latin-1 bytes
    JsonValue Value;
};

// Throws std::runtime_error on malformed text.
JsonValue ParseJson(std::string_view text);
