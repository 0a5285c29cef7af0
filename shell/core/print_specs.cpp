/*
 * Converts the print dialog's centimetre entries to print specifications in inches and back, and
 * checks and applies the number-format dialog's entries. ApplyPrintSpecsEntry and
 * ApplyNumberFormatEntry each build their result in a copy and assign it to the caller's object
 * only after every check passes, so a returned error code leaves that object unchanged.
 * PrintSpecsEntryFor reverses the first conversion and recovers the radio choice from the sign of
 * width.
 */
#include "shell/core/print_specs.h"

#include <cmath>

namespace marlith {

int ApplyPrintSpecsEntry(const PrintSpecsEntry& in, PrintSpecs& out) {
    PrintSpecs s = out;
    // Example: 7.62 cm times 1/2.54 gives 3 inches.
    s.width = in.widthCm * kInchesPerCm;
    s.interval = in.intervalCm * kInchesPerCm;
    s.cornerX = in.cornerXCm * kInchesPerCm;
    s.cornerY = in.cornerYCm * kInchesPerCm;
    s.frame = in.frame;
    s.colourPrinter = in.colourPrinter;
    // NaN fails every comparison below and so counts as out of range.
    if (!(s.width >= 0.25L) || !(s.cornerX >= 0.25L) || !(s.cornerY >= 0.25L) || !(s.interval >= 1e-16L) ||
        !std::isfinite(s.width) || !std::isfinite(s.interval) || !std::isfinite(s.cornerX) ||
        !std::isfinite(s.cornerY))
        return 17;
    // The checks above have made both values positive. The chosen one stays positive and governs,
    // and the other is negated so it keeps its magnitude. PrintSpecsEntryFor then reads
    // widthChosen back from the sign of width.
    if (in.widthChosen)
        s.interval = -s.interval;
    else
        s.width = -s.width;
    out = s;
    return 0;
}

PrintSpecsEntry PrintSpecsEntryFor(const PrintSpecs& s) {
    PrintSpecsEntry e;
    e.widthCm = std::fabs(s.width) * 2.54L;
    e.intervalCm = std::fabs(s.interval) * 2.54L;
    e.cornerXCm = s.cornerX * 2.54L;
    e.cornerYCm = s.cornerY * 2.54L;
    e.widthChosen = s.width >= 0;
    e.frame = s.frame;
    e.colourPrinter = s.colourPrinter;
    return e;
}

void NumberFormat::UpdateTolerance() {
    long double t = 1;
    // Example: decimals 3 gives 0.001, up to rounding; zero or negative decimals skip the loop and
    // leave 1.
    for (int i = 0; i < decimals; ++i) t *= 0.1L;
    tolerance = t;
}

std::string NumberFormatTemplate(std::int32_t mask) {
    switch (mask) {
        case 2: return "FW";
        case 3: return "FWDP";
        case 5: return "DPSN";
        case 15: return "FWDPSN";
        case 19: return "FWDPTAB";
        default: return "DP";
    }
}

int ApplyNumberFormatEntry(const NumberFormatEntry& in, NumberFormat& fmt) {
    // The dialog's controls follow the mask's bits; a mask without a template of its own gets the
    // decimals template and its one edit.
    const std::int32_t m = fmt.mask;
    // Example: mask 7 has no template of its own, so only the decimals edit is read and the other
    // entries are ignored.
    const int bits = (m == 1 || m == 2 || m == 3 || m == 5 || m == 15 || m == 19) ? m : kFormatDecimalsBit;
    long long decimals = fmt.decimals;
    long long width = fmt.width;
    if (bits & kFormatDecimalsBit) {
        if (in.decimals < 0 || in.decimals > 15) return 17;
        decimals = in.decimals;
    }
    if (bits & kFormatWidthBit) {
        if (in.width < fmt.minWidth || in.width > 32767) return 17;
        // Example: decimals 5 with width 6 returns 6, because 6 < 5 + 2.
        if ((bits & kFormatDecimalsBit) && in.width < decimals + 2) return 6;
        width = in.width;
    }
    NumberFormat f = fmt;
    if (bits & kFormatScientificBit) f.scientific = in.scientific;
    if (bits & kFormatSecondBit) f.secondFlag = in.secondFlag;
    if (bits & kFormatTabsBit) f.tabs = in.tabs;
    // Width is raised even when the dialog did not set it. For example, mask 1 with decimals 10
    // and a stored width of 7 ends with width 12. Scientific form needs decimals + 9.
    if (width < decimals + 2) width = decimals + 2;
    if (f.scientific && width < decimals + 9) width = decimals + 9;
    f.width = static_cast<std::int16_t>(width);
    f.decimals = static_cast<std::int16_t>(decimals);
    fmt = f;
    return 0;
}

}  // namespace marlith
