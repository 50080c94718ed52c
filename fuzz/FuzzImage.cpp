// libFuzzer target over the whole image path. The input's bytes become an image file in a
// fresh working folder; the target then does what the window's commands do with it (Open:
// load, signature, listing walk, identification by the second name, then the analysis of
// every block's payload that `quarnet-cli info --content` does, and where each payload's
// data ends by its format; choosing a block: the
// details walk with its texts; Save Block: the extraction walk) for the first name, the
// second name and the empty name, and checks after each step that the model kept to the
// image's rules, worked out here apart from the model. Last, quarnet-cli unpack then pack
// must give the image back byte for byte, or unpack refuse it; the check value search must
// answer soundly over it, and the input read as a manifest (and one made from it, of numbers
// near every limit and values nested deep) must be read or refused as pack reads one. Every walk runs whether or not the
// signature is there: the details walk is reachable over an unrecognised file, and the model
// must hold up over any bytes. A broken rule aborts, so libFuzzer keeps the input.

#include "ContentCheck.h"
#include "image/DeviceTable.h"
#include "ExpectedChain.h"
#include "extract/ExtractBlock.h"
#include "image/Image.h"
#include "FormatCheck.h"
#include "LoadedImage.h"
#include "ManifestCheck.h"
#include "platform/stream/FileError.h"
#include "RepairCheck.h"
#include "Require.h"
#include "RoundTripCheck.h"
#include "ScratchFolder.h"
#include "image/WalkChain.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quarnet;

