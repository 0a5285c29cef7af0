#pragma once
// The print specifications and the number format of a document window, with the checks their
// dialogs make.

#include <cstdint>
#include <string>

namespace marlith {

// Printed size and position, in inches. Exactly one of width and interval is negative: the
// positive one governs the printed size, the negative one keeps its magnitude for the dialog.
struct PrintSpecs {
    long double width = 3.0L;
    long double cornerX = 1.0L;
    long double cornerY = 1.0L;
    long double interval = -1.0L / 2.54L;
    bool frame = false;          // "encuadrar"
    bool colourPrinter = false;  // "impresora a color"
    friend bool operator==(const PrintSpecs&, const PrintSpecs&) = default;
};

constexpr long double kInchesPerCm = 1.0L / 2.54L;

// Values typed into the print dialog, in centimetres, with its radio and check boxes.
struct PrintSpecsEntry {
    long double widthCm = 0;
    long double intervalCm = 0;
    long double cornerXCm = 0;
    long double cornerYCm = 0;
    bool widthChosen = true;  // radio 251; otherwise 252 (interval)
    bool frame = false;
    bool colourPrinter = false;
};

// The dialog's "ok": 0 and `out` set, or 17 (a value out of range; `out` untouched).
int ApplyPrintSpecsEntry(const PrintSpecsEntry& in, PrintSpecs& out);
// What the dialog shows for the current specifications.
PrintSpecsEntry PrintSpecsEntryFor(const PrintSpecs& s);

// Number format of a document window.
struct NumberFormat {
    std::int32_t mask = 1;
    bool scientific = false;
    bool secondFlag = false;
    bool tabs = false;
    char separator = '\t';
    std::int16_t decimals = 5;
    std::int16_t width = 7;
    std::int16_t minWidth = 3;
    long double tolerance = 1e-5L;

    // tolerance = 10^-decimals, as 1 multiplied by 0.1 once per decimal.
    void UpdateTolerance();
};

// Template of the number-format dialog for a mask: "DP", "FW", "FWDP", "DPSN", "FWDPSN", "FWDPTAB".
std::string NumberFormatTemplate(std::int32_t mask);

// Controls of the number-format dialog by mask bit.
constexpr int kFormatDecimalsBit = 1;
constexpr int kFormatWidthBit = 2;
constexpr int kFormatScientificBit = 4;
constexpr int kFormatSecondBit = 8;
constexpr int kFormatTabsBit = 16;

struct NumberFormatEntry {
    long long decimals = 0;
    long long width = 0;
    bool scientific = false;
    bool secondFlag = false;
    bool tabs = false;
};

// The dialog's "ok": 0 and `fmt` updated, 17 (out of range) or 6 (inconsistent); on an error
// `fmt` is untouched.
int ApplyNumberFormatEntry(const NumberFormatEntry& in, NumberFormat& fmt);

}  // namespace marlith
