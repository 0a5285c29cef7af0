// The text rules of the equation-entry dialog's fields and its control runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "document/core/entry_fields.h"

namespace marlith {
namespace {

// A number parser standing in for the window's: plain decimals only, 1 for anything else.
int PlainNumber(const std::string& text, Real& out) {
    // Trimming first lets padded text parse; the result is 1 when the trimmed text is empty or
    // strtold stops before its end, e.g. "2.5x" stops at 'x', and 0 only when the whole text is a
    // number.
    const std::string t = TrimBlanks(text);
    char* end = nullptr;
    out = std::strtold(t.c_str(), &end);
    return (t.empty() || *end) ? 1 : 0;
}

TEST(EntryFields, ControlRunsByKind) {
    // Runs of the 2D edit table, as the dialog's own listing gives them.
    EXPECT_EQ(EntryControlIds(201, EntryControl::Edit), (std::vector<int>{212, 215, 216, 217, 221, 223, 227}));
    // Unlike the other runs, the run of 203 begins with 211 and ends with 234 and 235.
    EXPECT_EQ(EntryControlIds(203, EntryControl::Edit),
              (std::vector<int>{211, 212, 215, 216, 217, 221, 223, 227, 234, 235}));
    EXPECT_EQ(EntryControlIds(213, EntryControl::Edit), (std::vector<int>{212, 215, 221, 223, 225, 227}));
    EXPECT_EQ(EntryControlIds(220, EntryControl::Edit), (std::vector<int>{213}));
    // 27 + 200 is 227, the same closing id as the runs of 201, 203 and 213.
    EXPECT_EQ(EntryControlIds(226, EntryControl::Edit), (std::vector<int>{211, 212, 213, 27 + 200}));
    EXPECT_TRUE(EntryControlIds(219, EntryControl::Edit).empty());  // a dialog of its own
    // Only the length of this radio run is checked: nine ids.
    EXPECT_EQ(EntryControlIds(220, EntryControl::Radio).size(), 9u);
    EXPECT_EQ(EntryControlIds(202, EntryControl::Radio), (std::vector<int>{251, 252, 254, 255}));
    EXPECT_EQ(EntryControlIds(206, EntryControl::Static), (std::vector<int>{281, 282, 283, 284}));
    EXPECT_EQ(EntryControlIds(325, EntryControl::Edit),
              (std::vector<int>{211, 212, 215, 218, 221, 223, 225, 226, 227}));
    EXPECT_EQ(EntryControlIds(309, EntryControl::Check), (std::vector<int>{275}));
    EXPECT_TRUE(EntryControlIds(317, EntryControl::Edit).empty());
    EXPECT_EQ(EntryControlIds(402, EntryControl::Edit), (std::vector<int>{211, 212}));
    // The first run starts the table; the run of a kind starts after kind - 1 separators.
    const std::vector<int> table = {1, 2, -1, -1, 5, -1, 7};
    EXPECT_EQ(FindControlList(table, 1), 0u);
    // The separators sit at indices 2, 3 and 5, so kind 2 starts after the first at 3, kind 3
    // after the second at 4, and kind 4 after the third at 6.
    EXPECT_EQ(FindControlList(table, 2), 3u);
    EXPECT_EQ(FindControlList(table, 3), 4u);
    EXPECT_EQ(FindControlList(table, 4), 6u);
}

TEST(EntryFields, TypeIndexHelpTopicsAndColourTitles) {
    // From 201 to 226 the index is the id minus 200; ids of the 300s and 400s carry the count on,
    // 325 giving 50 and 401 giving 51.
    EXPECT_EQ(EntryTypeIndex(201), 1);
    EXPECT_EQ(EntryTypeIndex(226), 26);
    EXPECT_EQ(EntryTypeIndex(325), 50);
    EXPECT_EQ(EntryTypeIndex(401), 51);
    // The flag changes the topic, and some ids, such as 218, are their own topic.
    EXPECT_EQ(EntryHelpTopic(201, true), 204);
    EXPECT_EQ(EntryHelpTopic(206, false), 153);
    EXPECT_EQ(EntryHelpTopic(218, false), 218);
    // The titles follow no common offset: 303 and 304 give 336 and 110.
    EXPECT_EQ(PenColourTitle(209), 262);
    EXPECT_EQ(PenColourTitle(226), 337);
    EXPECT_EQ(PenColourTitle(308), 244);
    EXPECT_EQ(PenColourTitle(303), 336);
    EXPECT_EQ(PenColourTitle(304), 110);
    EXPECT_EQ(PenColourTitle(315), 330);
}

TEST(EntryFields, FieldLengths) {
    // Code 0 means the text was accepted and only then are tenths, letter and bracketed compared;
    // 1, 6 and 17 are refusals whose entry is ignored.
    struct Case {
        const char* text;
        bool brackets;
        int code;
        int tenths, letter;
        bool bracketed;
    };
    // "0.25" is 2.5 tenths and rounds to 3; letters count from A = 1 either case, so b gives 2 and
    // X gives 24; blanks inside the brackets are allowed.
    const Case cases[] = {
        {"1.5", true, 0, 15, 0, false},
        {"[0.5]", true, 0, 5, 0, true},
        {"0.25", true, 0, 3, 0, false},     // halves away from zero
        {"2.5@b", true, 0, 25, 2, false},
        {"[ 2 @ X ]", true, 0, 20, 24, true},
        {"2@Y", true, 17, 0, 0, false},     // letters beyond X
        {"0.1", true, 17, 0, 0, false},     // below two tenths
        {"4000", true, 17, 0, 0, false},    // beyond the field
        {"[0.5", true, 6, 0, 0, false},
        {"[0.5]", false, 1, 0, 0, false},   // no brackets for dy/dx
        {"2@", true, 1, 0, 0, false},
        {"abc", true, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FieldLengthEntry e;
        EXPECT_EQ(ParseFieldLength(c.text, c.brackets, PlainNumber, e), c.code);
        // After a refusal the entry's fields are not checked.
        if (c.code != 0) continue;
        EXPECT_EQ(e.tenths, c.tenths);
        EXPECT_EQ(e.letter, c.letter);
        EXPECT_EQ(e.bracketed, c.bracketed);
    }
    // Brackets appear only when the entry is bracketed and brackets are allowed; a nonzero third
    // argument replaces the tenths, so 3.25 shows as 3.2 where 25 tenths would show 2.5, and the
    // letter comes back upper case.
    EXPECT_EQ(FormatFieldLength({15, 0, false}, true, 0), "1.5");
    EXPECT_EQ(FormatFieldLength({5, 0, true}, true, 0), "[0.5]");
    EXPECT_EQ(FormatFieldLength({5, 0, true}, false, 0), "0.5");
    EXPECT_EQ(FormatFieldLength({25, 2, true}, true, 3.25L), "[3.2@B]");
}

TEST(EntryFields, EndMarkersRoundTrip) {
    struct Case {
        Real circle, arrow;
        int style, size;
        bool solid;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, kEndNone, 0, false, ""},
        {5, 0, kEndCircle, 5, true, "5"},
        {-7, 0, kEndCircle, 7, false, "7"},
        {0, 12, kEndArrow, 12, true, "12"},
        {0, -3, kEndArrow, 3, false, "3"},
    };
    for (const Case& c : cases) {
        // A positive value gives a solid marker and a negative one a hollow marker, its size being
        // the absolute value; both zero give kEndNone with an empty size text.
        const EndMarker m = EndMarkerFromValues(c.circle, c.arrow);
        EXPECT_EQ(m.style, c.style);
        EXPECT_EQ(m.size, c.size);
        EXPECT_EQ(m.solid, c.solid);
        EXPECT_EQ(EndMarkerSizeText(c.circle, c.arrow), c.shown);
        Real circle = 99, arrow = 99;
        EndMarkerToValues(m, circle, arrow);
        // Going back writes the signed values again, overwriting the 99s.
        EXPECT_EQ(circle, c.circle);
        EXPECT_EQ(arrow, c.arrow);
    }
    // Choosing "ninguno" clears both.
    Real circle = 4, arrow = 4;
    // kEndNone zeroes both values whatever size and solidity it carries.
    EndMarkerToValues(EndMarker{kEndNone, 4, true}, circle, arrow);
    EXPECT_EQ(circle, 0);
    EXPECT_EQ(arrow, 0);
}

TEST(EntryFields, RangeBoundsAndTexts) {
    std::string number;
    int letter = 0;
    EXPECT_TRUE(SplitBoundLetter("2@A", number, letter));
    EXPECT_EQ(number, "2");
    EXPECT_EQ(letter, 1);
    // The number part stays text, so "pi/2" passes unevaluated, and blanks around both parts are
    // trimmed.
    EXPECT_TRUE(SplitBoundLetter(" pi/2 @ z", number, letter));
    EXPECT_EQ(number, "pi/2");
    EXPECT_EQ(letter, 26);
    EXPECT_FALSE(SplitBoundLetter("sin(@)", number, letter));
    EXPECT_FALSE(SplitBoundLetter("@A", number, letter));
    EXPECT_FALSE(SplitBoundLetter("2@AB", number, letter));
    std::string text;
    // 127 + 127 + 1 = 255: the two bounds and one joining character fill the limit exactly, and
    // one more character is refused.
    EXPECT_TRUE(JoinRangeText(std::string(127, '1'), std::string(127, '2'), text));
    EXPECT_EQ(text.size(), 255u);
    EXPECT_FALSE(JoinRangeText(std::string(128, '1'), std::string(127, '2'), text));
    EXPECT_EQ(text.size(), 255u);  // untouched by the refusal
}

TEST(EntryFields, GeneratedAndSplitTexts) {
    // The radius is wrapped in parentheses and multiplied into the three spherical-coordinate
    // texts in u and t.
    const auto t = SphericalTexts("1+u");
    EXPECT_EQ(t[0], "(1+u)sin(u)cos(t)");
    EXPECT_EQ(t[1], "(1+u)sin(u)sin(t)");
    EXPECT_EQ(t[2], "(1+u)cos(u)");
    // A radius of kSphericalRadiusLimit characters makes the first text exactly 255 long.
    EXPECT_EQ(SphericalTexts(std::string(kSphericalRadiusLimit, '1'))[0].size(), 255u);
    std::string a, b;
    // Separators inside parentheses are skipped, so the split falls at the second comma; blanks
    // next to the separator are kept, and a text with none outside parentheses is refused.
    EXPECT_TRUE(SplitAtSeparator("max(1,2),3", ",", a, b));
    EXPECT_EQ(a, "max(1,2)");
    EXPECT_EQ(b, "3");
    EXPECT_TRUE(SplitAtSeparator("1 ; 2;3", ";", a, b));
    EXPECT_EQ(a, "1 ");
    EXPECT_EQ(b, " 2;3");
    EXPECT_FALSE(SplitAtSeparator("f(1,2)", ",", a, b));
    std::string count;
    // The number after '@' is returned and the text before it is left in count.
    EXPECT_EQ(SplitMeshRefinement("36@12", count), 12);
    EXPECT_EQ(count, "36");
    EXPECT_EQ(SplitMeshRefinement("36@3", count), 3);
    // Of the refinements tried, only 3 and 12 are accepted; 4, 20, a letter and a negative give 0.
    for (const char* text : {"36@4", "36@20", "36@x", "36@-1"}) EXPECT_EQ(SplitMeshRefinement(text, count), 0) << text;
    // Without '@' the whole text becomes the count.
    EXPECT_EQ(SplitMeshRefinement("2*18", count), 0);
    EXPECT_EQ(count, "2*18");
}

TEST(EntryFields, DrawingDensitiesAndPenWidthMarks) {
    std::int16_t v = 0;
    bool hollow = false;
    // Blanks are trimmed and negative divisors pass.
    EXPECT_EQ(ParseStepDivisor(" -3 ", false, v, hollow), 0);
    EXPECT_EQ(v, -3);
    // A trailing '@' is accepted only when the second argument is true, and then it sets hollow;
    // otherwise it is code 17.
    EXPECT_EQ(ParseStepDivisor("4@", true, v, hollow), 0);
    EXPECT_TRUE(hollow);
    EXPECT_EQ(ParseStepDivisor("4@", false, v, hollow), 17);
    // Zero, magnitudes above 10000, fractions, empty or non-numeric text and values too large for
    // the field all give 17.
    for (const char* text : {"0", "10001", "-10001", "2.5", "", "x", "99999999999"})
        EXPECT_EQ(ParseStepDivisor(text, true, v, hollow), 17) << text;
    EXPECT_EQ(ParseStepDivisor("10000", true, v, hollow), 0);
    std::string width = "3?@";
    bool dots = false, makeDefault = false;
    // Both marks of "3?@" are removed and both flags set, leaving the bare width.
    StripPenWidthMarks(width, dots, makeDefault);
    EXPECT_EQ(width, "3");
    EXPECT_TRUE(dots);
    EXPECT_TRUE(makeDefault);
}

}  // namespace
}  // namespace marlith
