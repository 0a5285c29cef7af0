// The 2D scene: shadings and regions, axes and grid, the reference points of transformed items,
// the line under the web diagrams, then every item (points last) through the item dispatch.

#include <algorithm>

#include "analysis/shading.h"
#include "document/core/derived_items.h"
#include "formula/core/params.h"
#include "platform/key_poll.h"
#include "plot2d/item_drawers.h"
#include "plot2d/calculus_dialogs.h"
#include "plot2d/plane_pass.h"
#include "plot2d/plot_layers_2d.h"
#include "plot2d/scene_samples.h"
#include "plot2d/scene_items.h"
#include "shell/core/messages.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Derivations of the transformed items whose reference points the scene keeps: reflection in a
// line, the two rotations, translation.
bool IsTransformDerivation(int kind) { return kind == 104 || kind == 105 || kind == 106 || kind == 110; }

bool AnyWebDiagram(const TPlotWin& w) {
    for (int n = 0; n <= w.LastIndex(); ++n)
        if (w.Item(n).Type == kItemExplicit && w.Item(n).Opt60) return true;
    return false;
}

}  // namespace

int TPlotCWin::DrawScene(TDC& dc) {
    if (LastIndex() < 0) {
        TSurfacePass pass(*this, dc);
        DrawAxesAndGrid(pass);
        return 0;
    }
    // Keys pressed while the scene draws reach the window's queue; an accelerator among them
    // stops the scene and its command waits until the scene has returned.
    if (!windowKind.IsRangeWindow && IsCreated()) SetFocus();
    TLongLoopScope scope;
    SceneDrawingScope drawing(*this);
    if (!animation.Animating) ShowStatusInTitle(*this, kStatusPressS);
    bool stopped = false;
    {
        TSurfacePass pass(*this, dc);
        stopped = DrawShadings(*this, pass) == marlith::kStopKey;
        DrawAxesAndGrid(pass);
    }
    UpdateTransformMarkers();
    if (AnyWebDiagram(*this))
        if (SceneStepDrawer diagonal = Plot2DWebDiagonalDrawer()) {
            TPlanePass pass(*this, dc);
            diagonal(*this, pass);
        }
    // S in the shadings or the regions ends the drawing: the axes are drawn, no item is.
    int key = stopped ? marlith::kStopKey : 0;
    if (!stopped) {
        SceneSamplingScope sampling(*this);
        key = DrawSceneItems(*this, [&](int n) { return DrawItem(dc, n); });
    }
    if (!animation.Animating) SetTitle(false);
    return key;
}

int TPlotCWin::DrawOverlays(TDC& dc) {
    TSurfacePass pass(*this, dc);
    DrawTickLabels(pass);
    DrawLabels(pass, textLabels, true, false, 0, -1);
    const int key = DrawEvaluatedLabels(pass);
    // The equation labels are boxed on the background when the settings ask for it.
    DrawLabels(pass, equationLabels, windowOptions.Display.labelOption == 0, false, 0, -1);
    DrawPictures(pass);
    DrawSketch(pass);
    DrawToolOverlays(pass);
    return key;
}

int TPlotCWin::DrawItem(TDC& dc, int n) {
    if (n < 0 || n > LastIndex()) return 0;
    const int type = Item(n).Type;
    if (type == kItemSeries) return DrawItemFramed(*this, n, [&] { return DrawSeries(dc, n); });
    if (const ItemDrawer drawer = Plot2DItemDrawer(type))
        return DrawItemFramed(*this, n, [&] {
            TPlanePass pass(*this, dc);
            if (sceneStepLevel_ > 0) pass.SetStepLevel(sceneStepLevel_);
            return drawer(*this, pass, n);
        });
    return DrawItemFramed(*this, n, [] { return 0; });
}

TPlotCWin::SceneSamplingScope::SceneSamplingScope(TPlotCWin& w) : w_(w), before_(w.sceneStepLevel_) {
    w_.sceneStepLevel_ = SceneStepLevel(w_, w_.windowKind.IsRangeWindow);
}

void TPlotCWin::UpdateTransformMarkers() {
    static const std::array<Vec2, 3> kUnitPoints{Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)};
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& item = Item(n);
        if (!IsTransformDerivation(item.Derivation)) continue;
        const int parent = item.Parent;
        const bool chained = parent >= 0 && parent < n && IsTransformDerivation(Item(parent).Derivation);
        // The item's axes marker draws these points (plot2d/intrinsic_marker.h).
        const std::array<Vec2, 3> source = chained ? Item(parent).ReferencePoints : kUnitPoints;
        const std::array<ExprNode*, 2> trees = TransformImageTrees(n);
        std::array<Vec2, 3>& images = item.ReferencePoints;
        for (std::size_t k = 0; k < 3; ++k) {
            engine.SetParam(ParamIndexX, source[k].x);
            engine.SetParam(ParamIndexY, source[k].y);
            if (trees[0] && Evaluate(trees[0])) images[k].x = trees[0]->value.re;
            if (trees[1] && Evaluate(trees[1])) images[k].y = trees[1]->value.re;
        }
    }
}

}  // namespace marlith
