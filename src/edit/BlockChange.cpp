/*
 * Names what differs between a block before and after an edit. Kinds does the comparing, and None
 * and CheckValueOnly only read its list, so a kind added there counts in both.
 */
#include "edit/BlockChange.h"

namespace quarnet {

bool BlockChange::Texts() const
{
    return Before.Name != After.Name || Before.Version != After.Version || Before.Date != After.Date;
}

bool BlockChange::None() const { return Kinds().empty(); }

bool BlockChange::CheckValueOnly() const
{
    const std::vector<std::string_view> kinds = Kinds();
    // This text must stay equal to the one Kinds pushes.
    return kinds.size() == 1 && kinds.front() == "check value";
}

std::vector<std::string_view> BlockChange::Kinds() const
{
    std::vector<std::string_view> kinds;
    if (Moved())
        kinds.push_back("moved");
    if (Resized())
        kinds.push_back("resized");
    if (Before.Span != After.Span)
        kinds.push_back("span");
    if (Before.Length != After.Length)
        kinds.push_back("length");
    if (Payload)
        kinds.push_back("payload");
    if (Before.Name != After.Name)
        kinds.push_back("name");
    if (Before.Version != After.Version)
        kinds.push_back("version");
    if (Before.Date != After.Date)
        kinds.push_back("date");
    // Named only when name, version and date all compare equal; otherwise their own kinds already
    // tell of the edit.
    if (TextsEdited && !Texts())
        kinds.push_back("texts");
    if (Before.Word0 != After.Word0)
        kinds.push_back("word0");
    if (CheckValue())
        kinds.push_back("check value");
    return kinds;
}

} // namespace quarnet
