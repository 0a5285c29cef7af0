#pragma once
// The grid dialog's controls as values: reading them into a view record, deciding whether the
// record differs from the window's settings, and the texts of its number fields. A number field
// may carry the mark "@" after its number, the dialog's way of showing a flag beside the value.

#include <array>
#include <cstdint>
#include <string>

#include "canvas/core/grid_view_values.h"
#include "canvas/core/view_record.h"

namespace marlith {

inline constexpr char kFieldMark = '@';

// The state of the grid dialog's controls.
struct GridControls {
    bool axes = false;        // 271
    std::int16_t axesMode = kAxesNone;  // radio buttons 251..254 (3, 1, 2, 4; none: 0)
    bool ticks = false;       // 272
    bool arrows = false;      // 273
    bool gridPoints = false;  // 274
    bool labels = false;      // 275
    bool numbersX = false;    // 276
    bool numbersY = false;    // 278
    bool piX = false;         // 277
    bool piY = false;         // 279
    bool onFrame = false;     // radio button 256 "cuadro"
    bool polar = false;       // 280
    bool rectangular = false; // 281
    std::array<bool, 4> quadrants{};  // 282..285
    bool dotted = false;      // 286
    std::string tickLength;   // 211
    std::string intervalX;    // 212
    std::string decimalsX;    // 213
    std::string freqX;        // 214
    std::string intervalY;    // 215
    std::string decimalsY;    // 216
    std::string freqY;        // 217
    std::string sectors;      // 218
};

// Reads the controls into `r`, which arrives holding the window's settings: only values read
// validly replace them; invalid entries are ignored field by field. `screenWidth` is the screen
// width in pixels the tick length percentage refers to.
void ReadGridControls(const GridControls& c, const TextToNumberFn& toNumber, int screenWidth, ViewRecord& r);

// Whether the settings in `r` differ from the window's `current` ones in a way that is applied.
// `intervalChanged` tells whether a tick interval differs (the window then resets its
// tick-interval notice). A change of the suffix character alone is not applied.
bool GridSettingsChanged(const AxisSettings& r, const AxisSettings& current, bool& intervalChanged);

// The texts of the number fields.
std::string DecimalsFieldText(std::int16_t decimals);                 // "2", "2@" with the suffix
std::string TickLengthFieldText(std::int16_t tickLength, int screenWidth, bool originLetter);
std::string IntervalFieldText(Real interval, bool plain);             // "%8.6f", "@" when not plain
std::string FrequencyFieldText(std::int16_t frequency, bool withAxes);

// The decimal whole number at the start of `text` (blanks and a sign allowed); false when the
// text has no digits there or the number is beyond 32 bits.
bool ParseWholeNumber(const std::string& text, long& out);

}  // namespace marlith
