#pragma once
// The `EvaluatedText` record of an evaluated-text label: up to three formula lines and a name
// with their show flags and decimals. In plot files the record takes 81 bytes (its four text
// links written as zero) and its four texts follow it as 256-byte fields.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "canvas/core/label_records.h"
#include "base/binary_codec.h"

namespace marlith {

constexpr std::size_t kEvaluatedTextBytes = 81;
constexpr std::size_t kEvaluatedTextFieldBytes = 256;  // each text field, NUL included
constexpr std::size_t kEvaluatedTextLimit = 255;
constexpr std::int32_t kMaxEvaluatedDecimals = 15;
// Most evaluated-text labels a window holds: every index 1000 + slot must fit the label's int16.
constexpr std::int16_t kMaxEvaluatedTextLabels = 32767 - kEvaluatedTextIndexBase;

// Indexes of the show flags.
enum : int { kShowLine1 = 0, kShowLine2 = 1, kShowLine3 = 2, kShowName = 3, kShowExpression = 4 };
// Index of the name among the texts (the three lines come first).
constexpr int kEvaluatedName = 3;

struct EvaluatedText {
    std::array<std::string, 4> texts;              // lines 1..3 and the name
    std::array<std::uint8_t, 5> show{1, 0, 0, 0, 0};
    std::int32_t shownLines = 1;                    // line flags set
    std::int32_t replacement = 0;                   // character for "-", 0 = none
    std::array<std::int32_t, 3> decimals{3, 3, 3};
    std::array<std::int32_t, 10> reserved{};

    friend bool operator==(const EvaluatedText&, const EvaluatedText&) = default;
};

// A fresh record: line 1 shown, 3 decimals, empty texts.
EvaluatedText InitEvaluatedText();
// Copies flags, shown-line count, replacement character, decimals and reserved words; not the
// texts.
void CopyEvaluatedText(EvaluatedText& to, const EvaluatedText& from);
// Number of the line show flags set.
std::int32_t CountShownLines(const EvaluatedText& e);

// The 81-byte record alone, and the record followed by its four texts.
void WriteEvaluatedTextRecord(ByteWriter& w, const EvaluatedText& e);
bool ReadEvaluatedTextRecord(ByteReader& r, EvaluatedText& e);
void WriteEvaluatedText(ByteWriter& w, const EvaluatedText& e);
// Refuses (false, `e` untouched) short data and a text field without a terminating NUL.
bool ReadEvaluatedText(ByteReader& r, EvaluatedText& e);

// The evaluated-text labels of a plot file: int16 count, then per label its 179-byte label, its
// 81-byte record and the four texts. Write fails (nothing written) when the lists differ in
// length or hold more than kMaxEvaluatedTextLabels entries.
bool WriteEvaluatedTextLabels(ByteWriter& w, const LabelList& labels, const std::vector<EvaluatedText>& texts);
// A count of 0 or less gives empty lists. Label k is numbered k and refers to slot k (index
// 1000 + k); its in-use flag is kept. A count beyond kMaxEvaluatedTextLabels or the bytes left,
// or a damaged entry, refuses the whole block (false, outputs untouched).
bool ReadEvaluatedTextLabels(ByteReader& r, LabelList& labels, std::vector<EvaluatedText>& texts);

}  // namespace marlith
