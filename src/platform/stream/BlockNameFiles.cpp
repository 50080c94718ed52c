/*
 * Copies the bytes unchanged, so names differing only in case stay distinct.
 */
#include "platform/stream/BlockNameFiles.h"

namespace quarnet {

std::string FileNameOfBlockName(std::string_view name)
{
    return std::string(name);
}

std::string BlockNameKey(std::string_view name)
{
    return std::string(name);
}

} // namespace quarnet
