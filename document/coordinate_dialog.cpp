/*
 * Shows a point's two coordinates in fields 211 and 212, using the window's number of decimals.
 * CanClose parses both fields with the window's own converter, optionally requires the point to be
 * in view, and writes the caller's point only when every check passes. The delete button closes
 * the dialog with kCoordinateDelete and skips that validation.
 */
#include "document/coordinate_dialog.h"

#include "base/text_helpers.h"
#include "document/plot_win.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {
constexpr int kDeleteButton = 52;
constexpr int kCaptionString = 121;  // "coordenadas"
}  // namespace

DEFINE_RESPONSE_TABLE(TEditCoorDlg, TDlg)
    EV_COMMAND(kDeleteButton, CmDelete),
END_RESPONSE_TABLE;

TEditCoorDlg::TEditCoorDlg(TPlotWin* window, const std::string& resourceName, Vec2* point, bool canDelete,
                           bool mustBeInView)
    : TDlg(window, resourceName), window_(window), point_(point), canDelete_(canDelete), mustBeInView_(mustBeInView) {}

void TEditCoorDlg::SetupWindow() {
    TDlg::SetupWindow();
    const int d = window_->numberFormat.decimals;
    SetItemText(211, FormatLongDouble(point_->x, d + 2, d));
    SetItemText(212, FormatLongDouble(point_->y, d + 2, d));
    ShowItem(kDeleteButton, canDelete_);
    SetCaption(res::LoadString(kCaptionString));
}

bool TEditCoorDlg::CanClose() {
    if (deleting_) return true;
    Vec2 p;
    // The second field is parsed only if the first succeeded, so the error shown is the first
    // field's.
    int code = window_->TextToNumber(GetItemText(211), p.x);
    if (code == 0) code = window_->TextToNumber(GetItemText(212), p.y);
    // A point that parses but is outside the view is refused with code 17, shown like a parse
    // error.
    if (code == 0 && mustBeInView_ && !window_->IsInView(p)) code = 17;
    if (code != 0) {
        ShowError(this, code);
        return false;
    }
    *point_ = p;
    return true;
}

// deleting_ is set only for the CloseWindow call, so CanClose accepts without parsing fields that
// may hold invalid text.
void TEditCoorDlg::CmDelete() {
    if (!canDelete_) return;
    deleting_ = true;
    CloseWindow(kCoordinateDelete);
    deleting_ = false;
}

// The coordinate dialog's command, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
// Compilation fails if the delete button's number collides with another dialog command.
static_assert(Distinct(kDialog, Ids(kDeleteButton)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
