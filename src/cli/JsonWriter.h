#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class Output;

// Writes one JSON value to an Output. Containers opened as Lines put each member on a line
// of its own, indented; Inline containers keep their members on one line. Every string is
// taken as bytes and each byte written as the character of the same code (Latin-1), in
// UTF-8; control characters (below 0x20, 0x7F to 0x9F) are written as \u00XX, so a
// reader gets the exact bytes back by encoding the decoded text as Latin-1.
class JsonWriter {
public:
    enum class Layout { Lines, Inline };

    explicit JsonWriter(Output& out);

    JsonWriter& BeginObject(Layout layout = Layout::Inline);
    JsonWriter& EndObject();
    JsonWriter& BeginArray(Layout layout = Layout::Inline);
    JsonWriter& EndArray();
    // Names the next member of the object being written.
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view bytes);
    JsonWriter& UInt(std::uint64_t value);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

private:
    struct Container {
        Layout layout;
        bool empty = true;
    };

    void BeforeValue();
    void NewLine(std::size_t depth);
    void End(char closing);

    Output& out_;
    std::vector<Container> open_;
    bool afterKey_ = false;
};

// Writes bytes as a quoted JSON string, as JsonWriter does.
void PutJsonString(Output& out, std::string_view bytes);
