#pragma once
// The random-dot stereogram window of a 3D window ("estereograma"): the explicit (z = f(x, y))
// and cylindrical (z = f(r, t)) surfaces the user flagged in the stereogram dialog, drawn as rows
// of random dots, each repeated to the right at a distance that is shorter where the surface is
// high, with two guide marks one strip apart at the bottom. Every drawing of a stale scene makes
// fresh dots from the window's generator; S stops after the current row and leaves the partial
// picture with its guide marks.
//
// The window owns no items: at every layout and every dot it reaches the 3D window's items
// through its owner, so an item added or an inventory grown after the window was made is simply
// there. It evaluates them with its own parameters (its animation commands change them). Its
// settings file is "rds.ini"; PiCTeX is not offered; "Cerrar" only hides it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "plot3d/core/stereogram_run.h"
#include "plot3d/plot3_win.h"

namespace marlith {

class TRDSWin : public TPlotQWin {
public:
    // `readSettings` reads "rds.ini".
    TRDSWin(TPlotRWin& owner, const std::string& title, bool readSettings);
    // The 3D window deletes the window without closing it: "rds.ini" is written here.
    ~TRDSWin() override;

    void SetupWindow() override;
    bool CanClose() override { return true; }
    bool CloseWindow(int result = 0) override;
    bool CanExportPictex() override { return false; }
    void SetTitle(bool saving, const char* suffix = nullptr) override;
    TInventoryDlgBase* CreateInventoryDialog() override { return nullptr; }

    // The settings copied from the 3D window, the scene box of the flagged surfaces, the view
    // and the layout of the coming drawing.
    void Layout();
    // The x of the next dot of a chain of surface n from (x, y): the height at the halfway point
    // (the box top where it has none), held to the surface's box.
    Real DotShift(int n, Real x, Real y);
    // The dots of surface n; the last key polled (83 when S stopped it).
    int DrawItemDots(DrawingSurface& s, int n);
    // One dot at the left of world x on pixel row `row`; false when it lies outside the picture.
    bool PlotDot(DrawingSurface& s, int row, Real x, TColor colour);
    int DrawScene(TDC& dc) override;
    // The caption while printing: "title q% cumplido", the window's name at the end.
    void ShowProgress(const std::string& title, int i, int n);
    void CmWindowHelp();

private:
    // The 3D window whose surfaces it shows.
    TPlotRWin& Owner;

public:
    // The last drawing's layout, dots and stop, and the generator of the dots.
    StereogramRun run;

    DECLARE_RESPONSE_TABLE(TRDSWin);

private:
    bool FlaggedSurface(int n) const;
    // The dots' colour, side and origin for the coming dots (the surface's state saved).
    void BeginDots(DrawingSurface& s, std::int16_t colourIndex);
    // A dot of the side BeginDots chose with its left at drawing-area pixel `left`. One-pixel
    // dots are gathered along their row and drawn by FlushDots (the row done, a poll, the end).
    void DrawDot(DrawingSurface& s, int row, int left);
    void FlushDots(DrawingSurface& s);
    // The shift of surface n along the row at world y, its item, program, kind and box read once
    // a row: RowShift(x) is DotShift(n, x, y) for the row BeginRowShift(n, y) began.
    void BeginRowShift(int n, Real y);
    Real RowShift(Real x);
    struct RowOfShifts {
        Real y = 0, zLow = 0, zHigh = 0;
        bool defined = false, cylindrical = false, ySet = false;
    } shiftRow_;
    int dotSide_ = 1;
    int dotOriginX_ = 0;
    marlith::DrawingArea dotArea_{};  // the drawing area of the dots being drawn
    int dotRow_ = -1;                 // the pixel row of dotWorldY_ (-1: none yet)
    Real dotWorldY_ = 0;
    std::vector<Vec2> rowPoints_;     // one-pixel dots gathered on row dotRow_
    std::vector<TPoint> rowPixels_;
    EvalProgram program_;
    int programItem_ = -1;
    int progressLast_ = -1;
    std::string progressTitle_;
    std::int16_t colourIndex_ = 0;
};

// The 3D window's side: command 783 (the dialog and the window made on first use, shown again
// later; the 3D window's parameter usage copied), ShowStereogram and HideStereogram.
void OpenStereogramOf(TPlotRWin& owner, class TRDSDlg*& dialog, TRDSWin*& window);
void ShowStereogramOf(TRDSWin* window);
void HideStereogramOf(TRDSWin* window);

}  // namespace marlith
