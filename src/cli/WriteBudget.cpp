/*
 * Holds an extract to its limits twice: RefusePlan weighs the planned totals before anything is
 * written, then StartFile or StartStream and Take count the real writes and throw through Stop.
 * Each file must be started before its bytes are taken, since starting resets the per-file count
 * that Take builds on. A total equal to a limit is still allowed.
 */
#include "cli/WriteBudget.h"

#include "cli/ShownText.h"

#include <fmt/format.h>

namespace quarnet {

WriteBudget::WriteBudget(std::uint64_t maxBytes, std::uint64_t maxFiles, const FolderRoom& room)
    : maxBytes_(maxBytes)
    , maxFiles_(maxFiles)
    , room_(room)
{
}

std::optional<std::string> WriteBudget::RefusePlan(const WriteTally& planned) const
{
    const std::string asked = fmt::format("extract would write {} bytes in {} {}", planned.Bytes, planned.Files,
                                          planned.Files == 1 ? "file" : "files");
    if (planned.Bytes > maxBytes_)
        return fmt::format("{}, more than the limit of {} bytes; nothing was written (--max-bytes raises the limit)",
                           asked, maxBytes_);
    if (planned.Files > maxFiles_)
        return fmt::format("{}, more than the limit of {} files; nothing was written (--max-files raises the limit)",
                           asked, maxFiles_);
    // Free bytes and free files are compared only when the room holds a value; an empty one sets
    // no limit.
    if (room_.FreeBytes && planned.Disk > *room_.FreeBytes)
        return fmt::format("{}, taking {} bytes of disk, more than the {} bytes free in the destination folder; "
                           "nothing was written",
                           asked, planned.Disk, *room_.FreeBytes);
    if (room_.FreeFiles && planned.Files > *room_.FreeFiles)
        return fmt::format("{}, more than the {} files the destination folder has room for; nothing was written",
                           asked, *room_.FreeFiles);
    return std::nullopt;
}

void WriteBudget::Stop(const std::string& limit) const
{
    if (stream_)
        throw EWriteLimit(fmt::format("extract stopped {} after {} bytes: more would pass {}; the {} bytes before "
                                      "that point were written and stay written",
                                      file_, fileBytes_, limit, fileBytes_));
    throw EWriteLimit(fmt::format("extract stopped at {}: writing it would pass {}; neither it nor a later block "
                                  "was written",
                                  Shown(file_), limit));
}

void WriteBudget::StartStream(const std::string& name)
{
    StartFile(name);
    // Set after StartFile, which clears it: a limit met while starting gets the message for a file
    // not written, as no byte has gone out.
    stream_ = true;
}

void WriteBudget::StartFile(const std::string& fileName)
{
    stream_ = false;
    file_ = fileName;
    fileBytes_ = 0;
    ++used_.Files;
    // A new file is charged what zero bytes take on disk; its first Take swaps that for the size
    // with its bytes.
    const std::uint64_t disk = used_.Disk + DiskBytesOf(0, room_.BlockSize);
    if (used_.Files > maxFiles_)
        Stop(fmt::format("the limit of {} files (--max-files raises the limit)", maxFiles_));
    if (room_.FreeFiles && used_.Files > *room_.FreeFiles)
        Stop(fmt::format("the {} files the destination folder had room for", *room_.FreeFiles));
    if (room_.FreeBytes && disk > *room_.FreeBytes)
        Stop(fmt::format("the {} bytes free in the destination folder", *room_.FreeBytes));
    used_.Disk = disk;
}

void WriteBudget::Take(std::size_t bytes)
{
    const std::uint64_t total = used_.Bytes + bytes;
    // The file's old rounded size gives way to its new one: with 4096-byte blocks, growing from
    // 5000 to 8000 bytes adds nothing, to 9000 adds 4096.
    const std::uint64_t disk = used_.Disk - DiskBytesOf(fileBytes_, room_.BlockSize) +
                               DiskBytesOf(fileBytes_ + bytes, room_.BlockSize);
    if (total > maxBytes_)
        Stop(fmt::format("the limit of {} bytes (--max-bytes raises the limit)", maxBytes_));
    if (room_.FreeBytes && disk > *room_.FreeBytes)
        Stop(fmt::format("the {} bytes free in the destination folder", *room_.FreeBytes));
    // Stored only after the checks, so refused bytes change neither the totals nor the count in
    // Stop's message.
    used_.Bytes = total;
    used_.Disk = disk;
    fileBytes_ += bytes;
}

} // namespace quarnet
