/*
 * Tells which disk file standard output is redirected to, with no identity for a console or pipe,
 * and switches that stream to untranslated bytes.
 */
#include "platform/stream/StandardOutput.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quarnet {

std::optional<FileIdentity> IdentityOfStandardOutput()
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(1));
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK)
        return std::nullopt;
    return IdentityOfHandle(handle);
}

void ReserveStandardStreams()
{
}

void MakeStandardOutputBinary()
{
    ::_setmode(1, _O_BINARY);
}

} // namespace quarnet
