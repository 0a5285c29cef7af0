#pragma once
// TSliceDlg (SLICER): the section tool of the 3D window. For one surface it fixes a value of
// each of its two parameters (x and y of z = f(x, y), r and t of a cylindrical surface, t and u
// of the others) and the 3D window draws the two curves of the surface through that point over
// its scene (DrawSectionCurves): along the first parameter at the second value and along the
// second at the first. Each value has a slider over the surface's parameter rectangle (the
// window's section slider units, entry 29) and an edit; each can be animated back and forth or
// cyclically (the window's slider animation, which redraws only the display copy). "plano
// tangente" and "líneas tangentes" add the tangent plane or the two tangent lines of the surface
// at the point; a value typed with a letter ("0.5@A") gives the letter that value, opens its
// slider and makes the new items follow it.

#include <array>
#include <cstdint>
#include <string>

#include "base/vectors.h"
#include "document/combo_dlg.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlotRWin;

// Controls of the section dialog.
constexpr int kSectionFirstEdit = 211;
constexpr int kSectionSecondEdit = 212;
constexpr int kSectionFirstSlider = 293;
constexpr int kSectionSecondSlider = 294;
constexpr int kSectionFirstCaption = 231;
constexpr int kSectionSecondCaption = 232;
// The slider settings entry of the section sliders.
constexpr int kSliderEntrySection = 29;

class TSliceDlg : public TComboDlg {
public:
    explicit TSliceDlg(TPlotRWin& window);

    // ---- TComboDlg ----
    void SetupControls() override;
    // A surface chosen: its parameter rectangle becomes the bounds, the values follow the sliders.
    void EntrySelected() override;
    void RefreshEntries() override;
    // Enter: the edits read (message 1 when one does not), the display copy repainted.
    void CmOk() override;
    void EvControlNotify(int id, TNotify code) override;

    // The slider ranges and page steps from entry 29, the edits read again, the display repainted
    // unless the dialog is closed.
    void SyncSliders();
    void ShowCurrentValues();
    // Both edits evaluated, each value clamped to its bounds and its slider placed; false when
    // one does not evaluate.
    bool ReadEdits();
    // Value k (0 first, 1 second) animated by the window until S; the dialog hidden meanwhile.
    void Animate(int k, bool backAndForth);
    // The tangent plane (`plane`) or the two tangent lines at the typed values; 0 or the message
    // shown.
    int AddTangentObjects(bool plane);

    void CmFirstBack() { Animate(0, true); }
    void CmFirstCycle() { Animate(0, false); }
    void CmSecondBack() { Animate(1, true); }
    void CmSecondCycle() { Animate(1, false); }
    void CmTangentPlane() { AddTangentObjects(true); }
    void CmTangentLines() { AddTangentObjects(false); }

    // The slider steps (entry 29) and the position of value k.
    int Steps() const;
    int SliderPosition(int k) const;

    // The parameter rectangle of the surface and the two values.
    std::array<Real, 2> Lower{0, 0};
    std::array<Real, 2> Value{0, 0};
    std::array<Real, 2> Upper{0, 0};
    // Set while the dialog adds items itself.
    bool Busy = false;

    DECLARE_RESPONSE_TABLE(TSliceDlg);

private:
    void SliderMoved(int k);
    void PlaceSlider(int k);
    void EnableButtons();
    void RepaintOwner();
    TPlotRWin& w_;
};

}  // namespace marlith
