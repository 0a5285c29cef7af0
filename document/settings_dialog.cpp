/*
 * Implements the plot window's settings dialog, which writes every change straight into the owning
 * window's settings and marks the window modified. SetupWindow fills the seven width lists, picks
 * the starting page and colour element, and applies the kind's captions. ShowSettings clears
 * loading_, shows the dialog, switches to the current page and loads the window's values.
 * Notifications then route to handlers that repaint the scene where the change is visible. page_,
 * fontElement_ and colourElement_ are shared by all handlers. While a font dialog is busy, page
 * and font choices wait in pendingPage_ and pendingFont_ until CmEditFont applies them.
 */
#include "document/settings_dialog.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/text_helpers.h"
#include "document/plot0_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Messages.
constexpr int kPositiveValue = 14;
constexpr int kOutOfLimits = 17;
// Strings.
constexpr int kTitleString = 380;   // "arreglos"
// Wraps the document name in the title of range-like windows that are not logarithmic-axes
// windows.
constexpr int kRangeString = 157;   // "rango"
// Paired index by index with kSettingsButtons in ApplyCaptions, which loops over
// kSettingsButtons.size() and indexes this array with the same k.
constexpr int kButtonStrings[] = {649, 125, 127, 129, 392};
// The smallest tolerance.
constexpr Real kSmallestTolerance = 1e-13L;
// Character codes of the minus sign and pi, arrow lengths in pixels.
constexpr int kLowestCode = 32, kHighestCode = 255;
// Inclusive bounds for the 3D arrow length read from kSettCodeEdit when the arrow check is turned
// on.
constexpr int kShortestArrow = 2, kLongestArrow = 100;
// Widths 1..9, extra thickness 0..9, decimals 1..16.
constexpr int kWidestLine = 9;
// The decimals list holds 1..16, so its selection index is the decimal count minus one.
constexpr int kMostDecimals = 16;
// Item type of the first item of the guess window, whose pen the drawing width sets.
constexpr int kShownItems = 2;

// Stores the logical negation as 0 or 1 and returns the new state, so any nonzero flag such as 5
// becomes 0, and 0 becomes 1.
bool Toggle(std::uint8_t& flag) {
    flag = !flag;
    return flag != 0;
}

}  // namespace

// Copies the view dimension and the window-kind booleans into a facts record and lets
// ChooseSettingsKind pick the kind, so the template and the captions agree.
SettingsKind SettingsKindOf(const TPlotWin& w) {
    SettingsWindowFacts f;
    f.dimension = w.viewState.Dimension;
    f.domain = w.windowKind.IsDomainWindow;
    f.range = w.windowKind.IsRangeWindow;
    f.logAxes = w.windowKind.IsLogAxesWindow;
    f.guess = w.windowKind.IsGuessWindow;
    f.time = w.windowKind.IsTimeWindow;
    f.phase = w.windowKind.IsPhaseWindow;
    f.level = w.windowKind.IsLevelWindow;
    f.stereogram = w.windowKind.IsStereogramWindow;
    return ChooseSettingsKind(f);
}

const char* SettingsTemplateFor(const TPlotWin& w) { return SettingsTemplate(SettingsKindOf(w)); }

// Only the four buttons are routed as commands; lists, radios and check boxes arrive through
// EvControlNotify.
DEFINE_RESPONSE_TABLE(TSettDlg, TDlg)
    EV_COMMAND(kSettEditFont, CmEditFont),
    EV_COMMAND(kSettZeroVector, CmZeroVector),
    EV_COMMAND(kSettClosedCurve, CmClosedCurve),
    EV_COMMAND(kSettFlatness, CmFlatness),
END_RESPONSE_TABLE;

// flags_ and captions_ are derived from kind_, which is declared before them in the class and so
// is initialised first.
TSettDlg::TSettDlg(TPlot0Win& owner, const std::string& templateName)
    : TDlg(&owner, templateName),
      owner_(owner),
      kind_(SettingsKindOf(owner)),
      flags_(KindFlags(kind_)),
      captions_(CaptionSetFor(kind_)) {}

