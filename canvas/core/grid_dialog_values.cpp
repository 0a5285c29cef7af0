/*
 * Turns the grid dialog's controls into axis settings and back. ReadGridControls overwrites the
 * settings of a view record, which arrive holding the window's own, field by field. It uses
 * SplitAtMark to separate a field's number from the '@' mark and from any text after the mark, and
 * the Read helpers to keep only values in range. GridSettingsChanged then compares that record
 * with the window's settings. The FieldText functions build the texts the fields show, in forms
 * the readers accept again.
 */
#include "canvas/core/grid_dialog_values.h"

#include <cctype>
#include <cmath>

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/view_commands.h"

namespace marlith {

namespace {

// Cuts a field's text to `limit` characters, then splits it at the mark: the text before it,
// whether there was a mark, and the text after it.
struct MarkedText {
    std::string number;
    bool marked = false;
    std::string after;
};

// Only the first mark splits the text, and the cut happens before the search. For example, "0.5@x"
// with limit 19 gives number "0.5", marked, after "x".
MarkedText SplitAtMark(const std::string& text, std::size_t limit) {
    MarkedText m;
    std::string t = text.substr(0, std::min(text.size(), limit));
    const std::size_t at = t.find(kFieldMark);
    if (at == std::string::npos) {
        m.number = t;
        return m;
    }
    m.marked = true;
    m.number = t.substr(0, at);
    m.after = t.substr(at + 1);
    return m;
}

// A tick interval field: the mark clears the plain-interval flag; a number above 1e-16 is taken.
// The field shows the interval with six decimals: a value equal to what the field showed keeps
// the window's exact interval, so that applying an untouched field changes nothing.
void ReadInterval(const std::string& text, const TextToNumberFn& toNumber, Real& interval, std::uint8_t& plain) {
    const MarkedText m = SplitAtMark(text, 19);
    // The flag follows the mark even when the number is rejected below.
    plain = m.marked ? 0 : 1;
    Real v = 0;
    if (toNumber(m.number, v) != 0 || !(v > kCanvasEpsilon) || !std::isfinite(v)) return;
    Real shown = 0;
    // Comparing with the six-decimal text of the current interval makes an untouched field a
    // no-op. An interval of 1/3 shows as "0.333333"; reading that back gives exactly the shown
    // value, so the interval stays 1/3 instead of becoming 0.333333.
    if (DecimalTextToNumber(FormatFixed(interval, 8, 6), shown) == 0 && shown == v) return;
    interval = v;
}

// A label frequency field: the mark sets the labels-with-the-axes flag; 1..98 is taken.
void ReadFrequency(const std::string& text, std::int16_t& frequency, std::uint8_t& withAxes) {
    const MarkedText m = SplitAtMark(text, 8);
    // The flag is set from the mark whether or not the number is valid.
    withAxes = m.marked ? 1 : 0;
    long v = 0;
    if (ParseWholeNumber(m.number, v) && v > 0 && v < 99) frequency = std::int16_t(v);
}

// A decimals field: 0..9, plus 10 with the mark; a number after the mark is the suffix.
void ReadDecimals(const std::string& text, std::int16_t& decimals, bool& suffixGiven, long& suffix) {
    const MarkedText m = SplitAtMark(text, 8);
    long s = 0;
    // The suffix is taken only when digits follow the mark. Because suffixGiven and suffix are
    // shared by the X and Y calls, a suffix in the Y field overrides one given in the X field.
    if (m.marked && !m.after.empty() && ParseWholeNumber(m.after, s)) {
        suffix = s;
        suffixGiven = true;
    }
    long u = 0;
    // The mark shifts the decimals into 10..19. For example, "2@65" gives decimals 12 and suffix
    // 65; "12" is rejected and leaves decimals unchanged.
    if (ParseWholeNumber(m.number, u) && u >= 0 && u < 10) decimals = std::int16_t(m.marked ? u + 10 : u);
}

}  // namespace

// Parsing stops at the first non-digit, so trailing text is ignored ("12abc" gives 12).
bool ParseWholeNumber(const std::string& text, long& out) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        v = v * 10 + (text[i++] - '0');
        digits = true;
        // The check inside the loop stops the accumulator before it can overflow. Because the
        // limit applies before the sign, "-2147483648" fails.
        if (v > 2147483647LL) return false;
    }
    if (!digits) return false;
    out = long(negative ? -v : v);
    return true;
}