namespace {

const std::string ImageFileName = "image.bin";
// The one block name whose output file is the image itself, which ExtractBlock refuses.
constexpr std::string_view ImageBlockName = "image";

void WriteFile(const std::string& fileName, std::string_view bytes)
{
    const int handle = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    Require(handle >= 0, "cannot write a file of the working folder");
    Require(bytes.empty() || ::write(handle, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "cannot write a file of the working folder");
    ::close(handle);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName)
{
    const int handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    Require(handle >= 0, "an output file reported as written cannot be read back");
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[4096];
    for (;;) {
        const ssize_t got = ::read(handle, piece, sizeof piece);
        Require(got >= 0, "an output file cannot be read back");
        if (got == 0)
            break;
        bytes.insert(bytes.end(), piece, piece + got);
    }
    ::close(handle);
    return bytes;
}

bool IsPlainFileName(std::string_view name)
{
    return name.find_first_of("\\/:") == std::string_view::npos;
}

class ImageRun {
public:
    explicit ImageRun(const LoadedImage& image)
        : image_(image)
        , expected_(WalkExpected(image))
    {
    }

    void Open()
    {
        Require(front_.LoadImage(ImageFileName) == image_.FileSize(), "the load returns a size other than the file's");
        Require(front_.ScanLimit() == ImageLoadSize, "the load leaves ScanLimit other than ImageLoadSize");
        const bool signature = image_.At(32) == 'S' && image_.At(33) == 'M' && image_.At(34) == 'T';
        Require(front_.HasSignature() == signature, "the signature test disagrees with bytes 32 to 34");
        std::vector<std::string> list;
        Walk(false, [&](const BlockHeader& header) { list.push_back(header.Name.Str()); });
        const std::string second = list.size() >= 2 ? list[1] : std::string();
        const auto device = IdentifyDevice(second);
        const bool inTable = std::any_of(DeviceTable.begin(), DeviceTable.end(), [&](const DeviceRow& row) { return row.Name == second; });
        Require(device.has_value() == inTable, "identification disagrees with the device table");
        chosen_.insert(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(list.size(), 2)));
        if (std::find(list.begin(), list.end(), std::string()) != list.end())
            chosen_.insert(std::string());
    }

    // The names the window can choose from: the first, the second and none. A name that no
    // header carries is left out: its walks would only reload, as the other names' walks do.
    const std::set<std::string>& ChosenNames() const { return chosen_; }

    void ShowDetails(const std::string& chosen)
    {
        Walk(true, [&](const BlockHeader& header) {
            if (header.Name != chosen)
                return;
            const std::uint32_t pos = header.Pos;
            Require(front_.ReadText16(pos + HeaderDateOffset) == image_.Text(pos + HeaderDateOffset), "the date text differs from the file's");
            Require(front_.ReadText16(pos + HeaderVersionOffset) == image_.Text(pos + HeaderVersionOffset), "the version text differs from the file's");
        });
    }

    void SaveBlock(const std::string& chosen)
    {
        try {
            Walk(true, [&](const BlockHeader& header) {
                if (header.Name == chosen)
                    Extract(header, chosen);
            });
        } catch (const EFCreateError&) {
            Require(chosen == ImageBlockName, "an output file other than the image itself is refused");
            Require(ReadWholeFile(ImageFileName).size() == image_.FileSize(), "a refused output changed the image");
        }
    }

    // An archive can bring links and files under the names Save Block writes: the first
    // writable name gets a link to the victim outside the working folder, the second a
    // dangling link out of it, the third a file of its own. Each must be replaced by a
    // regular file, and nothing outside the working folder may change.
    void PlantUnderOutputNames()
    {
        int kind = 0;
        for (const std::string& name : chosen_) {
            if (!IsPlainFileName(name) || name == ImageBlockName)
                continue;
            const std::string output = name + ".bin";
            if (kind == 0)
                Require(::symlink(ScratchFolder::VictimFromRun, output.c_str()) == 0, "cannot plant a link");
            else if (kind == 1)
                Require(::symlink(ScratchFolder::AbsentFromRun, output.c_str()) == 0, "cannot plant a dangling link");
            else
                WriteFile(output, "an earlier file");
            kind = (kind + 1) % 3;
        }
    }

    // Every file in the working folder is the image, unchanged, or an output reported as
    // written, and outside it only the victim, unchanged.
    void CheckWorkingFolder(const ScratchFolder& folder) const
    {
        std::vector<std::string> privateEntries = folder.PrivateEntries();
        std::sort(privateEntries.begin(), privateEntries.end());
        Require(privateEntries == std::vector<std::string>{ScratchFolder::RunFolderName, ScratchFolder::VictimName}, "a file appeared outside the working folder");
        Require(folder.VictimContent() == ScratchFolder::VictimBytes, "the file a planted link leads to changed");
        bool imageSeen = false;
        for (const std::string& entry : folder.RunEntries()) {
            if (entry == ImageFileName)
                imageSeen = true;
            else
                Require(written_.count(entry) == 1, "a file appeared that no extraction reported");
        }
        Require(imageSeen, "the image file is gone");
        const std::vector<std::uint8_t> now = ReadWholeFile(ImageFileName);
        Require(std::equal(now.begin(), now.end(), image_.FileData(), image_.FileData() + image_.FileSize()), "the image file changed");
    }

private:
    using Visit = std::function<void(const BlockHeader& header)>;

    // Runs one walk, checking each visit against the expected chain before the action.
    void Walk(bool reloadEachStep, const Visit& act)
    {
        std::size_t index = 0;
        const Reload reload = reloadEachStep ? Reload::EachStepFrom(ImageFileName) : Reload::None();
        const WalkEnd end = WalkChain(front_, reload, [&](const BlockHeader& header) {
            Require(std::uint64_t{header.Pos} + 16 < ImageLoadSize, "a visited position lies at or past ImageLoadSize - 16");
            Require(index < expected_.Visits.size(), "the walk visits more headers than the chain holds");
            const ExpectedVisit& visit = expected_.Visits[index++];
            Require(header.Pos == visit.Pos, "the walk visits a position off the chain");
            Require(header.Name == visit.Name, "the walk reads a name other than the header's");
            Require(header.Span == visit.Span && header.Length == visit.Length, "the walk reads sizes other than the header's");
            act(header);
        }).End;
        Require(index == expected_.Visits.size(), "the walk ends before the chain does");
        Require(end == expected_.End, "the walk ends another way than the chain");
    }

    void Extract(const BlockHeader& header, const std::string& name)
    {
        const std::uint32_t pos = header.Pos;
        const std::uint32_t span = header.Span;
        const bool written = ExtractBlock(ImageFileName, pos, span, name);
        Require(written == IsPlainFileName(name), written ? "a name that is not a plain file name was written" : "a plain file name was refused");
        if (!written)
            return;
        const std::string output = name + ".bin";
        written_.insert(output);
        struct stat info {};
        Require(::lstat(output.c_str(), &info) == 0 && S_ISREG(info.st_mode), "an output reported as written is not a regular file");
        const std::vector<std::uint8_t> bytes = ReadWholeFile(output);
        const std::size_t left = pos < image_.FileSize() ? image_.FileSize() - pos : 0;
        Require(bytes.size() == std::min<std::size_t>(span, left), "an extract's size is not the span, cut at the file's end");
        Require(bytes.empty() || std::memcmp(bytes.data(), image_.FileData() + pos, bytes.size()) == 0, "an extract's bytes differ from the file's");
    }

public:
    void AnalyseContent() const
    {
        CheckContent(image_, expected_, ImageFileName);
        CheckEntropyProfile(image_, ImageFileName);
        CheckFormatEnds(image_, expected_);
    }

    void UnpackAndPack() const { CheckUnpackPack(image_, expected_, ImageFileName); }

private:
    const LoadedImage& image_;
    Image front_;
    const ExpectedChain expected_;
    std::set<std::string> chosen_;
    std::set<std::string> written_;
};

void RunCommands(const std::uint8_t* data, std::size_t size, const ScratchFolder& folder)
{
    WriteFile(ImageFileName, std::string_view(reinterpret_cast<const char*>(data), size));
    const LoadedImage image(data, size);
    ImageRun run(image);
    run.Open();
    run.AnalyseContent();
    for (const std::string& name : run.ChosenNames())
        run.ShowDetails(name);
    run.PlantUnderOutputNames();
    for (const std::string& name : run.ChosenNames())
        run.SaveBlock(name);
    run.CheckWorkingFolder(folder);
    run.UnpackAndPack();
    CheckVerifyAndFix(data, size, ImageFileName);
    CheckCheckValues(data, size, ImageFileName);
    CheckManifests(data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFolder folder;
    folder.Enter();
    try {
        RunCommands(data, size, folder);
    } catch (const std::exception& error) {
        Fail(std::string("unexpected error: ") + error.what());
    } catch (...) {
        Fail("unexpected error of an unknown kind");
    }
    folder.Leave();
    return 0;
}
