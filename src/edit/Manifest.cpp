/*
 * Turns a Manifest into JSON text and reads such text back, refusing whatever does not fit. Going
 * out, byte strings are widened to UTF-8, and coming in, Reader narrows them again, so names that
 * are not valid UTF-8 survive the trip. ParseManifest first runs DepthCheck over the text, then
 * builds the JSON tree, then takes each member through Reader, whose failures become an EEditError
 * with the member's path. Values are checked here one at a time; whether the blocks adjoin and
 * meet the tail is left to the caller, as PackFolder does with CheckRun.
 */
#include "edit/Manifest.h"

#include "edit/EditError.h"
#include "text/ShownBytes.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string_view>
#include <vector>

namespace quarnet {

namespace {

using Json = nlohmann::ordered_json;

// Bytes as JSON text: each byte the character of its code.
std::string Utf8OfBytes(std::string_view bytes)
{
    // Bytes from 0x80 up take two bytes of UTF-8: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
    // 0x29). Without this, dump would throw on a string that is not valid UTF-8. Reader::Bytes is
    // the inverse.
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass the test below as
        // ASCII, hence the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// Must keep to the form Reader::Word accepts, eight lower-case digits with leading zeros, or the
// manifest could not be read back.
std::string Hex8(std::uint32_t value) { return std::string(WordDigits(value).View()); }

// Checked access to the parsed tree, without state. In each call, where is the path of the object
// and key the member wanted in it; the two are joined only for the error message. Types are tested
// before get is called, since a mismatch there would throw the JSON library's own exception,
// outside ParseManifest's try block.
class Reader {
public:
    [[noreturn]] static void Fail(const std::string& where, std::string_view expected)
    {
        throw EEditError(fmt::format("{}: {}: expected {}", ManifestFileName, where, expected));
    }

    static const Json& Member(const Json& object, const std::string& where, const char* key)
    {
        // On a value that is not an object find gives end(), which would be told as a missing
        // member, so callers test is_object first.
        const auto found = object.find(key);
        if (found == object.end())
            Fail(Join(where, key), "a member here");
        return *found;
    }

    // The document itself has the empty path: "" and "size" give "size", while "blocks[2]" and
    // "span" give "blocks[2].span".
    static std::string Join(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

    static std::uint64_t Number(const Json& object, const std::string& where, const char* key, std::uint64_t most)
    {
        const Json& value = Member(object, where, key);
        // The parser stores only a whole number without sign, fraction or exponent as unsigned, so
        // -1, 1.0 and 1e3 are all refused. One too large for 64 bits is stored as floating point
        // and refused as well.
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > most)
            Fail(Join(where, key), fmt::format("a number from 0 to {}", most));
        return value.get<std::uint64_t>();
    }

    static std::uint32_t Number32(const Json& object, const std::string& where, const char* key)
    {
        // The limit passed to Number makes the cast lossless.
        return static_cast<std::uint32_t>(Number(object, where, key, std::numeric_limits<std::uint32_t>::max()));
    }

    static std::string String(const Json& object, const std::string& where, const char* key)
    {
        const Json& value = Member(object, where, key);
        if (!value.is_string())
            Fail(Join(where, key), "a string");
        return value.get<std::string>();
    }

    // "\"gzip\", \"xz\", ... or \"zstd\"", from the one table of names.
    static std::string CompressedFormatNames()
    {
        std::vector<std::string_view> names;
        // The values run from 1 up to and including the table's size, so the last name is not left
        // out.
        for (std::size_t i = 1; i <= FormatNames.size(); ++i)
            if (IsCompressedFormat(static_cast<Format>(i)))
                names.push_back(FormatName(static_cast<Format>(i)));
        std::string text;
        // The separator goes before each name: none before the first, " or " before the last, a
        // comma before the others, so three names read "a", "b" or "c".
        for (std::size_t i = 0; i < names.size(); ++i)
            text += fmt::format("{}\"{}\"", i == 0 ? "" : i + 1 == names.size() ? " or " : ", ", names[i]);
        return text;
    }

    // The name of a compressed format (what unpack --decode decodes), as FormatName spells it.
    static Format CompressedFormat(const Json& object, const std::string& where, const char* key)
    {
        // A name that is known but belongs to a format that is not compressed is refused like an
        // unknown one.
        const std::optional<Format> format = FormatNamed(String(object, where, key));
        if (!format || !IsCompressedFormat(*format))
            Fail(Join(where, key), "the name of a compressed format: " + CompressedFormatNames());
        return *format;
    }

    // A string whose characters are bytes (U+0000 to U+00FF), at most most of them.
    static std::string Bytes(const Json& object, const std::string& where, const char* key, std::size_t most)
    {
        // The parser has already refused malformed UTF-8, so a lead byte here has its continuation
        // byte. Only leads 0xC2 and 0xC3 encode U+0080 to U+00FF: 0xC3 0xA9 gives 3 << 6 | 0x29,
        // which is 0xE9. A higher lead means a character that is no single byte, and fails.
        const std::string utf8 = String(object, where, key);
        std::string bytes;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            if (lead < 0x80)
                bytes += static_cast<char>(lead);
            else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size())
                bytes += static_cast<char>((lead & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            else
                Fail(Join(where, key), "characters from U+0000 to U+00FF, one per byte");
        }
        // The limit counts decoded bytes, not the UTF-8 ones: sixteen characters of U+00E9 fill 32
        // bytes of JSON text and still fit a field of 16.
        if (bytes.size() > most)
            Fail(Join(where, key), fmt::format("a text of at most {} bytes, not {}", most, bytes.size()));
        return bytes;
    }

    // A header's text field: its 16 bytes are read up to their last non-zero byte, so a
    // text ending in a zero byte could never be read back.
    static std::string Field(const Json& object, const std::string& where, const char* key)
    {
        const std::string text = Bytes(object, where, key, Text16::Capacity);
        // An empty text is allowed, and must be tested first because back() on an empty string is
        // undefined.
        if (!text.empty() && text.back() == '\0')
            Fail(Join(where, key), "a text that does not end in a zero byte (a header's field is read up to its last "
                                   "non-zero byte)");
        return text;
    }

    static std::string HexDigits(const Json& object, const std::string& where, const char* key, std::size_t count)
    {
        // Upper case is refused because pack compares digests as strings with what Sha256::HexOf
        // gives.
        const std::string text = String(object, where, key);
        const bool hex = text.size() == count && text.find_first_not_of(LowerHexDigits) == std::string::npos;
        if (!hex)
            Fail(Join(where, key), fmt::format("{} lower-case hexadecimal digits", count));
        return text;
    }

    static std::uint32_t Word(const Json& object, const std::string& where, const char* key)
    {
        // HexDigits has already ensured exactly eight digits, so stoul can neither throw nor meet
        // the sign, blanks or "0x" it would accept by itself, and the value fits 32 bits.
        return static_cast<std::uint32_t>(std::stoul(HexDigits(object, where, key, 8), nullptr, 16));
    }

    // A file name in the folder: no path.
    static std::string FileName(const Json& object, const std::string& where, const char* key)
    {
        // Names come from an editable text and are opened inside the folder, so one that could
        // lead elsewhere is refused. A zero byte would cut the name short where it is passed on as
        // a C string.
        const std::string name = Bytes(object, where, key, 255);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            Fail(Join(where, key), "the name of a file in the folder, with no \"/\" and not \".\" or \"..\"");
        return name;
    }

    static bool Bool(const Json& object, const std::string& where, const char* key)
    {
        // Only the JSON literals count; 0, 1 and "true" are refused.
        const Json& value = Member(object, where, key);
        if (!value.is_boolean())
            Fail(Join(where, key), "true or false");
        return value.get<bool>();
    }
};

// A pass over the text that builds nothing and stops at once at a value nested deeper
// than a manifest's levels: 32 MiB of "[" would otherwise cost seconds and gigabytes before
// the parser says "not JSON".
class DepthCheck : public nlohmann::json_sax<Json> {
public:
    bool TooDeep() const { return tooDeep_; }

    // Returning true lets the parser go on. Scalars and keys do not change the depth, so only the
    // start and end of objects and arrays are counted.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    // The parse itself tells its errors.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Enter()
    {
        // Returning false ends the parse, so the flag stays set for TooDeep. The document,
        // "blocks", an entry and its "decoded" make depth 4, which passes; one more opening
        // bracket makes 5 and stops it.
        tooDeep_ = ++depth_ > MaxManifestDepth;
        return !tooDeep_;
    }
    bool Leave()
    {
        // The parser reports an end only for a start it has reported, so the count cannot fall
        // below zero.
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

} // namespace

std::string ManifestText(const Manifest& manifest)
{
    // An ordered_json keeps members in the order they are first assigned, so the order of these
    // statements is the order in the file.
    Json json;
    json["format"] = ManifestFormat;
    json["size"] = manifest.Size;
    json["sha256"] = manifest.Sha256;
    // No recognised scheme is written as null rather than left out, since ParseManifest requires
    // the member.
    json["check_value"] = manifest.CheckValue ? Json(SchemeId(*manifest.CheckValue)) : Json(nullptr);
    Json blocks = Json::array();
    for (const ManifestBlock& entry : manifest.Blocks) {
        const EditBlock& block = entry.Block;
        Json item;
        item["number"] = block.Number;
        item["file"] = Utf8OfBytes(entry.File);
        item["position"] = block.Pos;
        item["span"] = block.Span;
        item["length"] = block.Length;
        item["name"] = Utf8OfBytes(block.Name);
        item["version"] = Utf8OfBytes(block.Version);
        item["date"] = Utf8OfBytes(block.Date);
        item["word0"] = Hex8(block.Word0);
        item["word12"] = Hex8(block.Word12);
        item["padding"] = PaddingName(block.Padding);
        item["sha256"] = entry.Sha256;
        item["header_sha256"] = entry.HeaderSha256;
        item["check_value_matches"] = entry.CheckMatches;
        // The member is left out when there is no decoded file; ParseManifest takes its absence,
        // not null, to mean that.
        if (entry.Decoded)
            item["decoded"] = Json{{"file", Utf8OfBytes(entry.Decoded->File)},
                                   {"sha256", entry.Decoded->Sha256},
                                   {"size", entry.Decoded->Size},
                                   {"format", FormatName(entry.Decoded->Format)},
                                   {"parameters", Utf8OfBytes(entry.Decoded->Parameters)}};
        blocks.push_back(std::move(item));
    }
    json["blocks"] = std::move(blocks);
    // Braced pairs that each start with a string become a JSON object, not an array. The chain's
    // End is recorded here only, as the tail's position.
    json["tail"] = Json{{"file", manifest.TailFile},
                        {"position", manifest.End},
                        {"size", manifest.TailSize},
                        {"sha256", manifest.TailSha256}};
    // ensure_ascii: every character past U+007E as \u00XX, so no control byte of a name
    // reaches a terminal that shows the file.
    return json.dump(2, ' ', true) + "\n";
}

Manifest ParseManifest(std::string_view text)
{
    Json json;
    try {
        DepthCheck depth;
        // The result is ignored on purpose: it is false for a syntax error too, and the parse
        // below meets the same error and reports it with its message.
        Json::sax_parse(text, &depth);
        if (depth.TooDeep())
            throw EEditError(fmt::format("{}: not a manifest: its values nest deeper than the {} levels a manifest has",
                                         ManifestFileName, MaxManifestDepth));
        json = Json::parse(text);
    } catch (const Json::exception& error) {
        // Every error of the parser, a number out of range (1e400) included.
        throw EEditError(fmt::format("{}: not JSON: {}", ManifestFileName, error.what()));
    }
    if (!json.is_object())
        Reader::Fail("the document", "an object");
    // Tested before the other members, so a document of another format is refused for that and not
    // for some member it lacks.
    if (Reader::String(json, "", "format") != ManifestFormat)
        Reader::Fail("format", fmt::format("\"{}\"", ManifestFormat));
    Manifest manifest;
    manifest.Size = Reader::Number(json, "", "size", MaxEditImageSize);
    manifest.Sha256 = Reader::HexDigits(json, "", "sha256", 64);
    const Json& check = Reader::Member(json, "", "check_value");
    if (!check.is_null()) {
        // A value that is neither null nor a string ends up as no scheme, and so gets the same
        // message as an unknown id.
        const std::optional<CheckScheme> scheme = check.is_string() ? SchemeFromId(check.get<std::string>()) : std::nullopt;
        if (!scheme)
            Reader::Fail("check_value", "null or a scheme such as \"crc32 payload big-endian\"");
        manifest.CheckValue = scheme;
    }
    const Json& blocks = Reader::Member(json, "", "blocks");
    if (!blocks.is_array() || blocks.empty())
        Reader::Fail("blocks", "an array of at least one block");
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::string where = fmt::format("blocks[{}]", i);
        const Json& item = blocks[i];
        if (!item.is_object())
            Reader::Fail(where, "an object");
        ManifestBlock entry;
        EditBlock& block = entry.Block;
        block.Number = Reader::Number32(item, where, "number");
        // Numbers count from 1 and the array from 0, so blocks[2] must hold number 3. A block
        // removed, repeated or reordered by hand is caught here.
        if (block.Number != i + 1)
            Reader::Fail(where + ".number", fmt::format("{}, the blocks in chain order", i + 1));
        entry.File = Reader::FileName(item, where, "file");
        // Each number is held only to 32 bits here; that position and span fit the neighbouring
        // blocks is for CheckRun.
        block.Pos = Reader::Number32(item, where, "position");
        block.Span = Reader::Number32(item, where, "span");
        block.Length = Reader::Number32(item, where, "length");
        block.Name = Reader::Field(item, where, "name");
        block.Version = Reader::Field(item, where, "version");
        block.Date = Reader::Field(item, where, "date");
        block.Word0 = Reader::Word(item, where, "word0");
        block.Word12 = Reader::Word(item, where, "word12");
        const std::optional<PaddingByte> padding = PaddingFromName(Reader::String(item, where, "padding"));
        if (!padding)
            Reader::Fail(where + ".padding", "\"0xFF\", \"0x00\" or \"none\"");
        block.Padding = *padding;
        entry.Sha256 = Reader::HexDigits(item, where, "sha256", 64);
        // Optional: when absent the digest stays empty, and PackFolder then makes no comparison of
        // the header.
        if (item.contains("header_sha256"))
            entry.HeaderSha256 = Reader::HexDigits(item, where, "header_sha256", 64);
        entry.CheckMatches = Reader::Bool(item, where, "check_value_matches");
        // A "decoded" that is present must be a complete object; null is refused.
        if (const auto decoded = item.find("decoded"); decoded != item.end()) {
            const std::string at = where + ".decoded";
            if (!decoded->is_object())
                Reader::Fail(at, "an object");
            ManifestBlock::DecodedFile file;
            file.File = Reader::FileName(*decoded, at, "file");
            file.Sha256 = Reader::HexDigits(*decoded, at, "sha256", 64);
            file.Size = Reader::Number(*decoded, at, "size", MaxEditImageSize);
            file.Format = Reader::CompressedFormat(*decoded, at, "format");
            file.Parameters = Reader::Bytes(*decoded, at, "parameters", 4096);
            entry.Decoded = std::move(file);
        }
        // The reference block points into entry, so neither may be used after this move.
        manifest.Blocks.push_back(std::move(entry));
    }
    const Json& tail = Reader::Member(json, "", "tail");
    if (!tail.is_object())
        Reader::Fail("tail", "an object");
    manifest.TailFile = Reader::FileName(tail, "tail", "file");
    // Position and size are each limited alone; PackFolder checks that together they stay within
    // MaxEditImageSize.
    manifest.End = Reader::Number32(tail, "tail", "position");
    manifest.TailSize = Reader::Number(tail, "tail", "size", MaxEditImageSize);
    manifest.TailSha256 = Reader::HexDigits(tail, "tail", "sha256", 64);
    return manifest;
}

} // namespace quarnet
