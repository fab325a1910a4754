/*
 * Checks the conversion between UTF-8 and the engine's single-byte text in both directions, how
 * characters it cannot hold are replaced, and a far-east mode held in a global setting.
 */
#include "app/text_codec.h"

#include <gtest/gtest.h>

#include "numeric/D_String.h"

namespace qc {
namespace {

TEST(TextCodec, SpecialCharactersRoundTrip) {
    const struct {
        const char* utf8;
        const char* engine;
    } cases[] = {
        {"2×π", "2\xD7\xB6"}, {"A²+B³", "A\xB2+B\xB3"},
        {"30°", "30\xB0"},    {"é", "\xE9"},
        {"€", "\x80"},        {"plain ascii 1+2", "plain ascii 1+2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToEngine(c.utf8), c.engine) << c.utf8;
        EXPECT_EQ(EngineToUtf8(c.engine), c.utf8) << c.utf8;
    }
}

TEST(TextCodec, UnrepresentableAndMalformedInputIsRejected) {
    // A well-formed character outside the code page becomes a single 0x7F, while each byte of the
    // malformed sequences below becomes its own 0x7F.
    EXPECT_EQ(Utf8ToEngine("\xE2\x88\x9A"), "\x7F");          // √ is not in the code page
    EXPECT_EQ(Utf8ToEngine("\xC0\xAF"), "\x7F\x7F");          // overlong "/"
    EXPECT_EQ(Utf8ToEngine("\xE2\x88"), "\x7F\x7F");          // truncated sequence
    EXPECT_EQ(Utf8ToEngine("\xED\xA0\x80"), "\x7F\x7F\x7F");  // surrogate
}

TEST(TextCodec, FarEastModeUsesSubstitutes) {
    // The mode is global, so this scope object turns it off again even when an expectation fails,
    // leaving later tests in the default mode.
    struct FarEastScope {
        FarEastScope() { SetFarEastMode(true); }
        ~FarEastScope() { SetFarEastMode(false); }
    } farEast;
    EXPECT_EQ(Utf8ToEngine("2×π"), "2]\\");
    EXPECT_EQ(EngineToUtf8("2]\\"), "2]\\");
}

}  // namespace
}  // namespace qc
