// The build without libmagic: no type database, so no payload has a type.
#include "content/ContentSniffer.h"

namespace quarnet {

bool ContentSniffer::HasTypeDatabase()
{
    return false;
}

ContentSniffer& ContentSniffer::Shared()
{
    static ContentSniffer sniffer;
    return sniffer;
}

ContentSniffer::ContentSniffer() = default;
ContentSniffer::~ContentSniffer() = default;

std::optional<ContentType> ContentSniffer::Sniff(const std::uint8_t*, std::size_t)
{
    return std::nullopt;
}

} // namespace quarnet
