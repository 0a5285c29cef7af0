/*
 * Runs the dialog of one picture against references to the caller's rectangle, transparent flag
 * and anchor. SetupWindow fills the controls from them. CanClose reads the controls through
 * ReadControls into pending values, and CmOk copies those into the references only after they pass
 * the checks and something changed. The reading_ flag gates CanClose, so the copy, cut and delete
 * buttons close without any checks; it is set back whenever CloseWindow refuses.
 */
#include "canvas/meta_dialog.h"

#include "canvas/osb_winm.h"
#include "platform/screen.h"
#include "base/text_helpers.h"
#include "shell/messages.h"
#include "shell/core/messages.h"

namespace marlith {

namespace {
constexpr Real kCentimetresPerInch = 2.54L;
constexpr Real kSmallestSide = 0.1L;  // centimetres
}  // namespace

DEFINE_RESPONSE_TABLE(TMetaDlg, TDlg)
    EV_COMMAND(kPictureCopy, CmCopy),
    EV_COMMAND(kPictureCut, CmCut),
    EV_COMMAND(kPictureDelete, CmDelete),
END_RESPONSE_TABLE;

TMetaDlg::TMetaDlg(TOsbWinm& window, ViewBox2D& rect, std::uint8_t& transparent, std::int32_t& anchor)
    : TDlg(&window, "METADLG"), win_(window), rect_(rect), transparent_(transparent), anchor_(anchor) {}

void TMetaDlg::SetupWindow() {
    TDlg::SetupWindow();
    const Real d = ScreenDpi();
    // The size on the screen in centimetres, from the unclipped pixel extent of the rectangle.
    const Real w = (win_.WorldToPixelXRaw(rect_.xHigh) - win_.WorldToPixelXRaw(rect_.xLow)) * kCentimetresPerInch / d;
    // Pixel y grows downwards, so the low world edge has the larger pixel value and yLow comes
    // first.
    const Real h = (win_.WorldToPixelYRaw(rect_.yLow) - win_.WorldToPixelYRaw(rect_.yHigh)) * kCentimetresPerInch / d;
    SetItemText(kWidthField, FormatLongDouble(w, 5, 2));
    SetItemText(kHeightField, FormatLongDouble(h, 5, 2));
    SetCheck(kSizeBox, 0);
    SetCheck(kTransparentBox, transparent_ ? 1 : 0);
    // Without anchors on offer, the anchor box and list are hidden, and ReadControls ignores them.
    anchors_ = win_.PictureAnchorsOffered();
    if (anchors_) {
        SetCheck(kAnchorBox, anchor_ >= 0 ? 1 : 0);
        win_.FillPictureAnchorList(*this, kAnchorList, anchor_);
    } else {
        ShowItem(kAnchorList, false);
        ShowItem(kAnchorBox, false);
    }
}

bool TMetaDlg::ReadControls() {
    changed_ = false;
    newTransparent_ = GetCheck(kTransparentBox) ? 1 : 0;
    if (newTransparent_ != transparent_) changed_ = true;

    resize_ = GetCheck(kSizeBox) != 0;
    if (resize_) {
        Real w = 0, h = 0;
        // TextToNumber returns a positive code for bad text; any such code refuses the close.
        if (win_.TextToNumber(GetItemText(kWidthField), w) > 0) return false;
        if (win_.TextToNumber(GetItemText(kHeightField), h) > 0) return false;
        // Written negated so that a NaN fails too; a side under 0.1 cm is refused.
        if (!(w >= kSmallestSide) || !(h >= kSmallestSide)) return false;
        const Real d = ScreenDpi();
        // Converts centimetres back to world units: 5.08 cm / 2.54 × 96 dpi gives 192 pixels,
        // times units per pixel. The left and top edges stay fixed; only the right and bottom
        // edges move.
        newRight_ = rect_.xLow + w / kCentimetresPerInch * d * win_.view.unitsPerPixelX;
        newBottom_ = rect_.yHigh - h / kCentimetresPerInch * d * win_.view.unitsPerPixelY;
        // A size that would push the picture past the right or bottom corner of the view is
        // refused.
        if (newRight_ > win_.view.corners.xHigh || newBottom_ < win_.view.corners.yLow) return false;
        changed_ = true;
    }

    newAnchor_ = -1;
    const bool ticked = anchors_ && GetCheck(kAnchorBox) != 0;
    if (ticked) {
        const int count = GetCount(kAnchorList);
        // A list with a single entry is used even when nothing in it is selected.
        const int entry = count == 1 ? 0 : GetSelIndex(kAnchorList);
        if (entry >= 0 && entry < count) newAnchor_ = win_.AnchorOfListEntry(entry);
    }
    // A ticked anchor counts as a change even when it equals the old one, and so does unticking an
    // existing anchor.
    if (ticked || anchor_ >= 0) changed_ = true;
    return true;
}

bool TMetaDlg::CanClose() {
    // After CmOk or a button close has cleared reading_, the close goes ahead without reading the
    // controls.
    if (!reading_) return true;
    if (ReadControls()) return true;
    ShowError(this, kInconsistentData);
    return false;
}

void TMetaDlg::CmOk() {
    if (!CanClose()) return;
    // Cleared so the CanClose that CloseWindow triggers does not read and check the controls a
    // second time.
    reading_ = false;
    if (!changed_) {
        // With nothing changed, the references are left as they were.
        CloseWindow(IDCANCEL);
        return;
    }
    transparent_ = newTransparent_;
    if (resize_) {
        rect_.xHigh = newRight_;
        rect_.yLow = newBottom_;
    }
    anchor_ = newAnchor_;
    // If the close is refused, reading is switched back on so the next OK checks the controls
    // again.
    if (!CloseWindow(IDOK)) reading_ = true;
}

void TMetaDlg::CloseWithoutReading(int result) {
    reading_ = false;
    if (!CloseWindow(result)) reading_ = true;
}

}  // namespace marlith
