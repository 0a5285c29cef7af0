#pragma once
// The body dialog of the n-body window (EQUA219, "sistema orbital"): the bodies one at a time
// (initial or current position and velocity, mass, name, pen width, colour), the constants and
// counts of the simulation, the display options, new and deleted bodies and the origin. It
// works on the window's item at once; the window puts its copy back when it is cancelled.

#include <string>

#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlotXWin;
struct PlotItem;

class TBodyDlg : public TDlg {
public:
    TBodyDlg(TPlotXWin* owner, int item);
    ~TBodyDlg() override;

    void SetupWindow() override;
    // "dibujar": the selected body, then G, interval (at least 1e-16), positions (at least 1),
    // calculations (1..100000), the point size (1..100) and the flags; no number larger than
    // e^5000 in size. A value it cannot take keeps the dialog open with "no entiendo" (no number,
    // or no whole number where one is read) or "fuera de límites" (out of its range).
    bool CanClose() override;
    void EvControlNotify(int id, TNotify code) override;

    void FillBodyList();
    void SelectBody(int line);
    void ShowBody();
    // The selected body from its fields (position and velocity with "inicial" selected, name,
    // mass above 1e-16, pen width 1..32767; no number larger than e^5000 in size). A position,
    // velocity, mass or pen width the dialog cannot take keeps the body as it was, with
    // "no entiendo" or "fuera de límites": false.
    bool ReadBody();

    // "color": the colour window on the selected body's colour, in front.
    void CmColour();
    // Turns the colour window to the selected body's colour, where it stands; false without a body.
    bool ShowBodyColour();
    void CmClear();
    void CmMany();
    void CmAbsolute();
    void CmSetOrigin();
    void CmDeleteBody();
    void CmNewBody();
    void CmHelp();
    // "borrar" while more than two bodies and a body line is selected; "nuevo" while at most ten.
    void UpdateButtons();

    int SelectedLine() const { return line_; }

    DECLARE_RESPONSE_TABLE(TBodyDlg);

private:
    PlotItem& Item();
    bool Initial() const;

    TPlotXWin* owner_;
    int item_;
    int line_ = 0;
    bool colourChosen_ = false;
};

}  // namespace marlith
