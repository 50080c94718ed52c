/*
 * Sets two-space indentation for the pretty writer and ends the finished document's line.
 */
#include "cli/JsonDocument.h"

namespace quarnet {

JsonDocument::JsonDocument(Output& out)
    : out_(out)
    , stream_(out)
    , document_(stream_)
{
    document_.SetIndent(' ', 2);
}

void JsonDocument::End()
{
    out_.EndLine();
}

} // namespace quarnet
