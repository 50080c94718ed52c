#include "image/WalkChain.h"

#include "image/ImageReloader.h"
#include "image/VisitedPositions.h"

namespace quarnet {

// The walk's access to the image's marks of visited positions.
class ChainWalker {
public:
    ChainWalker(Image& image, const Reload& reload)
        : image_(image)
        , reload_(reload)
        , visited_(image.Visited())
    {
    }

    WalkResult Walk(const WalkVisit& visit)
    {
        visited_.Clear();
        std::optional<ImageReloader> reloader;
        if (reload_.EachStep())
            reloader.emplace(image_, reload_.FileName());
        std::uint32_t pos = 0;
        while (InsideBound(pos)) {
            if (visited_.Has(pos))
                return {WalkEnd::Repeat, pos};
            visited_.Mark(pos);
            const BlockHeader header = image_.ReadHeader(pos);
            const std::uint32_t step = header.Step();
            const std::uint32_t next = pos + step;
            if (reloader)
                ReloadForStep(*reloader, pos, step, next);
            visit(header);
            if (step == 0)
                return {WalkEnd::ZeroStep, pos};
            pos = next;
        }
        return {WalkEnd::Bound, pos};
    }

private:
    bool InsideBound(std::uint32_t pos) const { return std::uint64_t{pos} + BoundMargin < image_.ScanLimit(); }

    // Every reload sets ScanLimit to the whole front, so a step's reload can already tell
    // whether the walk will stop after it.
    bool EndsAfterStep(std::uint32_t step, std::uint32_t next) const
    {
        return step == 0 || std::uint64_t{next} + BoundMargin >= ImageLoadSize || visited_.Has(next);
    }

    // The visit must see the file as it is now. Only the last step needs the whole front;
    // every other step refreshes just the header it visits and the one the walk reads next,
    // which leaves the same bytes where the walk and its visits look.
    void ReloadForStep(ImageReloader& reloader, std::uint32_t pos, std::uint32_t step, std::uint32_t next)
    {
        if (EndsAfterStep(step, next))
            image_.LoadImage(reload_.FileName());
        else
            reloader.ReloadHeaderWindows(pos, next);
    }

    Image& image_;
    const Reload& reload_;
    VisitedPositions& visited_;
};

WalkResult WalkChain(Image& image, const Reload& reload, const WalkVisit& visit)
{
    return ChainWalker(image, reload).Walk(visit);
}

} // namespace quarnet
