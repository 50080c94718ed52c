/*
 * Writes JSON as the calls come, keeping only a stack of open containers. Keys and values first
 * pass through BeforeValue, which puts the comma, line break or space due, judged by the innermost
 * container and by whether a key was just written. Calls must nest: in an object each Key is
 * followed by one value, and each Begin has its End. Closing the outermost container also ends the
 * line.
 */
#include "JsonWriter.h"

#include "Output.h"

namespace {

bool IsJsonControl(unsigned char byte)
{
    return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
}

void PutEscaped(Output& out, unsigned char byte)
{
    static constexpr char Digits[] = "0123456789abcdef";
    const char escape[6] = {'\\', 'u', '0', '0', Digits[byte >> 4], Digits[byte & 0xF]};
    out.Put(std::string_view(escape, sizeof escape));
}

} // namespace

void PutJsonString(Output& out, std::string_view bytes)
{
    out.Put('"');
    // Start of the run of ordinary bytes not yet written; a run goes out in one piece when a
    // special byte or the end is reached.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\')
            continue;
        out.Put(bytes.substr(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        if (byte == '"' || byte == '\\') {
            out.Put('\\');
            out.Put(static_cast<char>(byte));
        } else if (IsJsonControl(byte)) {
            PutEscaped(out, byte);
        } else { // 0xA0 to 0xFF: U+00A0 to U+00FF in two UTF-8 bytes
            // For example, 0xE9 becomes 0xC3 0xA9.
            out.Put(static_cast<char>(0xC0 | byte >> 6));
            out.Put(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    out.Put(bytes.substr(plainFrom));
    out.Put('"');
}

JsonWriter::JsonWriter(Output& out)
    : out_(out)
{
}

void JsonWriter::NewLine(std::size_t depth)
{
    out_.Put('\n');
    out_.PutSpaces(2 * depth);
}

void JsonWriter::BeforeValue()
{
    // Key has already put the separator for this member, so its value follows directly.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (open_.empty())
        return;
    Container& container = open_.back();
    if (!container.empty)
        out_.Put(',');
    // With Lines even the first member starts a new line; with Inline only later ones get a space.
    if (container.layout == Layout::Lines)
        NewLine(open_.size());
    else if (!container.empty)
        out_.Put(' ');
    container.empty = false;
}

JsonWriter& JsonWriter::Key(std::string_view name)
{
    BeforeValue();
    PutJsonString(out_, name);
    out_.Put(": ");
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::BeginObject(Layout layout)
{
    BeforeValue();
    out_.Put('{');
    open_.push_back({layout});
    return *this;
}

JsonWriter& JsonWriter::BeginArray(Layout layout)
{
    BeforeValue();
    out_.Put('[');
    open_.push_back({layout});
    return *this;
}

void JsonWriter::End(char closing)
{
    // Needs an open container. It is copied because pop_back destroys the original.
    const Container container = open_.back();
    open_.pop_back();
    // An empty container closes on the same line, as {} or [].
    if (container.layout == Layout::Lines && !container.empty)
        NewLine(open_.size());
    out_.Put(closing);
    if (open_.empty())
        out_.Put('\n');
}

JsonWriter& JsonWriter::EndObject()
{
    End('}');
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    End(']');
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view bytes)
{
    BeforeValue();
    PutJsonString(out_, bytes);
    return *this;
}

JsonWriter& JsonWriter::UInt(std::uint64_t value)
{
    BeforeValue();
    out_.PutDecimal(value);
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value)
{
    BeforeValue();
    if (value < 0) {
        out_.Put('-');
        // Negating as unsigned avoids overflow for the lowest value, which gives
        // 9223372036854775808.
        out_.PutDecimal(0 - static_cast<std::uint64_t>(value));
    } else {
        out_.PutDecimal(static_cast<std::uint64_t>(value));
    }
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    out_.Put(value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    out_.Put("null");
    return *this;
}
