#include "ContentSniffer.h"

#include "ContentModule.h"

#include <string>

ContentSniffer& ContentSniffer::Shared()
{
    static ContentSniffer sniffer;
    return sniffer;
}

ContentSniffer::ContentSniffer()
{
    std::string error;
    engine_ = LoadedContentModule().NewSniffer(error);
    if (!engine_)
        throw EMagicDatabaseError(error);
}

ContentSniffer::~ContentSniffer() = default;

std::optional<ContentType> ContentSniffer::Sniff(const std::uint8_t* bytes, std::size_t count)
{
    return engine_->Sniff(bytes, count);
}
