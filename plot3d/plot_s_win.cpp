// The dependent 3D window and the main 3D window's command that opens it.

#include "base/text_helpers.h"
#include "plot3d/plot_s_win.h"

#include "canvas/core/world_view.h"
#include "platform/menu.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

constexpr int kDependentNameString = 272;
constexpr int kCloseMenuString = 700;
// "&Cerrar" goes after "&Misc"; "A&nim" is the seventh top-level menu.
constexpr int kCloseMenuPosition = 8;
constexpr int kAnimationMenuPosition = 6;
constexpr Real kSetupZoomFactor = 1.4L;
constexpr std::int16_t kFirstStartMouseMode = 123;
constexpr std::int16_t kLastStartMouseMode = 125;

}  // namespace

std::string DependentWindowName3D() { return res::LoadString(kDependentNameString) + ".kx3"; }

TPlotSWin::TPlotSWin(TWindow* parent, const std::string& title) : TPlotRWin(parent, title), title_(title) {}

void TPlotSWin::SetupWindow() {
    TPlotRWin::SetupWindow();
    TMenu& menu = GetMenu();
    if (!menu.HasItem(kCmHideAsClosed))
        menu.InsertItem({}, kCloseMenuPosition, kCmHideAsClosed, res::LoadString(kCloseMenuString));
    if (ParameterLinked) menu.RemoveItemAt({}, kAnimationMenuPosition);
    ClearDocument();
    UnpackSettings();
    if (mouseMode < kFirstStartMouseMode || mouseMode > kLastStartMouseMode) mouseMode = kFirstStartMouseMode;
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
    RecomputeView();
    UpdateMarkLength();
    BringToTop();
    ComputeSceneBox();
    FitWindowToBox();
    // One step out, so that the box does not touch the window's edges.
    const Real factor = view.zoomFactor;
    view.zoomFactor = kSetupZoomFactor;
    ZoomByFactor(true);
    view.zoomFactor = factor;
    SetModified(false);
    UpdateMenuChecks(false);
}

void TPlotSWin::HideAsClosed() {
    CloseStaleDialogs(true);
    NewDocument();
    SetDocumentName(title_);
    SetModified(false);
    TPlotRWin::HideAsClosed();
}

bool TPlotSWin::CloseWindow(int) {
    if (IsCreated()) CloseDocument();
    return false;
}

// ---- the main 3D window ----

DEFINE_RESPONSE_TABLE(TPlot3Win, TPlotRWin)
    EV_COMMAND(kCmDependent3DWindow, CmDependentWindow),
END_RESPONSE_TABLE;

void TPlot3Win::CmDependentWindow() {
    if (!DependentWindow) {
        auto* w = new TPlotSWin(this, DependentWindowName3D());
        w->ParameterLinked = 1;
        // A document window like those the frame opens: it has its notebook.
        w->hasNotebook = true;
        w->loadSettings = !defaultValues;
        w->saveSettings = false;
        w->SetDocumentName("");
        DependentWindow = w;
        w->Create();
        w->engine.Params.values = engine.Params.values;
        w->programVersion = programVersion;
        w->SetDocumentName(DependentWindowName3D());
        w->SetTitle(false);
        w->Show(TShowCmd::Show);
        return;
    }
    if (!DependentWindow->IsVisible()) {
        DependentWindow->Show(TShowCmd::Show);
        DependentWindow->ClearClosed();
    }
    DependentWindow->BringToTop();
}

void TPlot3Win::ParameterChanged(int letter) {
    TPlotRWin::ParameterChanged(letter);
    TPlotSWin* d = DependentWindow;
    if (!d || !d->IsCreated() || letter < 0 || letter >= ParamCount) return;
    if (d->IsIconic()) d->Show(TShowCmd::Restore);
    d->engine.Params.values[std::size_t(letter)] = engine.Params.values[std::size_t(letter)];
    d->ParameterChanged(letter);
}

void TPlot3Win::Destroy() {
    // The dependent window is a child of this one and goes with it.
    DependentWindow = nullptr;
    TPlotRWin::Destroy();
}

}  // namespace marlith
