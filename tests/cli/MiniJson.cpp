/*
 * Reads JSON by recursive descent into a tree of JsonValue. ParseJson hands the text to a Parser,
 * whose Document takes one value and insists that nothing but white space follows; Value looks at
 * one character and picks the method for that kind, and Object and Array call back into Value.
 * They all share the cursor at_, which each method leaves just past what it consumed. Errors end
 * the parse by exception, so no partial tree is returned. Strings are held as code points, and
 * Bytes narrows them to one byte each.
 */
#include "MiniJson.h"

#include <stdexcept>

namespace {

class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text)
    {
    }

    // Leading white space is skipped by Value, trailing white space here. "1 2" fails as trailing
    // data, and an empty text fails in Number with "expected a value".
    JsonValue Document()
    {
        JsonValue value = Value();
        SkipSpace();
        if (at_ != text_.size())
            Fail("trailing data");
        return value;
    }

private:
    // The offset is that of the cursor, which after a failed Next-based check already stands one
    // past the rejected character. Being noreturn lets Escape end in a call to it without a return
    // value.
    [[noreturn]] void Fail(const std::string& why) const
    {
        throw std::runtime_error("bad JSON at " + std::to_string(at_) + ": " + why);
    }

    // The '\0' at the end matches no token, so callers can compare without a bounds check of their
    // own.
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    // Returns unsigned so that bytes from 0x80 up compare correctly with the UTF-8 ranges and do
    // not fall below 0x20 as negative values.
    unsigned char Next()
    {
        if (at_ >= text_.size())
            Fail("unexpected end");
        return static_cast<unsigned char>(text_[at_++]);
    }
    void Expect(char c)
    {
        if (Next() != static_cast<unsigned char>(c))
            Fail(std::string("expected ") + c);
    }
    void SkipSpace()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    // Near the end substr gives a shorter piece, so "tru" simply differs from "true". For "truex"
    // the word matches and the caller then rejects the x.
    void Word(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            Fail("expected " + std::string(word));
        at_ += word.size();
    }

    JsonValue Value()
    {
        SkipSpace();
        JsonValue value;
        switch (Peek()) {
        case '{':
            value.Type = JsonValue::Kind::Object;
            Object(value);
            break;
        case '[':
            value.Type = JsonValue::Kind::Array;
            Array(value);
            break;
        case '"':
            value.Type = JsonValue::Kind::String;
            value.Text = String();
            break;
        case 't':
            Word("true");
            value.Type = JsonValue::Kind::Bool;
            value.Boolean = true;
            break;
        case 'f':
            Word("false");
            value.Type = JsonValue::Kind::Bool;
            break;
        case 'n':
            // Type keeps its default, Null.
            Word("null");
            break;
        // Any other character lands here, and Number rejects what starts no number. That is how
        // the trailing comma in "[1,]" is caught: the next value would start with ']'.
        default:
            value.Type = JsonValue::Kind::Number;
            value.Number = Number();
        }
        return value;
    }

    std::int64_t Number()
    {
        const bool negative = Peek() == '-';
        if (negative)
            ++at_;
        if (Peek() < '0' || Peek() > '9')
            Fail("expected a value");
        // "0" and "-0" pass, "01" and "-01" do not.
        if (Peek() == '0' && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' && text_[at_ + 1] <= '9')
            Fail("leading zero");
        std::int64_t number = 0;
        while (Peek() >= '0' && Peek() <= '9')
            number = number * 10 + (Next() - '0');
        // Without this check "1.5" would stop after the 1 and fail later with a less telling
        // message.
        if (Peek() == '.' || Peek() == 'e' || Peek() == 'E')
            Fail("the program writes integers only");
        return negative ? -number : number;
    }

    // Members are appended in the order of the text, and duplicate names are kept.
    void Object(JsonValue& value)
    {
        Expect('{');
        SkipSpace();
        if (Peek() == '}') {
            ++at_;
            return;
        }
        for (;;) {
            SkipSpace();
            JsonValue name;
            name.Type = JsonValue::Kind::String;
            name.Text = String();
            SkipSpace();
            Expect(':');
            // Braces evaluate left to right, so the name is converted before the value is parsed.
            // A name with a character above U+00FF makes Bytes throw, and the parse fails.
            value.Members.push_back({name.Bytes(), Value()});
            SkipSpace();
            if (Next() == '}')
                return;
            // Steps back so that Expect reads the same character again and reports the missing
            // comma.
            --at_;
            Expect(',');
        }
    }

    void Array(JsonValue& value)
    {
        Expect('[');
        SkipSpace();
        if (Peek() == ']') {
            ++at_;
            return;
        }
        for (;;) {
            value.Items.push_back(Value());
            SkipSpace();
            if (Next() == ']')
                return;
            --at_;
            Expect(',');
        }
    }

    // Takes exactly four digits of either case, the highest first: "00e9" goes through 0, 0 and
    // 0xE to 0xE9.
    char32_t Hex4()
    {
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = Next();
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= c - '0';
            else if (c >= 'a' && c <= 'f')
                code |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                code |= c - 'A' + 10;
            else
                Fail("bad \\u escape");
        }
        return code;
    }

    char32_t Escape()
    {
        switch (Next()) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'u': {
            const char32_t code = Hex4();
            if (code >= 0xD800 && code <= 0xDBFF) {
                Expect('\\');
                Expect('u');
                const char32_t low = Hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    Fail("bad surrogate pair");
                return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            if (code >= 0xDC00 && code <= 0xDFFF)
                Fail("lone surrogate");
            return code;
        }
        default:
            Fail("bad escape");
        }
    }

    // The caller has already consumed the lead byte; its range gives the number of bytes to follow
    // and its low bits start the code. C3 A9 becomes 3 << 6 | 0x29 = 0xE9.
    char32_t Utf8(unsigned char first)
    {
        int more = 0;
        char32_t code = 0;
        // Starts at C2 because C0 and C1 could only begin overlong forms, so two-byte sequences
        // need no minimum check below.
        if (first >= 0xC2 && first <= 0xDF) {
            more = 1;
            code = first & 0x1F;
        } else if (first >= 0xE0 && first <= 0xEF) {
            more = 2;
            code = first & 0x0F;
        } else if (first >= 0xF0 && first <= 0xF4) {
            more = 3;
            code = first & 0x07;
        } else {
            Fail("bad UTF-8 lead byte");
        }
        for (int i = 0; i < more; ++i) {
            const unsigned char c = Next();
            if ((c & 0xC0) != 0x80)
                Fail("bad UTF-8 continuation");
            code = code << 6 | (c & 0x3F);
        }
        // Refuses codes written longer than needed (E0 80 80), surrogates (ED A0 80 is 0xD800) and
        // codes past the Unicode range (F4 90 80 80 is 0x110000).
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            Fail("bad UTF-8 sequence");
        return code;
    }

    std::u32string String()
    {
        Expect('"');
        std::u32string text;
        for (;;) {
            const unsigned char c = Next();
            if (c == '"')
                return text;
            if (c < 0x20)
                Fail("raw control character in a string");
            if (c == '\\')
                text += Escape();
            else if (c < 0x80)
                text += static_cast<char32_t>(c);
            else
                text += Utf8(c);
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

// The first of several equal names wins. A value that is not an object has no members, so it
// throws as well. The reference lives only as long as this value.
const JsonValue& JsonValue::operator[](std::string_view name) const
{
    for (const auto& [memberName, value] : Members) {
        if (memberName == name)
            return value;
    }
    throw std::runtime_error("no member \"" + std::string(name) + "\"");
}

std::vector<std::string> JsonValue::Names() const
{
    std::vector<std::string> names;
    for (const auto& member : Members)
        names.push_back(member.Name);
    return names;
}

std::string JsonValue::Bytes() const
{
    if (Type != Kind::String)
        throw std::runtime_error("not a string");
    std::string bytes;
    for (const char32_t c : Text) {
        if (c > 0xFF)
            throw std::runtime_error("a character above U+00FF");
        bytes += static_cast<char>(c);
    }
    return bytes;
}

// The parser only views the text, but the returned tree owns its strings, so the text may go away
// afterwards.
JsonValue ParseJson(std::string_view text)
{
    return Parser(text).Document();
}
