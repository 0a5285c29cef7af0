/*
 * Checks the evaluated-text record: its defaults and copy rule, its byte layout against a
 * hand-built fixture, and the label block that stores labels with their records and text fields.
 * Two fixtures describe the same record, one as bytes and one as a value, so writing the value
 * must give the bytes and reading the bytes must give the value. The damaged-block cases check
 * that a failed read leaves the caller's lists as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "canvas/core/evaluated_text.h"
#include "tests/support/core/byte_patch.h"

namespace marlith {
namespace {

using test::Bytes;
using test::Put16;
using test::Put32;
// Copies the raw chars with no terminator; the fixture's zero fill ends each text.
void PutText(Bytes& b, std::size_t at, const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) b[at + i] = std::uint8_t(s[i]);
}

// Record and texts as the layout describes them.
Bytes EvaluatedFixture() {
    // Offsets match EvaluatedOfFixture field by field: show flags from 16, shownLines at 21,
    // replacement at 25, the three decimals at 29, 33 and 37, reserved word 9 at 41 + 9 x 4, and
    // the four texts from 81 in 256-byte steps, the empty second one at 81 + 256 staying zero.
    Bytes b(kEvaluatedTextBytes + 4 * kEvaluatedTextFieldBytes, 0);
    b[16] = 1;  // line 1 shown
    b[18] = 1;  // line 3 shown
    b[20] = 1;  // expressions shown
    Put32(b, 21, 2);
    Put32(b, 25, 150);
    Put32(b, 29, 3);
    Put32(b, 33, 0);
    Put32(b, 37, 15);
    Put32(b, 41 + 36, 7);  // last reserved word
    PutText(b, 81, "sin(1)");
    PutText(b, 81 + 512, "x^2");
    PutText(b, 81 + 768, "valor");
    return b;
}

EvaluatedText EvaluatedOfFixture() {
    EvaluatedText e;
    e.texts = {"sin(1)", "", "x^2", "valor"};
    e.show = {1, 0, 1, 0, 1};
    e.shownLines = 2;
    e.replacement = 150;
    e.decimals = {3, 0, 15};
    e.reserved[9] = 7;
    return e;
}

TEST(EvaluatedTextRecord, NewRecordShowsLineOneWithThreeDecimals) {
    const EvaluatedText e = InitEvaluatedText();
    EXPECT_EQ(e.show[kShowLine1], 1);
    EXPECT_EQ(CountShownLines(e), 1);
    EXPECT_EQ(e.decimals[2], 3);
    EXPECT_EQ(e.replacement, 0);
    // CopyEvaluatedText takes the settings from the source but keeps the destination's own texts.
    EvaluatedText copy = InitEvaluatedText();
    copy.texts[0] = "own";
    CopyEvaluatedText(copy, EvaluatedOfFixture());
    EXPECT_EQ(copy.texts[0], "own");
    EXPECT_EQ(copy.decimals[2], 15);
    EXPECT_EQ(CountShownLines(copy), 2);
}

TEST(EvaluatedTextRecord, WritesAndReadsTheDocumentedBytes) {
    ByteWriter w;
    WriteEvaluatedText(w, EvaluatedOfFixture());
    EXPECT_EQ(w.data(), EvaluatedFixture());
    Bytes fixture = EvaluatedFixture();
    // Bytes 4 to 7 are overwritten, yet the read still equals the fixture value, so the reader
    // takes nothing from that field.
    Put32(fixture, 4, 0x0BADF00D);  // stale text link
    ByteReader r(fixture);
    EvaluatedText e;
    ASSERT_TRUE(ReadEvaluatedText(r, e));
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(e, EvaluatedOfFixture());
}

TEST(EvaluatedTextLabels, BlockRoundTripsAndGivesSlotIndexesInOrder) {
    // Label 0 asks for 1007 and label 1 is marked in use; the read gives 1000 + slot for each and
    // label 0's inUse back as 0, while the text records round-trip unchanged.
    LabelList labels(2);
    labels[0].text = "X";
    labels[0].evaluatedText = 1007;
    labels[1].text = "X";
    labels[1].inUse = 1;
    std::vector<EvaluatedText> texts{EvaluatedOfFixture(), InitEvaluatedText()};
    ByteWriter w;
    ASSERT_TRUE(WriteEvaluatedTextLabels(w, labels, texts));
    EXPECT_EQ(w.size(), 2 + 2 * (kTextLabelBytes + kEvaluatedTextBytes + 1024));
    ByteReader r(w.data());
    LabelList backLabels;
    std::vector<EvaluatedText> backTexts;
    ASSERT_TRUE(ReadEvaluatedTextLabels(r, backLabels, backTexts));
    ASSERT_EQ(backLabels.size(), 2u);
    EXPECT_EQ(backLabels[0].evaluatedText, 1000);
    EXPECT_EQ(backLabels[1].evaluatedText, 1001);
    EXPECT_EQ(backLabels[1].index, 1);
    EXPECT_EQ(backLabels[0].inUse, 0);
    EXPECT_EQ(backTexts, texts);
    // A text list shorter than the label list makes the write fail.
    EXPECT_FALSE(WriteEvaluatedTextLabels(w, labels, {texts[0]}));
}

TEST(EvaluatedTextLabels, DamagedBlocksAreRefused) {
    ByteWriter good;
    WriteEvaluatedTextLabels(good, LabelList(1), {EvaluatedOfFixture()});
    const std::size_t nameField = 2 + kTextLabelBytes + kEvaluatedTextBytes + 768;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b = good.data();
        b.resize(b.size() - 1);
        cases.push_back({"short", b});
    }
    {
        Bytes b = good.data();
        Put16(b, 0, 2);
        cases.push_back({"count beyond the entries", b});
    }
    {
        Bytes b = good.data();
        // The last text field ends the block, so filling it with letters removes its terminator.
        ASSERT_EQ(b.size(), nameField + kEvaluatedTextFieldBytes);
        std::fill(b.end() - std::ptrdiff_t(kEvaluatedTextFieldBytes), b.end(), std::uint8_t('n'));
        cases.push_back({"name not terminated", b});
    }
    {
        // More entries than label indexes 1000 + slot can number, even with the bytes present.
        Bytes b(2 + std::size_t(kMaxEvaluatedTextLabels + 1) * (kTextLabelBytes + kEvaluatedTextBytes + 1024), 0);
        Put16(b, 0, kMaxEvaluatedTextLabels + 1);
        cases.push_back({"count beyond the index range", b});
    }
    // Each refused read must leave the one-entry lists it was handed unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LabelList labels(1);
        std::vector<EvaluatedText> texts(1);
        ByteReader r(c.bytes);
        EXPECT_FALSE(ReadEvaluatedTextLabels(r, labels, texts));
        EXPECT_EQ(labels.size(), 1u);
        EXPECT_EQ(texts.size(), 1u);
    }
}

}  // namespace
}  // namespace marlith
