/*
 * Checks that IdentifyDevice answers with a CPU and type for an exact row name and with nothing
 * for any near miss. Each table entry runs as its own test, and PrintTo writes the entry's text
 * when GoogleTest describes the parameter.
 */
#include "image/DeviceTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>

using namespace quarnet;

namespace {

using Answer = std::pair<std::string, std::string>; // CPU, type

struct IdentifyCase {
    std::string text;
    // Empty when the text must not be identified.
    std::optional<Answer> answer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IdentifyCase.
void PrintTo(const IdentifyCase& identify, std::ostream* out)
{
    *out << '"';
    for (const char c : identify.text) {
        // Where char is signed, 0xC3 would widen to a negative int and print as ffffffc3 instead
        // of c3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            *out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
        else
            *out << c;
    }
    *out << '"';
}

class IdentifyDeviceCases : public testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyDeviceCases, AnswersOnlyForAWholeRowName)
{
    const IdentifyCase& identify = GetParam();
    const std::optional<DeviceInfo> info = IdentifyDevice(identify.text);
    // Ends the test on a mismatch, so the answer is known to be present when it is dereferenced
    // below.
    ASSERT_EQ(info.has_value(), identify.answer.has_value());
    if (info) {
        EXPECT_EQ(info->Cpu, identify.answer->first);
        EXPECT_EQ(info->Type, identify.answer->second);
    }
}

// The NUL case passes its length of 9, since without it the string would stop at "maincode", which
// is a row name.
INSTANTIATE_TEST_SUITE_P(
    DeviceTable, IdentifyDeviceCases,
    testing::Values(
        IdentifyCase{"maincodeC", Answer{"Ali3329C", "beta"}},
        IdentifyCase{"maincodeCS", Answer{"Ali3329C", "epsilon"}},
        IdentifyCase{"maincode", Answer{"Ali3329B", "alpha"}},
        IdentifyCase{"maincodeB", Answer{"Ali3329B", "dvr ci"}},
        IdentifyCase{"maincodeE", Answer{"Ali3329E", "zeta"}},
        IdentifyCase{"maincodeES", Answer{"Ali3329E", "eta"}},
        IdentifyCase{"MAINCODE", std::nullopt},
        IdentifyCase{"Maincode", std::nullopt},
        IdentifyCase{"maincode ", std::nullopt},
        IdentifyCase{" maincode", std::nullopt},
        IdentifyCase{"maincodeCS ", std::nullopt},
        IdentifyCase{"maincodeCSX", std::nullopt},
        IdentifyCase{"maincodec", std::nullopt},
        IdentifyCase{"maincod", std::nullopt},
        IdentifyCase{"maincodeD", std::nullopt},
        IdentifyCase{"", std::nullopt},
        IdentifyCase{std::string("maincode\0", 9), std::nullopt},
        IdentifyCase{"maincode\xC3", std::nullopt},
        IdentifyCase{"\xEDmaincodeE", std::nullopt},
        IdentifyCase{"Ali3329C", std::nullopt},
        IdentifyCase{"beta", std::nullopt}));

} // namespace
