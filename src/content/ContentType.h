#pragma once

#include <string>

// What libmagic makes of some bytes: a MIME type such as "application/gzip", and its
// human-readable description, whose wording varies between versions of the magic database.
struct ContentType {
    std::string Mime;
    std::string Description;

    bool operator==(const ContentType&) const = default;
};
