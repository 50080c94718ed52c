// The manifest read back, and what no manifest may be refused.
#include "EditFixture.h"

namespace {

} // namespace

namespace {

// Text that is no manifest is refused with a message that names manifest.json: nesting past
// a manifest's four levels at once (32 MiB of "[" took 21 s and 2.5 GB before "not JSON"),
// and every error of the parser, a number out of range included.
TEST(Manifest, DeepNestingAndParserErrorsAreRefusedNamingTheManifest)
{
    const std::string nested = "{\"format\": \"quarnet-unpack 1\", \"blocks\": [{\"file\": [[]]}]}";
    struct Case {
        const char* What;
        std::string Text;
        const char* Message;
    };
    const Case cases[] = {
        {"32 MiB of [", std::string(32u << 20, '['), "manifest.json: not a manifest: its values nest deeper than the 4 levels a manifest has"},
        {"a fifth level, well formed", nested, "manifest.json: not a manifest: its values nest deeper than the 4 levels a manifest has"},
        {"a number out of range", "{\"size\": 1e400}", "manifest.json: not JSON: [json.exception.out_of_range.406]"},
        {"not JSON", "{\"size\": }", "manifest.json: not JSON: [json.exception.parse_error.101]"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.What);
        try {
            quarnet::ParseManifest(item.Text);
            ADD_FAILURE() << "not refused";
        } catch (const EEditError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(item.Message, 0), 0U) << error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not an edit error: " << error.what();
        }
    }
}

} // namespace
