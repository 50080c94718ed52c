#include "WalkChain.h"

#include "ImageReaders.h"
#include "ImageState.h"
#include "ImageReloader.h"
#include "LoadImage.h"
#include "VisitedPositions.h"

namespace {

VisitedPositions Visited;

void ReadHeader(std::uint32_t pos)
{
    ImageState.BlockLength = ReadBE32(pos + HeaderLengthOffset);
    ImageState.BlockSpan = ReadBE32(pos + HeaderSpanOffset);
    ImageState.CurrentText.assign(ReadText16(pos + HeaderNameOffset).View());
}

bool InsideBound(std::uint32_t pos)
{
    return std::uint64_t{pos} + 16 < ImageState.ScanLimit;
}

// Every reload sets ScanLimit to the whole front, so a step's reload can already tell
// whether the walk will stop after it.
bool EndsAfterStep(std::uint32_t step, std::uint32_t next)
{
    return step == 0 || std::uint64_t{next} + 16 >= ImageLoadSize || Visited.Has(next);
}

// The visit must see the file as it is now. Only the last step needs the whole front;
// every other step refreshes just the header it visits and the one the walk reads next,
// which leaves the same bytes where the walk and its visits look.
void ReloadForStep(ImageReloader& reloader, const std::string& imageFileName, std::uint32_t pos,
                   std::uint32_t step, std::uint32_t next)
{
    if (EndsAfterStep(step, next))
        LoadImage(imageFileName);
    else
        reloader.ReloadHeaderWindows(pos, next);
}

} // namespace

WalkEnd WalkChain(const WalkVisit& visit, bool reloadEachStep, const std::string& imageFileName)
{
    Visited.Clear();
    ImageReloader reloader(imageFileName);
    ImageState.BlockPos = 0;
    while (InsideBound(ImageState.BlockPos)) {
        const std::uint32_t pos = ImageState.BlockPos;
        if (Visited.Has(pos))
            return WalkEnd::Repeat;
        Visited.Mark(pos);
        ReadHeader(pos);
        const std::uint32_t step = ImageState.BlockSpan != 0 ? ImageState.BlockSpan : ImageState.BlockLength;
        const std::uint32_t next = pos + step;
        if (reloadEachStep)
            ReloadForStep(reloader, imageFileName, pos, step, next);
        visit(pos, ImageState.CurrentText);
        if (step == 0)
            return WalkEnd::ZeroStep;
        ImageState.BlockPos = next;
    }
    return WalkEnd::Bound;
}
