#pragma once
// What the settings dialog shows in each kind of plot window: the template of the kind, the
// captions of its controls, the display element of each colour radio, the font of each font
// radio, and the page of every control (or none). The dialog itself is document/settings_dialog.h.

#include <array>
#include <cstdint>
#include <string>

namespace marlith {

// The kinds of plot windows, each with its template.
enum class SettingsKind { Plain2D, Domain, Space3D, Range, LogAxes, Guess, Time, Phase, Level, Stereogram };

// The kind flags of the dialog, read from the window.
struct SettingsKindFlags {
    bool plain2D = false;     // a 2D window of no special kind
    bool space3D = false;
    bool domain = false;
    bool rangeLike = false;   // the range window of a mapping or a logarithmic-axes window
    bool logAxes = false;
    bool guess = false;
    bool time = false;
    bool level = false;
    bool stereogram = false;
    bool phase = false;
};

// What the window is, as the kind flags come from it.
struct SettingsWindowFacts {
    int dimension = 2;
    bool domain = false, range = false, logAxes = false, guess = false;
    bool time = false, phase = false, level = false, stereogram = false;
};

// The kind of a window: later rows of its list win (2D, domain, 3D, range, log axes, guess, time
// and phase, level curves, stereogram).
SettingsKind ChooseSettingsKind(const SettingsWindowFacts& facts);
SettingsKindFlags KindFlags(SettingsKind kind);
const char* SettingsTemplate(SettingsKind kind);

// Pages.
constexpr int kSettingsPageCount = 5;
constexpr std::int8_t kPageColour = 0, kPageFont = 1, kPageWidth = 2, kPageTolerance = 3, kPageMisc = 4;
// The page of a control that no page hides, and of one that never shows.
constexpr std::int8_t kEveryPage = 9;
constexpr std::int8_t kNoPage = -1;

// Controls: 16 element radios 251..266, 10 check boxes 271..280, 13 labels 231..243, 4 edits
// 211..214, 5 buttons, 7 lists 291..297, 5 page radios 221..225 and 5 page frames 101..105.
constexpr int kElementRadioFirst = 251;
constexpr int kElementRadioCount = 16;
constexpr int kCheckFirst = 271;
constexpr int kCheckCount = 10;
constexpr int kLabelFirst = 231;
constexpr int kLabelCount = 13;
constexpr int kEditFirst = 211;
constexpr int kEditCount = 4;
constexpr int kListFirst = 291;
constexpr int kListCount = 7;
constexpr int kPageRadioFirst = 221;
constexpr int kPageFrameFirst = 101;
constexpr std::array<int, 5> kSettingsButtons{895, 732, 733, 763, 2};

// The seven colour radios in the order of the colour elements 0..6, and the six font radios in
// the order of the font elements 0..5.
constexpr std::array<int, 7> kColourRadios{256, 257, 258, 259, 260, 261, 265};
constexpr std::array<int, 6> kFontRadios{251, 252, 253, 254, 255, 266};
// The raster radios of solid shadings.
constexpr std::array<int, 3> kRasterRadios{262, 263, 264};
// The font element whose font is the table window's.
constexpr int kTableFontElement = 2;

struct SettingsCaptionSet {
    // Texts (Windows-1252) of the element radios 251..266 and the check boxes 271..280.
    std::array<std::string, kElementRadioCount> radioCaptions;
    std::array<std::string, kCheckCount> checkCaptions;
    // String ids of the labels 231..243 and the page radios.
    std::array<int, kLabelCount> labelStrings{};
    std::array<int, kSettingsPageCount> pageStrings{};
    // The display element of each colour element, the font slot of each font element (-1: the
    // table window's).
    std::array<int, 7> colourElements{};
    std::array<int, 6> fontSlots{};
    // The page of each control.
    std::array<std::int8_t, kElementRadioCount> radioPages{};
    std::array<std::int8_t, kCheckCount> checkPages{};
    std::array<std::int8_t, kLabelCount> labelPages{};
    std::array<std::int8_t, kEditCount> editPages{};
    std::array<std::int8_t, 5> buttonPages{};
    std::array<std::int8_t, kListCount> listPages{};
    std::array<bool, kSettingsPageCount> pages{};
};

SettingsCaptionSet CaptionSetFor(SettingsKind kind);

// The page of control `id` in the set (kNoPage for an id that is not one of the 65).
std::int8_t PageOfControl(const SettingsCaptionSet& set, int id);

}  // namespace marlith
