/*
 * Edits one parameter letter of a plot window in a modeless dialog: the value edit, a slider whose
 * positions 0..units map linearly onto the letter's lower..upper bounds, and buttons that set a
 * bound or start an animation. TSlideDlg owns its TParamBar, and both read and write the window's
 * ParamTable directly, so the bar's units and decimals must be updated together with units_
 * whenever the range or whole-step mode changes. The bar ignores thumb moves until the first
 * Refresh has finished.
 */
#include "document/param_dialogs.h"

#include <cmath>

#include "base/codepage.h"
#include "base/text_helpers.h"
#include "document/core/animation.h"
#include "document/plot_win.h"
#include "formula/letter_combo.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Characters read from the edits: the value, "def I"/"def D", the number of slides, the stop
// value.
constexpr int kValueChars = 255;
constexpr int kEndChars = 30;
constexpr int kSlidesChars = 10;
constexpr int kStopChars = 120;
// "no entiendo", "fuera de límites".
constexpr int kNotUnderstood = 1;
// A range narrower than this counts as 1 when the thumb is placed.
constexpr Real kNarrowestRange = 1e-16L;
// The smallest span of "def I" and "def D", in whole steps and otherwise, and the largest.
constexpr Real kIntegerSpan = 0.1L;
constexpr Real kLargestSpan = 2147483647.0L;

// Keeps at most `chars` characters and returns shorter text unchanged; for example a 40-character
// bound typed in the value edit is parsed from its first 30 only.
std::string Cut(std::string text, int chars) {
    if (text.size() > std::size_t(chars)) text.resize(std::size_t(chars));
    return text;
}

// The whole-step value of v: the whole number below it, one more when the fraction above that
// exceeds one half (so that -7.6 gives -8 as 7.6 gives 8).
Real WholeStep(Real v) {
    const Real whole = std::floor(v);
    // An exact half goes down: 2.5 gives 2, and -2.5 (floor -3, fraction 0.5) gives -3.
    return v - whole > 0.5L ? whole + 1 : whole;
}

}  // namespace

// ---------------------------------------------------------------- TParamBar

TParamBar::TParamBar(TPlotWin& owner, TSlideDlg& dialog, int letter, std::int32_t units, int decimals)
    : letter(letter), units(EffectiveUnits(units)), decimals(decimals), owner_(owner), dialog_(dialog) {}

void TParamBar::SetPosition(int pos) {
    dialog_.SetScrollPos(kParamSlider, pos);
    ParamTable& p = owner_.engine.Params;
    const std::size_t k = std::size_t(letter);
    // One slider position is worth range/units: bounds 0 and 10 with 100 units give 0.1, so
    // position 37 stores 3.7.
    const Real step = (p.upper[k].re - p.lower[k].re) / Real(EffectiveUnits(units));
    // Only a user drag after the first refresh writes the letter; when the dialog moves the thumb,
    // the exact value stays rather than one rounded to a slider position, and the edit below just
    // shows it.
    if (!programmatic && !initialising) {
        p.values[k].re = Real(pos) * step + p.lower[k].re;
        owner_.ParameterChanged(letter);
    }
    dialog_.SetItemText(kParamValueEdit, FormatLongDouble(p.values[k].re, 0, decimals));
    dialog_.Activate();
    owner_.SetModified();
}

void TParamBar::MoveThumb(int pos) {
    programmatic = true;
    SetPosition(pos);
    programmatic = false;
}

// ---------------------------------------------------------------- TSlideDlg

DEFINE_RESPONSE_TABLE(TSlideDlg, TDlg)
    EV_COMMAND(kParamSetLower, CmSetLower),
    EV_COMMAND(kParamSetUpper, CmSetUpper),
    EV_COMMAND(kParamAutoReverse, CmAutoReverse),
    EV_COMMAND(kParamAutoCyclic, CmAutoCyclic),
END_RESPONSE_TABLE;

TSlideDlg::TSlideDlg(TPlotWin& owner, const std::string& templateName, int letter)
    : TDlg(&owner, templateName),
      owner_(owner),
      letter_(letter == kAllLettersIndex ? 1 : letter),
      units_(EffectiveUnits(owner.animation.SliderUnits[std::size_t(letter == kAllLettersIndex ? 1 : letter)])),
      allLetters_(letter == kAllLettersIndex) {
    // Letter 0 gets no bar, so every slider operation below is skipped for it and its value lives
    // only in the edit.
    if (letter_ >= 1)
        bar_ = std::make_unique<TParamBar>(owner, *this, letter_, owner.animation.SliderUnits[std::size_t(letter_)],
                                           owner.numberFormat.decimals);
}

TSlideDlg::~TSlideDlg() = default;

void TSlideDlg::SetupWindow() {
    TDlg::SetupWindow();
    Refresh();
}

std::string TSlideDlg::TitleText() const {
    return CurrentValueText(char('@' + letter_), 256) + "  [" +
           NameAsWin1252(FileNamePart(owner_.DocumentName(), owner_.titleWithoutExtension)) + "]";
}