void ReadGridControls(const GridControls& c, const TextToNumberFn& toNumber, int screenWidth, ViewRecord& r) {
    AxisSettings& s = r.settings;
    // These are saved before the settings are overwritten, because the suffix and sector checks
    // compare against the window's values.
    const std::int16_t windowSuffix = s.suffixChar;
    const std::int16_t windowSectors = s.polarSectors;

    s.axes = c.axes ? 1 : 0;
    s.axesMode = c.axesMode;
    s.ticks = c.ticks ? 1 : 0;

    ReadInterval(c.intervalX, toNumber, s.tickIntervalX, s.plainIntervalX);
    ReadInterval(c.intervalY, toNumber, s.tickIntervalY, s.plainIntervalY);

    s.scaleFlags = std::int16_t((c.numbersX ? kNumbersOnX : 0) | (c.numbersY ? kNumbersOnY : 0) |
                                (c.onFrame ? kNumbersOnFrame : 0));
    s.piX = c.piX ? 1 : 0;
    s.piY = c.piY ? 1 : 0;

    ReadFrequency(c.freqX, s.labelFreqX, s.labelsWithAxesX);
    ReadFrequency(c.freqY, s.labelFreqY, s.labelsWithAxesY);

    {
        const MarkedText m = SplitAtMark(c.tickLength, 19);
        s.originLetter = m.marked ? 1 : 0;
        Real v = 0;
        if (toNumber(m.number, v) == 0 && v > 0.2L && v < 98) {
            // The field is a percentage of the screen width. For example, 1.5 on a 1000-pixel
            // screen gives a tick length of 15 and an arrow length of 15*7/10 = 10 by integer
            // division.
            const int length = RoundToPixel(v * 0.01L * Real(screenWidth));
            if (length > 0 && length <= 32767) {
                s.tickLength = std::int16_t(length);
                s.arrowLength = std::int16_t(length * 7 / 10);
            }
        }
    }

    s.arrows = c.arrows ? 1 : 0;
    s.gridPoints = c.gridPoints ? 1 : 0;
    std::int16_t flags = 0;
    for (int i = 0; i < 4; ++i)
        if (c.quadrants[std::size_t(i)]) flags = std::int16_t(flags | (1 << i));
    if (c.rectangular) flags |= kGridRectangular;
    if (c.polar) flags |= kGridPolar;
    if (c.dotted) flags |= kGridDotted;
    s.gridFlags = flags;
    s.labels = c.labels ? 1 : 0;

    bool suffixGiven = false;
    long suffix = windowSuffix;
    ReadDecimals(c.decimalsX, s.decimalsX, suffixGiven, suffix);
    ReadDecimals(c.decimalsY, s.decimalsY, suffixGiven, suffix);
    // The suffix is accepted only in 33..255; otherwise the window's suffix stays.
    s.suffixChar = (suffixGiven && suffix >= 33 && suffix <= 255) ? std::int16_t(suffix) : windowSuffix;

    long sectors = 0;
    if (ParseWholeNumber(c.sectors, sectors) && sectors > 3 && sectors < 101 && sectors != windowSectors)
        s.polarSectors = std::int16_t(sectors);
}

bool GridSettingsChanged(const AxisSettings& r, const AxisSettings& w, bool& intervalChanged) {
    // The checks return at the first difference. intervalChanged is therefore reported only when
    // nothing checked earlier already differs. A record that changes both the axes and an interval
    // returns true with intervalChanged false.
    intervalChanged = false;
    if (r.axes != w.axes) return true;
    if (r.ticks != w.ticks || r.labelsWithAxesX != w.labelsWithAxesX || r.labelsWithAxesY != w.labelsWithAxesY)
        return true;
    // Label frequency, pi and decimals of an axis count only while that axis shows numbers, judged
    // by the record's scale flags.
    if ((r.scaleFlags & kNumbersOnX) &&
        (r.labelFreqX != w.labelFreqX || r.piX != w.piX || r.decimalsX != w.decimalsX))
        return true;
    if ((r.scaleFlags & kNumbersOnY) &&
        (r.labelFreqY != w.labelFreqY || r.piY != w.piY || r.decimalsY != w.decimalsY))
        return true;
    if (r.axes && (r.axesMode != w.axesMode || r.ticks != w.ticks || r.originLetter != w.originLetter ||
                   r.arrows != w.arrows || r.labels != w.labels))
        return true;
    if (r.ticks && r.tickLength != w.tickLength) return true;
    if (r.tickIntervalX != w.tickIntervalX || r.tickIntervalY != w.tickIntervalY) {
        intervalChanged = true;
        return true;
    }
    // The suffix character is never compared, so a change of it alone returns false.
    return !(r.scaleFlags == w.scaleFlags && r.gridPoints == w.gridPoints && r.gridFlags == w.gridFlags &&
             r.polarSectors == w.polarSectors && r.plainIntervalX == w.plainIntervalX &&
             r.plainIntervalY == w.plainIntervalY);
}

std::string DecimalsFieldText(std::int16_t decimals) {
    // The double modulo keeps the digit in 0..9 even for a negative value (-3 gives "7"). A value
    // of 10..19 adds the mark, so 12 gives "2@".
    std::string t = std::to_string(((decimals % 10) + 10) % 10);
    if (decimals >= 10) t += kFieldMark;
    return t;
}

std::string TickLengthFieldText(std::int16_t tickLength, int screenWidth, bool originLetter) {
    // A width of zero or less is treated as 1, to avoid dividing by zero. For example, 15 pixels
    // on a 1000-pixel screen shows "1.500".
    const Real width = screenWidth > 0 ? Real(screenWidth) : 1;
    std::string t = FormatFixed(Real(tickLength) * 100 / width, 5, 3);
    if (originLetter) t += kFieldMark;
    return t;
}

std::string IntervalFieldText(Real interval, bool plain) {
    // This uses the same format ReadInterval compares against, so the two must change together.
    std::string t = FormatFixed(interval, 8, 6);
    if (!plain) t += kFieldMark;
    return t;
}

std::string FrequencyFieldText(std::int16_t frequency, bool withAxes) {
    std::string t = std::to_string(frequency);
    if (withAxes) t += kFieldMark;
    return t;
}

}  // namespace marlith