void TSettDlg::SetupWindow() {
    TDlg::SetupWindow();
    // The list ids 291..297 are contiguous. The extra-width list holds 0..9, so its position
    // equals its value; decimals holds 1..16 and the others 1..9, so their value is position + 1.
    for (int id = kSettAxisScreen; id <= kSettDrawingWidth; ++id) {
        ClearList(id);
        const int first = id == kSettExtraWidth ? 0 : 1;
        const int last = id == kSettDecimals ? kMostDecimals : kWidestLine;
        for (int v = first; v <= last; ++v) AddString(id, std::to_string(v));
    }
    fontElement_ = 0;
    // Stereogram windows open on the miscellaneous page; the others open on the font page.
    page_ = flags_.stereogram ? kPageMisc : kPageFont;
    colourElement_ =
        flags_.time || flags_.phase || flags_.level || flags_.stereogram || flags_.guess ? 3 : 0;
    ApplyCaptions();
}

// Page radios missing from the kind's caption set are hidden, and only the current page's radio is
// checked.
void TSettDlg::ApplyCaptions() {
    for (int k = 0; k < kSettingsPageCount; ++k) {
        SetItemText(kPageRadioFirst + k, res::LoadString(captions_.pageStrings[std::size_t(k)]));
        ShowItem(kPageRadioFirst + k, captions_.pages[std::size_t(k)]);
        SetCheck(kPageRadioFirst + k, k == page_ ? 1 : 0);
    }
    for (int k = 0; k < kElementRadioCount; ++k)
        SetItemText(kElementRadioFirst + k, captions_.radioCaptions[std::size_t(k)]);
    for (int k = 0; k < kCheckCount; ++k) SetItemText(kCheckFirst + k, captions_.checkCaptions[std::size_t(k)]);
    for (int k = 0; k < kLabelCount; ++k)
        SetItemText(kLabelFirst + k, res::LoadString(captions_.labelStrings[std::size_t(k)]));
    for (std::size_t k = 0; k < kSettingsButtons.size(); ++k)
        SetItemText(kSettingsButtons[k], res::LoadString(kButtonStrings[k]));
}

// ---- showing ----

void TSettDlg::ShowSettings() {
    // Until this first show, list selections and page, colour, font and raster radio clicks are
    // ignored; check-box clicks are not.
    loading_ = false;
    if (!IsVisible()) {
        TWindow::Show(TShowCmd::Show);
        ClearClosedFlag();
    }
    SwitchPage();
    // On the colour page, showing the dialog also opens the colour picker for the current colour
    // element.
    if (page_ == kPageColour) PickColour();
    LoadValues();
}

void TSettDlg::SwitchPage() {
    for (int id : ControlIds()) {
        // OK is left out, so switching pages never shows or hides it.
        if (id == IDOK) continue;
        const int page = PageOfControl(captions_, id);
        ShowItem(id, page == kEveryPage || page == page_);
    }
    for (int k = 0; k < kSettingsPageCount; ++k) SetCheck(kPageRadioFirst + k, k == page_ ? 1 : 0);
}

void TSettDlg::CmCancel() {
    // Refreshed before hiding so that the colour window does not keep a picker the closed dialog
    // opened.
    owner_.RefreshColourWindow();
    HideAsClosed();
}

// For example, a stored 12 becomes 9 and selects position 8, and a stored 0 becomes 1 and selects
// position 0.
int TSettDlg::Width(int value) { return std::clamp(value, 1, kWidestLine); }

// In these kinds the second and fourth lists edit grid widths; in the other kinds they edit box
// widths.
bool TSettDlg::GridListsEditGrid() const { return flags_.plain2D || flags_.domain || flags_.time || flags_.phase; }

