#pragma once
// The parameter dialogs of a plot window (modeless): one per letter '@' (TPARAM) and A..W
// (SPARAM), and one for all of A..W with a letter list (PARAMS). Each shows the letter's value in
// an edit, moves it with a slider between the letter's bounds, sets the bounds from the typed
// value ("def I", "def D"), starts the animations ("auto rev", "auto cicl"; "auto" for '@'),
// shows a slide show instead when "automostrar" is checked, and for A..W switches the letter to
// whole steps when the value is typed in brackets ("[3]"). "cerrar" and Esc only hide the dialog.

#include <cstdint>
#include <memory>
#include <string>

#include "base/vectors.h"
#include "shell/dialogs/generic_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlotWin;
class TSlideDlg;

// Controls of the parameter dialogs.
constexpr int kParamValueEdit = 211;
constexpr int kParamSecondEdit = 212;  // the number of slides; the stop value in TPARAM
constexpr int kParamSlider = 295;
constexpr int kParamLetterList = 296;
constexpr int kParamCheck = 271;        // "automostrar"; "parar a" in TPARAM
constexpr int kParamSlidesText = 7;     // "diapositivas"
// Slides of a slide show.
constexpr std::int16_t kDefaultSlides = 23;
constexpr std::int16_t kFewestSlides = 3;
constexpr std::int16_t kMostSlides = 200;

// The slider of a parameter dialog: the thumb's position 0..units stands for the letter's value
// between its bounds.
class TParamBar {
public:
    TParamBar(TPlotWin& owner, TSlideDlg& dialog, int letter, std::int32_t units, int decimals);

    // The thumb moved to `pos`, by the user or by the dialog (then with the programmatic flag
    // set, or the initialising flag before the dialog's first refresh): unless one of the flags
    // is set, the letter takes the value of the position and the window redraws. In every case
    // the value edit shows the letter's value, the dialog comes to the front and the document
    // is marked modified.
    void SetPosition(int pos);
    // The dialog moves the thumb itself.
    void MoveThumb(int pos);

    int letter;
    std::int32_t units;  // an effective divisor (at least 1)
    int decimals;
    bool initialising = true;
    bool programmatic = false;

private:
    TPlotWin& owner_;
    TSlideDlg& dialog_;
};

class TSlideDlg : public TDlg {
public:
    // `letter` 0 '@', 1..23 A..W, 24 all letters (the dialog starts at A).
    TSlideDlg(TPlotWin& owner, const std::string& templateName, int letter);
    ~TSlideDlg() override;

    // ---- virtual operations ----
    // The OK command (Enter in the value edit).
    virtual void ValueEntered();
    // "cerrar" and Esc: hides the dialog and marks the document modified.
    virtual void CmClose();

    // At set-up and after the window read a document: slider range, title, check box cleared,
    // the number of slides (A..W) or an empty stop value ('@'), the letter list.
    void Refresh();
    // The slider's range and thumb from the letter's bounds, value and the window's slider units
    // and page steps (A..W).
    void SetBarRange();
    // The thumb (A..W) or the value edit ('@') from the letter's value; the dialog comes to the
    // front.
    void SyncSliderToValue();
    // "def I" and "def D".
    void CmSetLower() { SetEnd(true); }
    void CmSetUpper() { SetEnd(false); }
    void CmAutoReverse() { Animate(true); }
    void CmAutoCyclic() { Animate(false); }

    int Letter() const { return letter_; }
    bool AllLetters() const { return allLetters_; }
    bool IntegerMode() const { return integerMode_; }
    std::int32_t Units() const { return units_; }
    std::int16_t Slides() const { return slides_; }
    TParamBar* Bar() { return bar_.get(); }
    // The window's decimals changed.
    void SetBarDecimals(int decimals);
    // Brings the dialog to the front (when shown).
    void Activate();
    // The title for the current letter.
    std::string TitleText() const;

    void SetupWindow() override;
    void CmOk() override { ValueEntered(); }
    void CmCancel() override { CmClose(); }
    void EvControlNotify(int id, TNotify code) override;

    DECLARE_RESPONSE_TABLE(TSlideDlg);

private:
    bool SingleLetterAtoW() const { return !allLetters_ && letter_ >= 1; }
    void SetEnd(bool lower);
    void Animate(bool reverse);
    void ShowSlideControls(bool on);
    // The thumb of value v between the letter's bounds.
    int ThumbOf(Real v) const;
    std::string Format(Real v, int decimals) const;

    TPlotWin& owner_;
    int letter_;
    std::int32_t units_;
    bool allLetters_;
    bool stopAtValue_ = false;
    bool integerMode_ = false;
    std::unique_ptr<TParamBar> bar_;  // none for '@'
    std::int16_t slides_ = kDefaultSlides;
    Real stopValue_ = 0;
};

}  // namespace marlith
