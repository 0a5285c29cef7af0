#pragma once
// The colour window of a plot window: a small palette window in which the user picks one of the
// 61 palette colours for whatever the plot window asks (an element colour, the colour of an item,
// of a shading, of a text), and edits the red, green and blue values of palette entries 2..60 in
// its modeless RGB dialog. The chosen index goes straight into the caller's colour field and the
// plot window hears of it through ColourChosen with the caller's change code.
//
// The window only ever reaches its owner and the edited field through checked links: when the
// owner window or the field is gone, picking and applying change nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "shell/dialogs/generic_dialogs.h"
#include "shell/osb_win.h"
#include "shell/pre_win.h"

namespace marlith {

class TColWin;

// Controls and buttons of the RGB dialog.
enum : int {
    kRgbRedEdit = 211,
    kRgbGreenEdit = 212,
    kRgbBlueEdit = 213,
    kRgbApply = 91,
    kRgbClose = 2,
};

// Most characters an RGB edit takes.
constexpr int kRgbEditChars = 29;

// The modeless "RGB valores" dialog of a colour window: the red, green and blue values of the
// palette entry that the window's target names. "aplicar" and Enter apply without closing;
// "cerrar" and Esc hide it.
class TEditRGBDlg : public TDlg {
public:
    explicit TEditRGBDlg(TColWin& colourWindow);

    void SetupWindow() override;
    // Writes the entry's red, green and blue into the three edits.
    void ShowValues();
    // Reads the edits: message 17 for a value outside 0..255 (message 1 for one that is no
    // number), and nothing changes; otherwise the entry takes the colour and the owner hears of
    // it. Returns whether the colour was applied.
    bool Apply();

    void CmApply();
    void CmOk() override;
    void CmCancel() override;
    void CmHide();

    DECLARE_RESPONSE_TABLE(TEditRGBDlg);

private:
    TColWin& colourWindow_;
};

class TColWin : public TPreWin {
public:
    TColWin(TOsbWin* owner, const std::string& title);
    ~TColWin() override;

    void SetupWindow() override;
    void Destroy() override;
    void HideAsClosed() override;
    // The close box hides the window like "&Cerrar"; it lives as long as its plot window.
    bool CloseWindow(int result = 0) override;
    void Paint(TDC& dc, bool erase, const TRect& rect) override;
    void EvLButtonDown(unsigned keys, TPoint p) override;
    void EvRButtonDown(unsigned keys, TPoint p) override;
    // Passes the edited entry of the target index to the owner's palette and tells the owner.
    void PaletteEntryChanged() override;

    // What the plot window's ShowColourWindow does: the new target, change code and title, the
    // owner's palette, then the window on the screen with a fresh picture.
    void ShowFor(int titleId, const TColourTarget& target, int changeCode, const std::string& titleText);
    // Copies the owner's 61 colours and shows the target's entry in the RGB dialog.
    void CopyOwnerPalette();
    // Draws the picture (background, palette cells, background cell, current colour).
    void DrawPicture(TDC& dc);

    // The palette index under a point of the drawing area, or -1 (outside the cells).
    int IndexAt(TPoint p) const;
    // The target's index, or -1 when there is no target or it is gone.
    int TargetIndex() const;
    // Sets the target to `index` and tells the owner; false when the target is gone.
    bool Pick(int index);
    // The RGB dialog for the target's entry (entries 2..60 only).
    void ShowRgbDialog();

    // Whether the window may still reach its owner.
    TOsbWin* Owner() const;
    TEditRGBDlg* RgbDialog() const { return rgb_; }
    std::int32_t CellWidth() const { return cellWidth_; }
    std::int32_t CellHeight() const { return cellHeight_; }
    std::int32_t ChangeCode() const { return changeCode_; }
    // The caption the window shows: the title string, or the title text when the id is negative.
    std::string CurrentCaption() const;

private:
    void MeasureCells();

    TOsbWin* owner_;
    std::weak_ptr<const void> ownerAlive_;
    std::int32_t changeCode_ = 0;
    std::int32_t cellWidth_ = 1;
    std::int32_t cellHeight_ = 1;
    std::int32_t titleId_ = 84;
    std::string titleText_;
    TColourTarget target_;
    TEditRGBDlg* rgb_ = nullptr;
};

// Whether two colours have the same red, green and blue.
bool SameColour(TColor a, TColor b);

}  // namespace marlith