void TSettDlg::LoadValues() {
    const RendererSettings& r = owner_.render;
    const PlotDisplayOptions& d = owner_.windowOptions.Display;
    const bool grid = GridListsEditGrid();
    SetSelIndex(kSettAxisScreen, Width(r.axisWidthScreen) - 1);
    SetSelIndex(kSettGridScreen, Width(grid ? r.gridWidthScreen : d.boxWidthScreen) - 1);
    SetSelIndex(kSettAxisPrint, Width(r.axisWidthPrint) - 1);
    SetSelIndex(kSettGridPrint, Width(grid ? r.gridWidthPrint : d.boxWidthPrint) - 1);
    int drawing = owner_.newItems.DefaultPenWidth;
    // A guess window shows the pen width of its first item instead of the default for new items,
    // when it has any item.
    if (flags_.guess && owner_.LastIndex() >= 0) drawing = owner_.Item(0).Pen.Width;
    SetSelIndex(kSettDrawingWidth, Width(drawing) - 1);
    // No minus one here, because this list starts at 0.
    SetSelIndex(kSettExtraWidth, std::clamp(int(owner_.extraLineWidth), 0, kWidestLine));
    SetSelIndex(kSettDecimals, std::clamp(int(owner_.numberFormat.decimals), 1, kMostDecimals) - 1);
    SetItemText(kSettZeroVectorEdit, owner_.FormatValue(owner_.trajectories.ZeroVectorTolerance));
    SetItemText(kSettClosedCurveEdit, owner_.FormatValue(owner_.trajectories.ClosedCurveTolerance));
    CheckOnly(kColourRadios.data(), kColourRadios.size(), kColourRadios[std::size_t(colourElement_)]);
    CheckOnly(kFontRadios.data(), kFontRadios.size(), kFontRadios[std::size_t(fontElement_)]);
    if (flags_.plain2D) {
        // The raster mode is clamped to the copy..xor range, and its offset from kShadeCopy picks
        // the radio; the radios exist only in plain 2D windows.
        const int mode = std::clamp(int(owner_.windowOptions.shadingOptions.ShadeRasterMode), int(kShadeCopy), int(kShadeXor));
        CheckOnly(kRasterRadios.data(), kRasterRadios.size(), kRasterRadios[std::size_t(mode - kShadeCopy)]);
    }
    SetCheck(271, owner_.defaultValues);
    SetCheck(272, d.copyWithBackground);
    SetCheck(273, d.highestEmfResolution);
    SetCheck(274, r.arrowFill);
    // Checks 275 and 276, like the two code edits, mean different settings in 3D windows;
    // CheckClicked makes the same split.
    SetCheck(275, flags_.space3D ? d.arrowLength : owner_.windowOptions.shadingOptions.SolidShading);
    SetCheck(276, flags_.space3D ? d.boxDotted : r.minusOn);
    SetCheck(277, owner_.drawInBlack);
    SetCheck(278, owner_.trajectories.StopOnReversal);
    SetCheck(279, d.infiniteSlopes);
    SetCheck(280, d.labelOption);
    if (flags_.space3D) {
        SetItemText(kSettCodeEdit, std::to_string(owner_.visibility.MarkSizePixels));
        SetItemText(kSettSecondCodeEdit, std::to_string(d.flatness));
    } else {
        SetItemText(kSettCodeEdit, std::to_string(r.minusChar));
        SetItemText(kSettSecondCodeEdit, std::to_string(r.piSymbol));
    }
    // The title reads "arreglos [name]", or "arreglos [rango(name)]" for range-like windows.
    std::string name = NameAsWin1252(FileNamePart(owner_.DocumentName(), owner_.titleWithoutExtension));
    if (flags_.rangeLike && !flags_.logAxes) name = res::LoadString(kRangeString) + "(" + name + ")";
    SetCaption(res::LoadString(kTitleString) + " [" + name + "]");
}

// ---- notifications ----

void TSettDlg::EvControlNotify(int id, TNotify code) {
    if (code == TNotify::SelectionChanged) {
        // Only the seven width lists react to selection changes, and only once the dialog has been
        // shown.
        if (!loading_ && id >= kSettAxisScreen && id <= kSettDrawingWidth) ListChanged(id);
        return;
    }
    if (code != TNotify::Clicked) return;
    if (id >= kPageRadioFirst && id < kPageRadioFirst + kSettingsPageCount) {
        if (!loading_) PageClicked(id - kPageRadioFirst);
        return;
    }
    if (id >= kCheckFirst && id < kCheckFirst + kCheckCount) {
        // Check boxes are handled even while loading_ is set.
        CheckClicked(id);
        return;
    }
    if (loading_) return;
    for (std::size_t k = 0; k < kColourRadios.size(); ++k)
        if (kColourRadios[k] == id) return ColourClicked(int(k));
    for (std::size_t k = 0; k < kFontRadios.size(); ++k)
        if (kFontRadios[k] == id) return FontClicked(int(k));
    for (std::size_t k = 0; k < kRasterRadios.size(); ++k)
        if (kRasterRadios[k] == id) {
            owner_.SetShadeRasterMode(std::int16_t(kShadeCopy + int(k)));
            CheckOnly(kRasterRadios.data(), kRasterRadios.size(), id);
        }
}

bool TSettDlg::FontBusy() const {
    // With no TableFontBusy callback set, the table font element is never busy.
    if (fontElement_ == kTableFontElement) return TableFontBusy && TableFontBusy();
    return owner_.fontDialogOpen;
}

void TSettDlg::CheckOnly(const int* first, std::size_t count, int id) {
    for (std::size_t k = 0; k < count; ++k) SetCheck(first[k], first[k] == id ? 1 : 0);
}

void TSettDlg::PickColour() { owner_.PickElementColour(captions_.colourElements[std::size_t(colourElement_)]); }

