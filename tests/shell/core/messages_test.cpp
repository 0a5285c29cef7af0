/*
 * Tests the helpers that build message boxes. It covers parsing a leading integer with clamping to
 * the int32 range, the range prompt, upper-casing of polled letters, and placing a letter into a
 * current-value phrase under a length limit. It also covers mapping message and status numbers to
 * string ids and box templates, trimming text taken from a resource, and growing a dialog template
 * so long text fits.
 */
#include "shell/core/messages.h"

#include <gtest/gtest.h>

#include <limits>

using namespace marlith;

TEST(MessageHelpers, LeadingInteger) {
    const struct { const char* text; std::int32_t value; } rows[] = {
        {"250", 250}, {"  -17x", -17}, {"+4", 4}, {"abc", 0}, {"", 0}, {"12.9", 12},
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
    };
    // Leading blanks and a sign are accepted, and parsing stops at the first non-digit. No digits
    // give 0, and values beyond int32 clamp to its limits instead of wrapping.
    for (const auto& r : rows) EXPECT_EQ(r.value, LeadingInteger(r.text)) << r.text;
}

TEST(MessageHelpers, RangePromptAndKeys) {
    EXPECT_EQ("1 .. ancho .. 100", RangePrompt(1, "ancho", 100));
    EXPECT_EQ('S', FoldPolledKey('s'));
    EXPECT_EQ('S', FoldPolledKey('S'));
    EXPECT_EQ(' ', FoldPolledKey(' '));
    EXPECT_EQ('A', FoldPolledKey('a'));
    EXPECT_EQ('Z', FoldPolledKey('z'));
    // Only the letters a..z are folded to upper case; any other code passes through unchanged.
    EXPECT_EQ(123, FoldPolledKey(123));
}

TEST(MessageHelpers, CurrentValueText) {
    // The last character of the phrase becomes the given letter, and the result is cut to the
    // given length: a limit of 12 keeps "valor actual".
    EXPECT_EQ("valor actual de A", CurrentValueText("valor actual de x", 'A', 80));
    EXPECT_EQ("valor actual", CurrentValueText("valor actual de x", 'A', 12));  // never past the end
    EXPECT_EQ("", CurrentValueText("", 'A', 80));
}

TEST(MessageHelpers, StringIdsAndTemplates) {
    EXPECT_EQ(411, MessageStringId(11));
    EXPECT_EQ(601, TitleStatusStringId(kStatusPressS));
    EXPECT_STREQ("OKMBOX", MsgBoxTemplate(kMsgOk));
    EXPECT_STREQ("YNMBOX", MsgBoxTemplate(kMsgYesNo));
    EXPECT_STREQ("YNCMBOX", MsgBoxTemplate(kMsgYesNoCancel));
}

TEST(MessageHelpers, TextFromResource) {
    std::string out = "old";
    // The limit must exceed the text length by ten: 100 characters need 110. At 109 the code 20
    // comes back and out keeps its old value.
    EXPECT_EQ(20, TextFromResource(std::string(100, 'a'), 109, out));
    EXPECT_EQ("old", out);
    EXPECT_EQ(0, TextFromResource(std::string(100, 'a'), 110, out));
    EXPECT_EQ(100u, out.size());
    EXPECT_EQ(0, TextFromResource("ayuda\r\nfin???basura", 100, out));
    EXPECT_EQ("ayuda\r\nfin", out);
    // The result is capped at 64000 characters even when the limit allows more.
    EXPECT_EQ(0, TextFromResource(std::string(70000, 'x'), 100000, out));
    EXPECT_EQ(64000u, out.size());
}

// A text of many lines grows the message box: the text's static, the buttons below it and the box
// around them; a short text keeps the template.
TEST(MessageHelpers, FitMessageTemplateGrowsTheBoxAroundItsText) {
    // 231 is the id of the text control and 1 the OK button; a short text must leave the box size
    // as it was.
    const res::DialogTemplate* box = res::FindDialog("OKMBOX");
    ASSERT_NE(nullptr, box);
    const res::DialogTemplate same = FitMessageTemplate(*box, "nada que hacer");
    EXPECT_EQ(box->cx, same.cx);
    EXPECT_EQ(box->cy, same.cy);
    const std::string line(80, 'x');
    const res::DialogTemplate grown = FitMessageTemplate(*box, line + "\r\n" + line + "\r\nb\r\nc\r\nd");
    const res::DialogControl* text = grown.Control(231);
    const res::DialogControl* ok = grown.Control(1);
    ASSERT_NE(nullptr, text);
    ASSERT_NE(nullptr, ok);
    EXPECT_GE(text->cx, 80 * 4);  // four dialog units is the font's average character
    EXPECT_GE(text->cy, 5 * 8);   // eight its line
    EXPECT_GE(ok->y, text->y + text->cy);
    EXPECT_LE(ok->y + ok->cy, grown.cy);
    EXPECT_LE(text->x + text->cx, grown.cx);
    // Equal margins on both sides of the OK button mean the button is centred in the grown box.
    EXPECT_EQ(grown.cx - (ok->x + ok->cx), ok->x);  // centred
    EXPECT_EQ("OKMBOX", grown.name);
}
