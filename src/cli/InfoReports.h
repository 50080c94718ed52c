#pragma once

class Output;
struct ImageListing;

// What info prints: for people, aligned, and as one JSON object for scripts.
void PutInfoPlain(Output& out, const ImageListing& listing);
void PutInfoJson(Output& out, const ImageListing& listing);
