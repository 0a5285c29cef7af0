#include "base/codepage.h"

#include <gtest/gtest.h>

namespace marlith {
namespace {

TEST(CodePage, EveryByteRoundTripsThroughUtf8AndUtf16) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += char(c);
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToWin1252(Win1252ToUtf16(all)), all);
}

TEST(CodePage, ForeignAndMalformedTextBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToWin1252("\xC3"), "?");                  // truncated sequence
    EXPECT_EQ(Utf8ToWin1252("a\xE4\xB8\x80" "b"), "a?b");  // a CJK character
    EXPECT_EQ(Utf8ToWin1252("\xF0\x9F\x98\x80"), "?");     // outside the basic plane
    EXPECT_EQ(Utf16ToWin1252(u"\U0001F600"), "?");          // a surrogate pair is one character
    EXPECT_EQ(Win1252Char(0x80), char16_t(0x20AC));
    EXPECT_EQ(Win1252Char(0x81), char16_t(0x81));            // undefined bytes keep their C1 control
    EXPECT_EQ(Win1252Char(0x9F), char16_t(0x0178));
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// Document names are file names (UTF-8) or titles made from the program's own Windows-1252
// texts; both show as written.
TEST(CodePage, DocumentNamesOfEitherKindShowAsWritten) {
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"adivinar mi ecuaci\xF3n", "adivinar mi ecuaci\xF3n"},
        {"editar polin\xF3mica", "editar polin\xF3mica"},
        {"a\xC3\xB1o.kx2", "a\xF1o.kx2"},
        {"curvas.kx2", "curvas.kx2"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, NameAsWin1252(c.name)) << c.name;
    EXPECT_TRUE(IsUtf8("a\xC3\xB1o"));
    EXPECT_FALSE(IsUtf8("a\xF1o"));
    EXPECT_FALSE(IsUtf8("\xC3"));
}

}  // namespace
}  // namespace marlith