void TSettDlg::PageClicked(int page) {
    // While a font dialog is up, the click is only remembered; SwitchPage restores the check on
    // the font page's radio.
    if (page_ == kPageFont && FontBusy()) {
        pendingPage_ = page;
        SwitchPage();  // the radio of the font page stays checked
        return;
    }
    // Leaving the colour page refreshes the colour window; entering it sets page_ first and then
    // opens the picker for the current element.
    if (page_ == kPageColour && page != kPageColour) owner_.RefreshColourWindow();
    if (page == kPageColour && page_ != kPageColour) {
        page_ = page;
        PickColour();
    }
    page_ = page;
    SwitchPage();
}

void TSettDlg::ColourClicked(int element) {
    // Colour radios act only on the colour page.
    if (page_ != kPageColour) return;
    colourElement_ = element;
    CheckOnly(kColourRadios.data(), kColourRadios.size(), kColourRadios[std::size_t(element)]);
    PickColour();
}

void TSettDlg::FontClicked(int element) {
    // While busy, the choice waits, and the radios are re-checked on the element still in use.
    if (FontBusy())
        pendingFont_ = element;
    else
        fontElement_ = element;
    CheckOnly(kFontRadios.data(), kFontRadios.size(), kFontRadios[std::size_t(fontElement_)]);
}

void TSettDlg::CmEditFont() {
    if (FontBusy()) return;
    if (fontElement_ == kTableFontElement) {
        if (TableFontCommand) TableFontCommand();
    } else {
        owner_.ChooseFont(captions_.fontSlots[std::size_t(fontElement_)]);
    }
    // Pending choices made while the font dialog was up are applied now, and both are reset to -1.
    if (pendingFont_ >= 0) fontElement_ = pendingFont_;
    if (pendingPage_ >= 0) page_ = pendingPage_;
    pendingFont_ = pendingPage_ = -1;
    CheckOnly(kFontRadios.data(), kFontRadios.size(), kFontRadios[std::size_t(fontElement_)]);
    SwitchPage();
}

void TSettDlg::Repaint() {
    owner_.RepaintScene();
}

void TSettDlg::RepaintWithAxes() {
    if (owner_.axis.axesMode != kAxesNone) Repaint();
}

void TSettDlg::CheckClicked(int id) {
    PlotDisplayOptions& d = owner_.windowOptions.Display;
    RendererSettings& r = owner_.render;
    // Each case changes its setting and reports the new state in on, which becomes the check mark;
    // modified stays true unless a case clears it.
    bool modified = true;
    bool on = false;
    switch (id) {
        case 271:
            owner_.defaultValues = !owner_.defaultValues;
            on = owner_.defaultValues;
            break;
        case 272: on = Toggle(d.copyWithBackground); break;
        case 273: on = Toggle(d.highestEmfResolution); break;
        case 274:
            on = Toggle(r.arrowFill);
            Repaint();
            break;
        case 275:
            if (flags_.space3D) {
                on = Toggle(d.arrowLength);
                if (on) {
                    bool ok = false;
                    const int v = GetItemInt(kSettCodeEdit, &ok);
                    // For example, 150 or non-numeric text shows message 17 and turns the flag
                    // back off; the break still ends in SetModified. A value of 20 sets the mark
                    // size to 20 pixels.
                    if (!ok || v < kShortestArrow || v > kLongestArrow) {
                        ShowError(this, kOutOfLimits);
                        d.arrowLength = 0;
                        on = false;
                        break;
                    }
                    owner_.visibility.MarkSizePixels = std::int16_t(v);
                    owner_.UpdateMarkLength();
                    RepaintWithAxes();
                }
            } else {
                on = Toggle(owner_.windowOptions.shadingOptions.SolidShading);
                // Solid shading is redrawn only when the document has shades.
                if (!owner_.doc.shades.empty()) Repaint();
            }
            break;
        case 276:
            if (flags_.space3D) {
                on = Toggle(d.boxDotted);
                Repaint();
                // The dotted box only repaints and is not recorded as a document change.
                modified = false;
            } else {
                on = Toggle(r.minusOn);
                if (on) {
                    bool okMinus = false, okPi = false;
                    const int minus = GetItemInt(kSettCodeEdit, &okMinus);
                    const int pi = GetItemInt(kSettSecondCodeEdit, &okPi);
                    // Both codes must lie in 32..255; for example, a minus code of 31 rejects the
                    // pair and turns the option back off.
                    if (!okMinus || !okPi || minus < kLowestCode || minus > kHighestCode || pi < kLowestCode ||
                        pi > kHighestCode) {
                        ShowError(this, kOutOfLimits);
                        r.minusOn = 0;
                        on = false;
                        break;
                    }
                    r.minusChar = std::int16_t(minus);
                    r.piSymbol = std::int16_t(pi);
                }
                // Axes are redrawn on turning the option off too, whenever the window shows axes.
                RepaintWithAxes();
            }
            break;
        case 277:
            owner_.ToggleBlackDrawing();
            on = owner_.drawInBlack;
            break;
        case 278: on = owner_.trajectories.StopOnReversal = !owner_.trajectories.StopOnReversal; break;
        case 279:
            if (flags_.plain2D || flags_.domain)
                on = Toggle(d.infiniteSlopes);
            else
                on = d.infiniteSlopes, modified = false;
            break;
        case 280:
            on = Toggle(d.labelOption);
            owner_.InvalidatePlot();
            break;
        default: return;
    }
    SetCheck(id, on ? 1 : 0);
    if (modified) owner_.SetModified();
}

