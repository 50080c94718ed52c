/*
 * Compares two blocks whose extracts have been hashed: the payloads by size and digest, the
 * headers by naming the fields that differ. Header follows from that list, so it is set last.
 */
#include "diff/DiffChanges.h"

#include "diff/DiffSide.h"

namespace quarnet {

DiffChanges ChangesOf(const DiffBlock& a, const DiffBlock& b)
{
    DiffChanges changes;
    changes.Payload = !a.Extract.SamePayload(b.Extract);
    if (a.Row.Span != b.Row.Span)
        changes.HeaderFields.push_back("span");
    if (a.Row.Length != b.Row.Length)
        changes.HeaderFields.push_back("length");
    if (a.Version.View() != b.Version.View())
        changes.HeaderFields.push_back("version");
    if (a.Date.View() != b.Date.View())
        changes.HeaderFields.push_back("date");
    if (a.Word0 != b.Word0)
        changes.HeaderFields.push_back("bytes 0-3");
    if (a.Word12 != b.Word12)
        changes.HeaderFields.push_back("check value");
    // With equal payloads and equal named fields, only other header bytes can make the extracts
    // differ. When the payloads differ, the digests cannot tell.
    if (changes.HeaderFields.empty() && !changes.Payload && !(a.Extract == b.Extract))
        changes.HeaderFields.push_back("other bytes");
    changes.Header = !changes.HeaderFields.empty();
    return changes;
}

std::string_view SamenessName(bool differs)
{
    return differs ? "different" : "identical";
}

} // namespace quarnet
