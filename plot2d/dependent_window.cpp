/*
 * A TPlotEWin opens a TPlotDWin child with its own document, copies the owner's parameter values
 * into it, and copies each later parameter change into it too. The child is not auto-deleted: its
 * CloseWindow closes the document and returns false, and only the owner's Destroy destroys it,
 * deletes it and clears the pointer. SetupWindow runs AdjustMenu, and so does MenuRestored after
 * the menu is replaced; AdjustMenu adds the close command and, for a dependent window, drops the
 * seventh popup.
 */
#include "base/text_helpers.h"
#include "plot2d/dependent_window.h"

#include "platform/caption_frame.h"
#include "plot2d/plot2_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kDependentNameString = 272;  // "animlink.kx2"
constexpr int kCloseString = 700;          // "&Cerrar"
// Places in the menu bar: "&Cerrar" after the eight popups, "A&nim" the seventh popup.
constexpr int kClosePosition = 8;
constexpr int kAnimPosition = 6;

}  // namespace

std::string DependentWindowName2D() { return FileNamePart(res::LoadString(kDependentNameString), true) + ".kx2"; }

// ---- TPlotDWin ----

TPlotDWin::TPlotDWin(TWindow* owner, const std::string& documentName) : TPlotCWin(owner, documentName) {
    // Without auto-delete the object outlives its window's closing; TPlotEWin::Destroy deletes it.
    SetAutoDelete(false);
    // It is put away by its own "&Cerrar" only: no close box, no system menu.
    UseCaptionOnlyFrame(*this);
}

void TPlotDWin::SetupWindow() {
    TPlotCWin::SetupWindow();
    AdjustMenu();
    FileData().fileName = DocumentName();
    ClearDocument();
    UnpackSettings();
    mouseMode = StartMouseMode2D(mouseMode);
    // The placement comes from the settings unpacked just above, so this must follow
    // UnpackSettings.
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, false);
    // The settings may have asked for a view given by its corners.
    FitNewView();
    RecomputeView();
    UpdateMenuChecks(false);
}

void TPlotDWin::AdjustMenu() {
    TMenu& menu = GetMenu();
    // The count check keeps ItemIdAt within a shorter bar, and a bar whose ninth slot already
    // holds the close command is left as it is.
    if (menu.ItemCount() > kClosePosition && menu.ItemIdAt({}, kClosePosition) == kCmHideAsClosed) return;
    menu.InsertItem({}, kClosePosition, kCmHideAsClosed, res::LoadString(kCloseString));
    // CmDependentWindow sets IsDependent before Create, so it already holds 1 when setup reaches
    // here.
    if (IsDependent) menu.RemoveItemAt({}, kAnimPosition);
}

void TPlotDWin::MenuRestored() { AdjustMenu(); }

void TPlotDWin::HideAsClosed() {
    CloseStaleDialogs(true);
    NewDocument();
    TPlotCWin::HideAsClosed();
}

// Returning false keeps the window alive, so the owner can show it again.
bool TPlotDWin::CloseWindow(int) {
    if (IsCreated()) CloseDocument();
    return false;
}

// ---- TPlotEWin ----

DEFINE_RESPONSE_TABLE(TPlotEWin, TPlotCWin)
    EV_COMMAND(kCmDependent2D, CmDependentWindow),
END_RESPONSE_TABLE;

void TPlotEWin::CmDependentWindow() {
    if (!DependentWindow) {
        auto* d = new TPlotDWin(this, DependentWindowName2D());
        DependentWindow = d;
        d->openLastFile = false;
        d->IsDependent = 1;
        d->hasNotebook = true;
        d->loadSettings = !defaultValues;
        d->defaultValues = defaultValues;
        d->Create();
        d->engine.Params.values = engine.Params.values;
        d->programVersion = programVersion;
        d->Show(TShowCmd::Show);
        return;
    }
    auto* d = static_cast<TPlotDWin*>(DependentWindow);
    // A later command only shows the existing window again if it is hidden or marked closed, and
    // then clears that mark.
    if (!d->IsVisible() || d->IsClosed()) {
        d->Show(TShowCmd::Show);
        d->ClearClosed();
    }
}

void TPlotEWin::ParameterChanged(int letter) {
    TPlotCWin::ParameterChanged(letter);
    auto* d = static_cast<TPlotDWin*>(DependentWindow);
    if (!d || letter < 0 || letter >= ParamCount) return;
    if (d->IsCreated() && d->IsIconic()) d->Show(TShowCmd::Restore);
    d->engine.Params.values[std::size_t(letter)] = engine.Params.values[std::size_t(letter)];
    d->ParameterChanged(letter);
}

void TPlotEWin::Destroy() {
    if (DependentWindow) {
        if (DependentWindow->IsCreated()) DependentWindow->Destroy();
        delete DependentWindow;
        DependentWindow = nullptr;
    }
    TPlotCWin::Destroy();
}

}  // namespace marlith
