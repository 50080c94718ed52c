#pragma once

namespace quarnet {

class Output;
struct ContentReport;
struct ImageListing;

// What info prints: for people, aligned, and as one JSON object for scripts. With content
// (info --content), what each block's payload holds too.
void PutInfoPlain(Output& out, const ImageListing& listing, const ContentReport* content = nullptr);
void PutInfoJson(Output& out, const ImageListing& listing, const ContentReport* content = nullptr);

} // namespace quarnet
