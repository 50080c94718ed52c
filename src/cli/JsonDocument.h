#pragma once

#include "cli/JsonEncoding.h"
#include "cli/Output.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <string_view>

namespace quarnet {

// RapidJSON's output stream over an Output.
class JsonOutputStream {
public:
    using Ch = char;

    explicit JsonOutputStream(Output& out)
        : out_(out)
    {
    }
    void Put(char c) { out_.Put(c); }
    // The Output is flushed by its owner.
    void Flush() {}

private:
    Output& out_;
};

// Writes one value on one line, for JsonDocument::Inline.
using JsonLineWriter = rapidjson::Writer<JsonOutputStream, Latin1Bytes, JsonUtf8>;

// One JSON document written straight to an Output as it goes, so memory stays flat however
// many blocks it lists. The document's object and arrays put each member on a line of its
// own; a value written through Inline() (a block, a side) takes one line.
class JsonDocument {
public:
    using Writer = rapidjson::PrettyWriter<JsonOutputStream, Latin1Bytes, JsonUtf8>;

    explicit JsonDocument(Output& out);
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    Writer& Document() { return document_; }

    // Writes the value that fill writes on line as the document's next value.
    template <typename Fill>
    void Inline(Fill fill)
    {
        // An empty raw value puts the document's separator and indent; the line writer then
        // writes the value itself, straight to the output.
        document_.RawValue("", 0, rapidjson::kObjectType);
        line_.Reset(stream_);
        fill(line_);
    }

    // Ends the document's last line, once its value is complete.
    void End();

private:
    Output& out_;
    JsonOutputStream stream_;
    Writer document_;
    JsonLineWriter line_;
};

// Bytes as a JSON string, each byte the character of the same code.
template <typename Writer>
void PutJsonString(Writer& writer, std::string_view bytes)
{
    writer.String(bytes.data(), static_cast<rapidjson::SizeType>(bytes.size()));
}

// One member of the object being written: its key, then the value as JSON has it.
template <typename Writer, typename Value>
void PutMember(Writer& writer, const char* key, const Value& value)
{
    writer.Key(key);
    if constexpr (std::is_same_v<Value, bool>)
        writer.Bool(value);
    else if constexpr (std::is_integral_v<Value> && std::is_signed_v<Value>)
        writer.Int64(value);
    else if constexpr (std::is_integral_v<Value> && sizeof(Value) <= sizeof(unsigned))
        writer.Uint(value);
    else if constexpr (std::is_integral_v<Value>)
        writer.Uint64(value);
    else
        PutJsonString(writer, value);
}

// A member whose value may be missing: null then.
template <typename Writer, typename Value>
void PutMember(Writer& writer, const char* key, const std::optional<Value>& value)
{
    if (value) {
        PutMember(writer, key, *value);
        return;
    }
    writer.Key(key);
    writer.Null();
}

} // namespace quarnet
