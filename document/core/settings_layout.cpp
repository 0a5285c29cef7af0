/*
 * Decides which settings layout a plot window gets and, for that layout, the caption, string id
 * and dialog page of every control. ChooseSettingsKind reduces the window's facts to one
 * SettingsKind. KindFlags and SettingsTemplate map that kind to flags and a template name.
 * CaptionSetFor builds the SettingsCaptionSet in three steps: it decides which of the five pages
 * exist, then places each control, then hides every control whose page is absent. PageOfControl
 * reads a finished set by control id.
 */
#include "document/core/settings_layout.h"

#include <algorithm>

namespace marlith {

namespace {

using K = SettingsKind;

// Texts in Windows-1252.
const char* const kGrid = "cuadr\xED" "cula";
const char* const kAsymptotes = "as\xED" "ntotas";
const char* const kEquations = "ecuaci\xF3" "ns";
const char* const kFillInequalities = "llena desigualdades expl.";
const char* const kBlackDrawing = "gr\xE1" "fico negro";
const char* const kEmfResolution = "m\xE1" "xima resoluci\xF3" "n emf";
const char* const kSolidArrows = "flechas s\xF3" "lidas";

// String ids.
constexpr int kAxisString = 105;        // "eje"
constexpr int kGridString = 112;        // "cuadrícula"
constexpr int kBoxString = 104;         // "caja"
constexpr int kCurveString = 110;       // "curva"
constexpr int kDrawingString = 643;     // "dibujo"

bool In(K kind, std::initializer_list<K> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// Index of a control in its group.
std::size_t Radio(int id) { return std::size_t(id - kElementRadioFirst); }
std::size_t Check(int id) { return std::size_t(id - kCheckFirst); }
std::size_t Label(int id) { return std::size_t(id - kLabelFirst); }
std::size_t Edit(int id) { return std::size_t(id - kEditFirst); }
std::size_t List(int id) { return std::size_t(id - kListFirst); }

}  // namespace

// Each later test overwrites the earlier ones, so the last true fact decides: a 3D window that is
// also a level plot gives Level, and domain plus range gives Range.
SettingsKind ChooseSettingsKind(const SettingsWindowFacts& f) {
    K kind = K::Plain2D;
    if (f.domain) kind = K::Domain;
    if (f.dimension == 3) kind = K::Space3D;
    if (f.range) kind = K::Range;
    if (f.logAxes) kind = K::LogAxes;
    if (f.guess) kind = K::Guess;
    if (f.time) kind = K::Time;
    if (f.phase) kind = K::Phase;
    if (f.level) kind = K::Level;
    if (f.stereogram) kind = K::Stereogram;
    return kind;
}

// Exactly one kind flag is set, except for LogAxes, which sets both rangeLike and logAxes.
SettingsKindFlags KindFlags(SettingsKind kind) {
    SettingsKindFlags f;
    f.plain2D = kind == K::Plain2D;
    f.space3D = kind == K::Space3D;
    f.domain = kind == K::Domain;
    f.rangeLike = kind == K::Range || kind == K::LogAxes;
    f.logAxes = kind == K::LogAxes;
    f.guess = kind == K::Guess;
    f.time = kind == K::Time;
    f.level = kind == K::Level;
    f.stereogram = kind == K::Stereogram;
    f.phase = kind == K::Phase;
    return f;
}

const char* SettingsTemplate(SettingsKind kind) {
    switch (kind) {
        case K::Plain2D: return "SETT2D";
        case K::Domain: return "SETTDOM";
        case K::Space3D: return "SETT3D";
        case K::Range: return "SETTRAN";
        case K::LogAxes: return "SETTLOG";
        case K::Guess: return "SETTGUE";
        case K::Time:
        case K::Phase: return "SETTTX";
        case K::Level: return "SETTLEV";
        case K::Stereogram: return "SETTRDS";
    }
    // Reached only for a value outside the enumerators, which falls back to the plain 2D template.
    return "SETT2D";
}

SettingsCaptionSet CaptionSetFor(SettingsKind kind) {
    SettingsCaptionSet s;
    const bool plain = kind == K::Plain2D, space = kind == K::Space3D, guess = kind == K::Guess;
    const bool level = kind == K::Level, stereo = kind == K::Stereogram;

    s.pageStrings = {381, 141, 382, 646, 386};
    // Page 3 (tolerance) is absent for range, guess, time and phase windows, and a stereogram
    // keeps only the colour and misc pages.
    s.pages = {true, true, true, !In(kind, {K::Range, K::Guess, K::Time, K::Phase}), true};
    if (stereo) s.pages = {true, false, false, false, true};

    // ---- page 0: the colour radios and their display elements ----
    s.radioPages.fill(kNoPage);
    struct Colour {
        int radio;
        const char* caption;
        int element;
        bool shown;
    };
    // Listed in the order of kColourRadios, so colourElements[k] lines up with colour element k;
    // shown decides only whether the radio lands on the colour page.
    const Colour colours[] = {
        {256, "eje", 3, !stereo},
        {257, space ? "fondo" : kGrid, space ? 0 : 10, !In(kind, {K::Domain, K::Stereogram})},
        {258, guess ? "curva" : "cursor", guess ? 8 : 1, !In(kind, {K::Time, K::Phase, K::Stereogram})},
        {259, plain ? "red" : space ? "Frenet" : "fondo", plain ? 12 : space ? 6 : 0, true},
        {260, guess ? "adivinar" : level ? "gradiente" : "tangentes", guess ? 13 : 4,
         !In(kind, {K::Range, K::LogAxes, K::Time, K::Phase, K::Stereogram})},
        {261, guess ? kAsymptotes : level ? "direccion" : "secantes", guess ? 11 : 5,
         !In(kind, {K::Range, K::LogAxes, K::Time, K::Phase, K::Stereogram})},
        {265, space ? "caja" : "dibujo", space ? 2 : 13, In(kind, {K::Plain2D, K::Domain, K::Space3D})},
    };
    for (std::size_t k = 0; k < std::size(colours); ++k) {
        const Colour& c = colours[k];
        s.radioCaptions[Radio(c.radio)] = c.caption;
        s.colourElements[k] = c.element;
        s.radioPages[Radio(c.radio)] = c.shown ? kPageColour : kNoPage;
    }
    // The three raster radios appear only in plain 2D windows, on the colour page.
    const char* const raster[] = {"opaco", "no XOR", "XOR"};
    for (std::size_t k = 0; k < 3; ++k) {
        s.radioCaptions[Radio(kRasterRadios[k])] = raster[k];
        s.radioPages[Radio(kRasterRadios[k])] = plain ? kPageColour : kNoPage;
    }

    // ---- page 1: the font radios ----
    struct Font {
        int radio;
        const char* caption;
        int slot;
        bool shown;
    };
    // Listed in kFontRadios order; the table radio 253 has slot -1, which matches
    // kTableFontElement 2.
    const Font fonts[] = {
        {251, "coordenadas", 8, true},
        {252, "inventario", 7, !In(kind, {K::Range, K::Guess, K::Time, K::Phase})},
        {253, "tabla", -1, !In(kind, {K::Range, K::Time, K::Phase})},
        {254, "escala", 1, !space},
        {255, "etiquetas ejes", 5, true},
        {266, kEquations, 2, !In(kind, {K::Range, K::Guess, K::Time, K::Phase, K::Level})},
    };
    for (std::size_t k = 0; k < std::size(fonts); ++k) {
        const Font& f = fonts[k];
        s.radioCaptions[Radio(f.radio)] = f.caption;
        s.fontSlots[k] = f.slot;
        s.radioPages[Radio(f.radio)] = f.shown && !stereo ? kPageFont : kNoPage;
    }

    // ---- check boxes ----
    s.checkPages.fill(kNoPage);
    // The caption is stored even when the control is hidden; only its page becomes kNoPage.
    const auto check = [&](int id, const char* caption, std::int8_t page, bool shown) {
        s.checkCaptions[Check(id)] = caption;
        s.checkPages[Check(id)] = shown ? page : kNoPage;
    };
    check(271, "valores predeterminados", kPageMisc,
          !In(kind, {K::Range, K::Guess, K::Time, K::Phase, K::Level, K::Stereogram}));
    check(272, "copiar con fondo", kPageMisc, true);
    check(273, kEmfResolution, kPageMisc, true);
    check(274, kSolidArrows, kPageMisc, !stereo);
    // Checks 275 and 276 change both caption and page with the kind. In 3D they sit on the misc
    // and width pages. Otherwise 275 is on the colour page for plain 2D only, and 276 is on the
    // font page.
    if (space)
        check(275, "longitud flecha", kPageMisc, true);
    else
        check(275, kFillInequalities, kPageColour, plain);
    if (space)
        check(276, "caja punteada", kPageWidth, true);
    else
        check(276, "signo menos", kPageFont, true);
    check(277, kBlackDrawing, kPageColour, kind != K::Range);
    check(278, "angulos abruptos", kPageTolerance, !In(kind, {K::Range, K::Guess, K::Stereogram}));
    check(279, "pendientes infinitas", kPageTolerance, In(kind, {K::Plain2D, K::Domain, K::Time, K::Phase}));
    check(280, "", kPageFont, In(kind, {K::Plain2D, K::Domain, K::Space3D, K::LogAxes}));

    // ---- labels ----
    s.labelPages.fill(kNoPage);
    // Labels store a string id rather than text; in 3D, labels 233 and 237 take the box string
    // instead of the grid one.
    const auto label = [&](int id, int string, std::int8_t page, bool shown) {
        s.labelStrings[Label(id)] = string;
        s.labelPages[Label(id)] = shown ? page : kNoPage;
    };
    label(231, 651, kPageWidth, true);
    label(235, 650, kPageWidth, true);
    label(232, kAxisString, kPageWidth, true);
    label(236, kAxisString, kPageWidth, true);
    label(233, space ? kBoxString : kGridString, kPageWidth, true);
    label(237, space ? kBoxString : kGridString, kPageWidth, true);
    label(234, 331, kPageWidth, true);
    label(243, guess ? kCurveString : kDrawingString, kPageWidth, In(kind, {K::Plain2D, K::Domain, K::Guess}));
    label(238, 396, kPageMisc, true);
    label(239, 393, kPageColour, plain);
    label(240, 395, kPageFont, !space);
    label(241, 394, kPageFont, !space);
    label(242, 126, kPageTolerance, true);

    // ---- edits, buttons and lists ----
    s.editPages[Edit(211)] = kPageTolerance;
    s.editPages[Edit(212)] = kPageTolerance;
    s.editPages[Edit(213)] = space ? kPageMisc : kPageFont;
    s.editPages[Edit(214)] = space ? kPageTolerance : kPageFont;
    // In the order of kSettingsButtons; the last two belong to no page and stay visible on every
    // page.
    s.buttonPages = {kPageFont, kPageTolerance, kPageTolerance, kEveryPage, kEveryPage};
    // Every list starts on the width page; 296 then moves to misc, and 297 is kept only for plain
    // 2D, domain and guess windows.
    s.listPages.fill(kPageWidth);
    s.listPages[List(296)] = kPageMisc;
    if (!In(kind, {K::Plain2D, K::Domain, K::Guess})) s.listPages[List(297)] = kNoPage;

    // A control of a page the kind lacks never shows.
    const auto drop = [&](auto& pages) {
        // Only real page indexes 0..4 are tested, so kNoPage and kEveryPage pass untouched. For
        // example, in a range window edit 211 was put on page 3, which that kind lacks, so it
        // becomes kNoPage.
        for (auto& p : pages)
            if (p >= 0 && p < kSettingsPageCount && !s.pages[std::size_t(p)]) p = kNoPage;
    };
    drop(s.radioPages);
    drop(s.checkPages);
    drop(s.labelPages);
    drop(s.editPages);
    drop(s.buttonPages);
    drop(s.listPages);
    return s;
}

// Tests the id groups in turn and reads the slot of the first range that holds the id; buttons are
// found by search because their ids are not consecutive.
std::int8_t PageOfControl(const SettingsCaptionSet& s, int id) {
    if (id >= kElementRadioFirst && id < kElementRadioFirst + kElementRadioCount) return s.radioPages[Radio(id)];
    if (id >= kCheckFirst && id < kCheckFirst + kCheckCount) return s.checkPages[Check(id)];
    if (id >= kLabelFirst && id < kLabelFirst + kLabelCount) return s.labelPages[Label(id)];
    if (id >= kEditFirst && id < kEditFirst + kEditCount) return s.editPages[Edit(id)];
    if (id >= kListFirst && id < kListFirst + kListCount) return s.listPages[List(id)];
    for (std::size_t k = 0; k < kSettingsButtons.size(); ++k)
        if (kSettingsButtons[k] == id) return s.buttonPages[k];
    // A page radio shows on every page when its page exists, and otherwise never.
    if (id >= kPageRadioFirst && id < kPageRadioFirst + kSettingsPageCount)
        return s.pages[std::size_t(id - kPageRadioFirst)] ? kEveryPage : kNoPage;
    // A page frame belongs to its own page: frame 103 gives page 2 if that page exists.
    if (id >= kPageFrameFirst && id < kPageFrameFirst + kSettingsPageCount)
        return s.pages[std::size_t(id - kPageFrameFirst)] ? std::int8_t(id - kPageFrameFirst) : kNoPage;
    // Any other id gives kNoPage.
    return kNoPage;
}

}  // namespace marlith