void TSettDlg::ListChanged(int id) {
    const int pos = GetSelIndex(id);
    // A negative position means no selection, and nothing is changed.
    if (pos < 0) return;
    const int value = pos + 1;
    RendererSettings& r = owner_.render;
    PlotDisplayOptions& d = owner_.windowOptions.Display;
    const bool grid = GridListsEditGrid();
    switch (id) {
        case kSettAxisScreen:
            r.axisWidthScreen = std::int16_t(value);
            Repaint();
            break;
        case kSettGridScreen:
            (grid ? r.gridWidthScreen : d.boxWidthScreen) = std::int16_t(value);
            Repaint();
            break;
        // The print widths are stored without repainting the screen.
        case kSettAxisPrint: r.axisWidthPrint = std::int16_t(value); break;
        case kSettGridPrint: (grid ? r.gridWidthPrint : d.boxWidthPrint) = std::int16_t(value); break;
        case kSettExtraWidth: owner_.extraLineWidth = std::int16_t(pos); break;
        case kSettDecimals:
            owner_.numberFormat.decimals = std::int16_t(value);
            // For example, position 5 sets 6 decimals, after which the number format's tolerance
            // and the window's formatting are updated.
            owner_.numberFormat.UpdateTolerance();
            owner_.AdjustNumberFormat();
            break;
        case kSettDrawingWidth:
            if (flags_.guess) {
                // In a guess window the value sets the pens of items 0 and 1 where they exist, and
                // item 0's SubKind. It returns before SetModified.
                for (int n = 0; n < kShownItems && n <= owner_.LastIndex(); ++n)
                    owner_.Item(n).Pen.Width = std::int16_t(value);
                if (owner_.LastIndex() >= 0) owner_.Item(0).SubKind = std::int16_t(value);
                Repaint();
                return;
            }
            owner_.newItems.DefaultPenWidth = std::int16_t(value);
            break;
        default: return;
    }
    owner_.SetModified();
}

// ---- buttons ----

void TSettDlg::ReadTolerance(int editId, bool zeroVector) {
    // !(v >= 1e-13) also rejects a NaN result. The value is kept in pixels and in world units,
    // where world = pixels × unitsPerPixelX; for example, 3 with 0.01 units per pixel gives 0.03.
    const Real v = TextToLongDouble(GetItemText(editId));
    if (!(v >= kSmallestTolerance)) {
        ShowError(this, kPositiveValue);
        return;
    }
    const Real unit = owner_.view.unitsPerPixelX;
    if (zeroVector) {
        owner_.trajectories.ZeroVectorTolerance = v;
        owner_.trajectories.ZeroVectorToleranceWorld = v * unit;
    } else {
        owner_.trajectories.ClosedCurveTolerance = v;
        owner_.trajectories.ClosedCurveToleranceWorld = v * unit;
    }
    // The edit is rewritten in the window's number format, so it shows the value actually stored.
    SetItemText(editId, owner_.FormatValue(v));
}

void TSettDlg::CmFlatness() {
    if (!flags_.space3D) return;
    bool ok = false;
    const int n = GetItemInt(kSettSecondCodeEdit, &ok);
    // The flatness must be a positive integer; values above 32767 are capped to fit the 16-bit
    // setting.
    if (!ok || n < 1) {
        ShowError(this, kPositiveValue);
        return;
    }
    owner_.windowOptions.Display.SetFlatness(std::int16_t(std::min(n, 32767)));
    Repaint();
}

}  // namespace marlith
