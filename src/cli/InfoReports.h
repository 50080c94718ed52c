#pragma once

namespace quarnet {

struct PlainStyle;
class JsonDocument;
class Output;
struct ContentReport;
struct ImageListing;

// Whether the plain table shows header bytes 0-3 and 12-15 of each block (info --headers).
enum class HeaderWords { Hidden, Shown };

// What info prints: for people, aligned, and as one JSON object for scripts (which always
// holds the header words). With content (info --content), what each block's payload holds too.
// The plain report takes its sizes and its width from style: fitted, libmagic's descriptions
// are cut with "…" so that each row of the content table keeps to its line.
void PutInfoPlain(Output& out, const ImageListing& listing, const ContentReport* content, HeaderWords words,
                  const PlainStyle& style);
void PutInfoJson(Output& out, const ImageListing& listing, const ContentReport* content = nullptr);
// The same object as the next value of a document (info --json over several images puts
// them in one array), or compact on one line of its own (info --jsonl).
void PutInfoJsonValue(JsonDocument& document, const ImageListing& listing, const ContentReport* content = nullptr);
void PutInfoJsonLine(Output& out, const ImageListing& listing, const ContentReport* content = nullptr);

// info --names: each name of the image's blocks once, in the order of its first block, one
// a line, shown as plain output shows texts (so a name with a line break or a backslash
// keeps to its line). Nothing for a file that is not a recognised image. For scripts and
// the bash completion, which need no table to cut the names from.
void PutInfoNames(Output& out, const ImageListing& listing);
} // namespace quarnet