void TSlideDlg::Refresh() {
    SetBarRange();
    SetCaption(TitleText());
    SetCheck(kParamCheck, 0);
    SetItemText(kParamSecondEdit, letter_ >= 1 ? std::to_string(slides_) : std::string());
    if (allLetters_) FillLetterCombo(*this, kParamLetterList, letter_ - 1);
    // Cleared last, after SetBarRange placed the thumb, so from now on slider moves write the
    // value.
    if (bar_) bar_->initialising = false;
}

int TSlideDlg::ThumbOf(Real v) const {
    const ParamTable& p = owner_.engine.Params;
    const std::size_t k = std::size_t(letter_);
    // Linear mapping, with a range under 1e-16 taken as 1 to avoid dividing by almost zero: bounds
    // 2 and 4, 100 units and v = 3 give 100 * 1 / 2 = 50.
    Real range = p.upper[k].re - p.lower[k].re;
    if (std::fabs(range) < kNarrowestRange) range = 1;
    return RoundToInt(Real(units_) * (v - p.lower[k].re) / range);
}

std::string TSlideDlg::Format(Real v, int decimals) const { return FormatLongDouble(v, 0, decimals); }

void TSlideDlg::SetBarRange() {
    if (!bar_) return;
    units_ = EffectiveUnits(owner_.animation.SliderUnits[std::size_t(letter_)]);
    bar_->units = units_;
    SetScrollRange(kParamSlider, 0, units_);
    SetScrollPage(kParamSlider, EffectivePageSteps(owner_.animation.PageSteps[std::size_t(letter_)]));
    bar_->MoveThumb(ThumbOf(owner_.engine.Params.values[std::size_t(letter_)].re));
}

void TSlideDlg::SyncSliderToValue() {
    const Real v = owner_.engine.Params.values[std::size_t(letter_)].re;
    if (bar_)
        bar_->MoveThumb(ThumbOf(v));
    else
        SetItemText(kParamValueEdit, Format(v, owner_.numberFormat.decimals));
    Activate();
}

void TSlideDlg::SetBarDecimals(int decimals) {
    if (bar_ && !integerMode_) bar_->decimals = decimals;
}

void TSlideDlg::Activate() {
    if (IsCreated() && IsVisible()) SetForeground();
}

void TSlideDlg::ShowSlideControls(bool on) {
    ShowItem(kParamSlidesText, on);
    ShowItem(kParamCheck, on);
    ShowItem(kParamSecondEdit, on);
}

void TSlideDlg::ValueEntered() {
    ParamTable& p = owner_.engine.Params;
    const std::size_t k = std::size_t(letter_);
    std::string text = Cut(GetItemText(kParamValueEdit), kValueChars);
    // Brackets toggle whole-step mode; they are accepted only in a single-letter A..W dialog and
    // only when closed, as in "[3]", while "[3" or any bracket in the all-letters dialog gives the
    // not-understood error.
    const bool bracketed = !text.empty() && text.front() == '[';
    int code = 0;
    if (bracketed) {
        if (!SingleLetterAtoW() || text.back() != ']') code = kNotUnderstood;
        text.erase(0, 1);
        if (!text.empty() && text.back() == ']') text.pop_back();
    }
    Real v = 0;
    // Parsing is skipped once the bracket check failed, and any error leaves value, bounds and
    // mode unchanged.
    if (code == 0) code = owner_.TextToNumber(text, v);
    if (code != 0) {
        ShowError(this, code);
        return;
    }
    const bool wasInteger = integerMode_;
    if (bracketed) integerMode_ = !integerMode_;
    if (integerMode_) {
        v = WholeStep(v);
        text = Format(v, 0);
    }
    if (letter_ >= 1) {
        // A value outside the bounds widens them, so the slider range contains the value; '@' has
        // no bounds to widen.
        if (v < p.lower[k].re) p.lower[k].re = v;
        if (v > p.upper[k].re) p.upper[k].re = v;
    }
    if (bar_ && integerMode_ && !wasInteger) {
        // Entering whole-step mode makes one slider position per whole step: bounds 0.3 and 10.6
        // give round(10.3) = 10 units, then bounds 0 and 10.
        units_ = RoundToInt(p.upper[k].re - p.lower[k].re);
        // Bounds closer than half a step would give 0 units, so the window's slider units are used
        // instead.
        if (units_ < 1) units_ = EffectiveUnits(owner_.animation.SliderUnits[k]);
        p.lower[k].re = std::floor(p.lower[k].re);
        p.upper[k].re = p.lower[k].re + Real(units_);
        bar_->units = units_;
        SetScrollRange(kParamSlider, 0, units_);
        SetScrollPage(kParamSlider, std::max(1, units_ / EffectivePageSteps(owner_.animation.PageSteps[k])));
        bar_->decimals = 0;
        bar_->MoveThumb(RoundToInt(v - p.lower[k].re));
        ShowSlideControls(false);
    } else if (bar_ && !integerMode_ && wasInteger) {
        units_ = EffectiveUnits(owner_.animation.SliderUnits[k]);
        bar_->units = units_;
        SetScrollRange(kParamSlider, 0, units_);
        SetScrollPage(kParamSlider, EffectivePageSteps(owner_.animation.PageSteps[k]));
        bar_->decimals = owner_.numberFormat.decimals;
        text = Format(v, owner_.numberFormat.decimals);
        ShowSlideControls(true);
    }
    // The thumb follows the value in whole steps too (a whole step per position).
    if (bar_) bar_->MoveThumb(ThumbOf(v));
    // The value is stored only after the thumb moved, so MoveThumb put the old value in the edit;
    // the text set below replaces it.
    p.values[k].re = v;
    owner_.ParameterChanged(letter_);
    SetItemText(kParamValueEdit, text);
    Activate();
}

