/*
 * Works out which parts of a matched pair differ and names the header fields behind it, for the
 * reports to print.
 */
#include "DiffChanges.h"

#include "DiffSide.h"

DiffChanges ChangesOf(const DiffBlock& a, const DiffBlock& b)
{
    DiffChanges changes;
    changes.Header = !a.Extract.SameHeader(b.Extract);
    changes.Payload = !a.Extract.SamePayload(b.Extract);
    if (!changes.Header)
        return changes;
    if (a.Row.Span != b.Row.Span)
        changes.HeaderFields.push_back("span");
    if (a.Row.Length != b.Row.Length)
        changes.HeaderFields.push_back("length");
    if (a.Version.View() != b.Version.View())
        changes.HeaderFields.push_back("version");
    if (a.Date.View() != b.Date.View())
        changes.HeaderFields.push_back("date");
    // A header can differ where none of the fields above does, and the list must not stay empty
    // then.
    if (changes.HeaderFields.empty())
        changes.HeaderFields.push_back("other bytes");
    return changes;
}

std::string_view SamenessName(bool differs)
{
    return differs ? "different" : "identical";
}
