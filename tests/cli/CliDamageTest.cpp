#include "CliFixture.h"
#include "FormatSamples.h"
#include "PayloadImage.h"

#include "formats/FormatEnd.h"

#include <string>
#include <vector>

using Raw = FormatSamples::Bytes;

namespace {

// A block name for each damaged stream: "gzip-trailer", "lzma-alone-late".
std::string BlockName(const FormatSamples::Damaged& damaged)
{
    return damaged.Format + "-" + (damaged.CutShort() ? std::string("cut") : damaged.Damage);
}

struct DamageCase {
    FormatSamples::Damaged Sample;
    std::string Name;
    quarnet::FormatEnd End; // what the payload's own format says of it
};

class CliDamageTest : public CliTest {
protected:
    void SetUp() override
    {
        std::vector<Payload> payloads;
        for (const FormatSamples::Damaged& damaged : FormatSamples::DamagedStreams()) {
            payloads.push_back({BlockName(damaged), damaged.Data});
            Raw payload = damaged.Data;
            payload.insert(payload.end(), payloads.back().Padding, 0xFF);
            cases.push_back({damaged, payloads.back().Name, *quarnet::FindFormatEnd(payload)});
        }
        image = Write("damaged.bin", PayloadImage(payloads));
    }

    std::vector<DamageCase> cases;
    std::string image;
};

// info --content names each damaged stream's format and tells it corrupt (where and why) or
// cut short, never "padding" alone as if it held no stream.
TEST_F(CliDamageTest, InfoContentTellsEachDamagedStreamCorruptOrCutShort)
{
    const Json json = RunJson({"info", "--content", "--json", image});
    const CliResult plain = Run({"info", "--content", image});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DamageCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        const Json content = json["blocks"][i]["content"];
        EXPECT_EQ(content["format"], c.Sample.Format);
        if (c.End.Corrupt) {
            EXPECT_EQ(content["data_end"], "padding");
            EXPECT_EQ(content["data_error"]["offset"], c.End.Corrupt->Offset);
            EXPECT_EQ(content["data_error"]["message"], c.End.Corrupt->Message);
            EXPECT_LE(content["data_size"].get<std::uint64_t>(), c.Sample.Data.size());
            EXPECT_GE(content["data_size"].get<std::uint64_t>(), c.Sample.Data.size() - 8);
            EXPECT_NE(plain.Out.find(c.Sample.Format + ": corrupt at "), std::string::npos);
            EXPECT_NE(plain.Out.find("\"" + c.Name + "\": its " + c.Sample.Format + " stream is corrupt at byte "),
                      std::string::npos) << plain.Out;
        } else {
            ASSERT_TRUE(c.End.Truncated);
            EXPECT_EQ(content["data_end"], c.Sample.Format);
            EXPECT_TRUE(content["data_cut_short"].get<bool>());
            EXPECT_TRUE(content["data_error"].is_null());
        }
    }
    EXPECT_EQ(plain.Out.find("(" + std::string("gzip: end not found")), std::string::npos);
}

// extract --unpack of a damaged stream writes nothing and fails, to a file or to standard
// output; --trim keeps the whole payload but its padding and warns.
TEST_F(CliDamageTest, ExtractRefusesToUnpackADamagedStreamAndTrimKeepsItWhole)
{
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(dir.File(c.Name + ".bin"), {'o', 'l', 'd'});
        const CliResult unpacked = Run({"extract", image, c.Name, "--payload", "--unpack"});
        EXPECT_EQ(unpacked.Status, 1);
        EXPECT_EQ(unpacked.Out, "");
        EXPECT_NE(unpacked.Err.find("cannot unpack the payload of block \"" + c.Name + "\" at 0x"), std::string::npos)
            << unpacked.Err;
        EXPECT_NE(unpacked.Err.find(c.End.Corrupt ? c.Sample.Format + ": corrupt at byte "
                                                  : c.Sample.Format + ": the compressed data ends before its stream does"),
                  std::string::npos) << unpacked.Err;
        EXPECT_EQ(ReadFile(dir.File(c.Name + ".bin")), (Raw{'o', 'l', 'd'}));

        const CliResult toStdout = Run({"extract", image, c.Name, "--payload", "--unpack", "--stdout"});
        EXPECT_EQ(toStdout.Status, 1);
        EXPECT_NE(toStdout.Err.find("cannot unpack the payload of block \"" + c.Name + "\""), std::string::npos)
            << toStdout.Err;

        const CliResult trimmed = Run({"extract", image, c.Name, "--payload", "--trim"});
        EXPECT_EQ(trimmed.Status, 0) << trimmed.Err;
        // Corrupt: all but the padding. Cut short: as far as the decoder read, padding included
        // when it took that for data.
        const Raw written = ReadFile(dir.File(c.Name + ".bin"));
        Raw payload = c.Sample.Data;
        payload.insert(payload.end(), Payload{}.Padding, 0xFF);
        EXPECT_GE(written.size(), c.Sample.Data.size() - (c.End.Corrupt ? 8 : 0));
        EXPECT_LE(written.size(), c.End.Corrupt ? c.Sample.Data.size() : payload.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), payload.begin()));
        EXPECT_NE(trimmed.Err.find(c.End.Corrupt ? "stream is corrupt at byte " : "the data is cut short"),
                  std::string::npos) << trimmed.Err;
    }
}

// verify checks what each payload holds: one line per block of a known format, FAIL for
// every damaged stream (corrupt or cut short), and exit status 1; the same in JSON.
TEST_F(CliDamageTest, VerifyFailsEachDamagedPayloadOnALineOfItsOwn)
{
    const CliResult result = Run({"verify", image});
    EXPECT_EQ(result.Status, 1);
    const Json json = RunJson({"verify", "--json", image}, 1);
    std::vector<Json> payloadFindings;
    for (const Json& finding : json["images"][0]["findings"])
        if (finding["check"] == "payload")
            payloadFindings.push_back(finding);
    ASSERT_EQ(payloadFindings.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DamageCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        const std::string label = "block " + std::to_string(i + 1) + " \"" + c.Name + "\" at 0x";
        EXPECT_EQ(payloadFindings[i]["status"], "fail");
        EXPECT_EQ(Bytes(payloadFindings[i]["text"]).rfind(label, 0), 0u) << payloadFindings[i]["text"];
        EXPECT_NE(result.Out.find(": FAIL: " + label), std::string::npos) << result.Out;
        const std::string text = Bytes(payloadFindings[i]["text"]);
        EXPECT_NE(text.find(c.End.Corrupt ? ": " + c.Sample.Format + ": corrupt at byte " : "cut short"), std::string::npos)
            << text;
    }
}

TEST_F(CliTest, VerifySaysEachWholePayloadHolds)
{
    std::vector<Payload> payloads;
    std::size_t i = 0;
    for (const FormatSamples::Sample& sample : FormatSamples::Made())
        payloads.push_back({"s" + std::to_string(i++), sample.Data});
    payloads.push_back({"text", FormatSamples::TextEndingIn(3000, 'x', 1)});
    const std::string image = Write("whole.bin", PayloadImage(payloads));
    const Json json = RunJson({"verify", "--json", image}, 1); // the device is unknown
    std::size_t held = 0;
    for (const Json& finding : json["images"][0]["findings"]) {
        if (finding["check"] != "payload")
            continue;
        EXPECT_EQ(finding["status"], "ok") << finding["text"];
        ++held;
    }
    EXPECT_EQ(held, payloads.size() - 1); // the text has no format, so no line
}

} // namespace