void TSlideDlg::SetEnd(bool lower) {
    if (!bar_) return;
    ParamTable& p = owner_.engine.Params;
    const std::size_t k = std::size_t(letter_);
    Real v = 0;
    // Bound text is cut to 30 characters, and a parse failure does nothing, with no message.
    if (owner_.TextToNumber(Cut(GetItemText(kParamValueEdit), kEndChars), v) != 0) return;
    if (integerMode_) {
        v = WholeStep(v);
        // A new bound must leave a span of at least 0.1 after rounding: with upper bound 10,
        // typing 9.6 for the lower rounds to 10 and is refused, while 9.4 gives 9 and one unit.
        if (lower ? p.upper[k].re < v + kIntegerSpan : v < p.lower[k].re + kIntegerSpan) return;
        const Real span = lower ? p.upper[k].re - v : v - p.lower[k].re;
        if (span > kLargestSpan) return;
        SetItemText(kParamValueEdit, Format(v, 0));
        units_ = RoundToInt(span);
        bar_->units = units_;
        SetScrollRange(kParamSlider, 0, units_);
    } else if (lower ? p.upper[k].re < v + kNarrowestRange : v < p.lower[k].re + kNarrowestRange) {
        return;
    }
    (lower ? p.lower[k] : p.upper[k]).re = v;
    // The letter takes the new bound as its value and the thumb moves to that end.
    p.values[k].re = v;
    bar_->MoveThumb(lower ? 0 : units_);
    Activate();
}

void TSlideDlg::Animate(bool reverse) {
    // A slide show runs only for A..W with the check box set; its slide count must pass the range
    // check for 3..200, otherwise the error shows and the dialog stays up.
    const bool slideShow = letter_ >= 1 && GetCheck(kParamCheck) == 1;
    if (slideShow) {
        std::int16_t slides = 0;
        const int code =
            owner_.EvalShortInRange(Cut(GetItemText(kParamSecondEdit), kSlidesChars), kFewestSlides, kMostSlides, slides);
        if (code != 0) {
            ShowError(this, code);
            return;
        }
        slides_ = slides;
    }
    Show(TShowCmd::Hide);
    if (slideShow) {
        owner_.RunSlideShow(letter_, reverse, slides_ - 1);
    } else {
        // Only a forward run sets the real-time flag, true for '@' alone; a reverse run leaves it
        // as it was.
        if (!reverse) owner_.animation.RealTimeAnimation = letter_ == 0;
        stopAtValue_ = false;
        if (!reverse && letter_ == 0 && GetCheck(kParamCheck) == 1) {
            Real v = 0;
            // An unreadable stop value is reported, but the animation still runs, without a stop.
            if (owner_.TextToNumber(Cut(GetItemText(kParamSecondEdit), kStopChars), v) != 0) {
                ShowError(this, kNotUnderstood);
            } else {
                stopAtValue_ = true;
                stopValue_ = v;
            }
        }
        if (integerMode_)
            owner_.AnimateIntegerParameter(letter_, reverse, units_);
        else if (!reverse)
            owner_.AnimateParameters(letter_, reverse, stopAtValue_, stopValue_);
        else
            owner_.AnimateParameters(letter_, reverse, false, 0);
    }
    // The window may have closed meanwhile (its close request waits for the loop's end).
    if (!IsCreated()) return;
    Show(TShowCmd::Show);
    SyncSliderToValue();
}

void TSlideDlg::EvControlNotify(int id, TNotify code) {
    if (id == kParamSlider && code == TNotify::Scrolled && bar_) {
        bar_->SetPosition(GetScrollPos(kParamSlider));
        return;
    }
    if (id == kParamLetterList && code == TNotify::SelectionChanged && allLetters_) {
        // An index below 0 gives a letter below 1, which is ignored like reselecting the current
        // letter.
        const int letter = GetSelIndex(kParamLetterList) + 1;
        if (letter < 1 || letter == letter_) return;
        letter_ = letter;
        if (bar_) bar_->letter = letter;
        SyncSliderToValue();
        SetCaption(TitleText());
        return;
    }
    TDlg::EvControlNotify(id, code);
}

void TSlideDlg::CmClose() {
    // Hiding keeps the dialog and its state, such as whole-step mode and slide count, for the next
    // showing.
    HideAsClosed();
    owner_.SetModified();
}

}  // namespace marlith
