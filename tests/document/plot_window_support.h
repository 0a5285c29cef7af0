#pragma once
// A plot window for the tests of the plot-document layer: a TPlotWin that draws its scene as a
// white area with a grey frame and its overlays as the sketch, starts a sketch stroke on a button
// press, counts the calls of its hooks, and keeps its document as the sketch section alone.

#include <string>

#include "document/plot_win.h"
#include "platform/gdi/dc.h"

namespace marlith::test {

class TSketchPlotWin : public TPlotWin {
public:
    explicit TSketchPlotWin(const std::string& title = "sinnombre1.kx2", int dimension = 2)
        : TPlotWin(nullptr, title) {
        viewState.Dimension = dimension;
        // As a graph window sets them: a white background and dark blue strokes.
        elementColours.index[0] = 1;
        elementColours.index[kSketchColourElement] = 17;
        SetDocumentName(title);
        SetAutoDelete(false);
    }

    void EvLButtonDown(unsigned keys, TPoint p) override {
        if (eraseMode)
            EraseSketchAt(p);
        else
            RecordSketchStroke(p);
    }
    void Paint(TDC& dc, bool erase, const TRect& rect) override {
        if (DrawingAreaChanged()) RecomputeView();
        RefreshFromBitmap(dc);
    }
    int DrawScene(TDC& dc) override {
        ++scenes;
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        return 0;
    }
    int DrawOverlays(TDC& dc) override {
        ++overlays;
        TSurfacePass pass(*this, dc);
        DrawSketch(pass);
        return 0;
    }
    void SketchPointAdded(const SketchRecord& r) override { added.push_back(r); }
    void SketchErased() override { ++erased; }
    int ReadFile() override {
        if (BeginDocumentRead() == 0) return 11;
        return ReadSketch() ? 0 : 11;
    }
    bool WriteFile() override { return BeginDocumentWrite(DocumentName(), 0) && WriteSketch(); }

    bool eraseMode = false;
    int scenes = 0;
    int overlays = 0;
    int erased = 0;
    SketchList added;
};

}  // namespace marlith::test
