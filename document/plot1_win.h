#pragma once
// TPlot1Win: the plot-window layer on the table layer (TPlot01Win) on which every 2D, 3D,
// mapping and n-body window and the time and phase windows stand. It holds:
// - AddItem, the one way a new item joins the inventory (it checks for room itself), and the
//   add-item flow of the entry commands (AddAndEditItem: the entry dialog, then on OK the colour
//   counter, range, compilation, label and the item drawn alone onto the scene; on Cancel the
//   inventory as it was);
// - the modeless parameter dialogs of '@' (TPARAM), A..W (SPARAM) and all letters (PARAMS):
//   the all-letters dialog and the single-letter dialogs of A..W hide each other, '@' stays;
// - the settings dialog (TSettDlg, document/settings_dialog.h), created hidden at set-up and
//   placed beside the window the first time it is shown;
// - the commands of the Anim menu (600..624, 831), the inventory as text (762), show or hide
//   all points (820) or all item labels (821), erase the sketch (52), "Arreglos" (896) and the
//   enabler of "Ta&blas" (757);
// - twenty-one virtual operations that the 2D, 3D, mapping and n-body windows fill in.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/core/window_dialog_names.h"
#include "document/plot01_win.h"
#include "platform/dialog.h"
#include "resources/core/resources.h"

namespace marlith {

class TPlot1Win;
class TSettDlg;
class TSlideDlg;

// Slots of the parameter dialogs: 0 '@', 1..23 A..W, 24 all letters (25 and 26 stay empty).
constexpr int kParamDialogSlots = 27;
constexpr int kAllLettersDialog = 24;
// Characters of the settings dialog's resource name.
constexpr std::size_t kSettingsResourceLimit = 20;
// Flag on an item index given to DrawNewItem: draw the axes and box of a 3D window instead.
constexpr int kDrawAxesAndBoxFlag = 0x8000;

class TPlot1Win : public TPlot01Win {
public:
    TPlot1Win(TWindow* parent, const std::string& title, bool complexWindow = false);
    ~TPlot1Win() override;

    // ---- virtual operations introduced here, in slot order ----
    virtual void AddDerivative(int n) {}
    // One item onto `dc`; the key that stopped the drawing.
    virtual int DrawItem(TDC& dc, int n) { return 0; }
    virtual void EditItemBox(int n) {}
    virtual void OpenLevelDialog(int n) {}
    virtual void OpenIntersectionList(int n) {}
    virtual void EnterPolynomialEdit(int n) {}
    // Closes the tool dialogs whose item kinds are gone.
    virtual void CloseStaleDialogs(bool force) {}
    // False before an item dialog opens, true after it closed.
    virtual void SetItemEditing(bool finished) {}
    virtual void ItemEdited(int n, bool redraw) {}
    // The mapping domain window: count 0 makes items[0] the active mapping, -1 clears it, 1 or
    // more toggles the listed items.
    virtual void SelectMapItems(int count, const std::vector<int>& items) {}
    // Item n drawn onto the scene as it stands and shown, without redrawing the rest; with
    // kDrawAxesAndBoxFlag in n a 3D window draws its axes and box instead.
    virtual void DrawNewItem(int n);
    // After items were deleted: stale tool dialogs closed, lists refilled, the scene redrawn at
    // once and the usage map rebuilt.
    virtual void ItemsDeleted();
    // The scene redrawn now, not at some later paint, and shown.
    void RedrawSceneNow();
    // The document is modified and the scene redrawn at the next paint.
    virtual void RepaintPlot();
    virtual void EditEntry(int n) {}
    virtual void FitPolynomial(int n) {}
    // Every item label takes the opposite of the first one's shown flag.
    virtual void ToggleAllItemLabels();
    virtual void TrajectoriesChanged() {}
    // Swaps two items (the inventory operations); false when refused.
    virtual bool SwapItems(int a, int b);
    // The screen rectangle of the inventory dialog while it is attached; empty here.
    virtual TRect GetInventoryDialogRect() { return TRect(0, 0, 0, 0); }
    virtual void ShowSettingsDialog();
    virtual void RefitAfterChange() {}

    // ---- items ----
    // Appends an item of `type` at the last index + 1: the window's colour for the colour
    // counter (or its fixed colour), the default table steps and pen width, no name, outside
    // the item group, texts 0..4 from the non-empty texts, the first components of the range
    // from lower and upper. False, with message 4 "no hay espacio", when the inventory is full.
    bool AddItem(int type, Real lower, Real upper, const std::string& text0 = {}, const std::string& text1 = {},
                 const std::string& text2 = {}, const std::string& text3 = {}, const std::string& text4 = {});
    // The add-item flow of the entry commands: AddItem, then the item's entry dialog; on OK the
    // colour counter advances and the item is compiled, labelled, drawn and listed (its index is
    // returned); on Cancel, or without room, the inventory is as it was (-1).
    int AddAndEditItem(int type, Real lower, Real upper, const std::string& text0 = {}, const std::string& text1 = {},
                       const std::string& text2 = {}, const std::string& text3 = {}, const std::string& text4 = {});
    // The entry dialog of the new item n (the last one) of `type`, the inventory marked as being
    // edited meanwhile; on OK `onOk` (if any) runs, compiling the item with the trees the dialog
    // kept (RunEntryDialog); on any end but OK the item is freed and the inventory is as it was
    // before the item was added (false).
    bool RunNewItemDialog(int n, int type, const std::function<bool(std::int32_t)>& onOk = nullptr);

    // ---- parameter dialogs ----
    // Opens (creating it the first time) the dialog of letter index i: 0 '@', 1..23 A..W, 24 all
    // letters, showing the letter's value; see the hiding rules above.
    void OpenParamDialog(int i) override;
    // The dialog of slot i, or null when not yet created.
    TSlideDlg* ParamDialog(int i) const;

    // ---- the settings dialog ----
    // Reloads the settings dialog's values from the window (after a document was read).
    void RefreshSettings();
    // The first position of the settings dialog: beside the window on the right, else on the
    // left, below the inventory dialog when it is attached; screen pixels.
    TPoint PlaceSettingsDialog();
    TSettDlg* SettingsDialog() const { return settingsDialog_; }
    bool SettingsDialogUnplaced() const { return settingsUnplaced_; }

    // ---- the inventory as text ----
    // One line per listed item, a dash line, one line per user function; CR LF line ends. The
    // text window holds at most `limit` characters: the text is cut after the last whole line
    // that fits.
    std::string InventoryText(std::size_t limit);
    // "inventario [document]", the title of the inventory's windows.
    std::string InventoryTitle();

    // ---- commands ----
    void CmParamDialog(int id);
    void CmToggleEvaluateParameters();
    void CmInventoryText();
    void CmToggleAllPoints();
    void CmToggleAllItemLabels() { ToggleAllItemLabels(); }
    void CeEraseSketch(TCommandEnabler& ce);
    void CmSettings() { ShowSettingsDialog(); }
    void CeTables(TCommandEnabler& ce);

    // ---- overrides ----
    void SetupWindow() override;
    void Destroy() override;
    void HideAsClosed() override;
    void AdjustNumberFormat() override;

    // The settings dialog's resource name (each kind of window sets its own before set-up).
    WindowDialogNames dialogNames;

    DECLARE_RESPONSE_TABLE(TPlot1Win);

private:
    std::array<TSlideDlg*, kParamDialogSlots> paramDialogs_{};
    TSettDlg* settingsDialog_ = nullptr;
    bool settingsUnplaced_ = true;
};

}  // namespace marlith
