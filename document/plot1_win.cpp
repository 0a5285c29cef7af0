// Plot-window layer 1: adding items, the parameter dialogs, the settings dialog, drawing one new
// item, the aftermath of deletions and the commands of the layer.

#include "document/plot1_win.h"

#include <algorithm>

#include "base/codepage.h"
#include "document/core/entry_fields.h"
#include "document/derived_ops.h"
#include "document/entry_dialog.h"
#include "document/param_dialogs.h"
#include "document/settings_dialog.h"
#include "document/table_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/screen.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/text_win.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the display copy and the scene.
constexpr int kDisplay = 0;
constexpr int kScene = 1;

// The point items of the plane and of space.
constexpr int kPlanePoint = 209;
constexpr int kSpacePoint = 309;

// The settings dialog's first place: this far from the window, or at this coordinate when it
// does not fit on the screen.
constexpr int kSettingsGap = 10;
constexpr int kSettingsFallback = 50;

// The inventory text: "inventario" (cut at its first blank) names the text window.
constexpr int kInventoryTitleString = 165;
// The rule line that separates the listed items from the user functions in the inventory text.
constexpr const char* kInventoryRule = "-------------------------";
// The length limit passed to DescribeItem for each item's line of the inventory text.
constexpr int kInventoryLineLimit = 1999;

// Arity 1 gives "(X) = " and arity 2 gives "(X,Y) = ". Any other arity, zero or negative included,
// gets the three-argument form.
std::string FunctionArguments(int arity) {
    switch (arity) {
        case 1: return "(X) = ";
        case 2: return "(X,Y) = ";
        default: return "(X,Y,Z) = ";
    }
}

}  // namespace

// ---- the window ----

DEFINE_RESPONSE_TABLE(TPlot1Win, TPlot01Win)
    EV_COMMAND_AND_ID(kCmParamAt, CmParamDialog), EV_COMMAND_AND_ID(kCmParamAt + 1, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 2, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 3, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 4, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 5, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 6, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 7, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 8, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 9, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 10, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 11, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 12, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 13, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 14, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 15, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 16, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 17, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 18, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 19, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 20, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 21, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAt + 22, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamLast, CmParamDialog),
    EV_COMMAND_AND_ID(kCmParamAllLetters, CmParamDialog),
    EV_COMMAND(kCmEvaluateParameters, CmToggleEvaluateParameters),
    EV_COMMAND(kCmInventoryText, CmInventoryText),
    EV_COMMAND(kCmToggleAllPoints, CmToggleAllPoints),
    EV_COMMAND(kCmToggleAllItemLabels, CmToggleAllItemLabels),
    EV_COMMAND(kCmEraseSketch, EraseSketch),
    EV_COMMAND_ENABLE(kCmEraseSketch, CeEraseSketch),
    EV_COMMAND(kCmSettings, CmSettings),
    EV_COMMAND_ENABLE(kCmTables, CeTables),
END_RESPONSE_TABLE;

TPlot1Win::TPlot1Win(TWindow* parent, const std::string& title, bool complexWindow)
    : TPlot01Win(parent, title, complexWindow) {}

TPlot1Win::~TPlot1Win() = default;

// Qualified with the namespace so that the call goes to the free SwapItems with this window, not
// back to this member.
bool TPlot1Win::SwapItems(int a, int b) { return marlith::SwapItems(*this, a, b); }

// ---- items ----

bool TPlot1Win::AddItem(int type, Real lower, Real upper, const std::string& text0, const std::string& text1,
                        const std::string& text2, const std::string& text3, const std::string& text4) {
    // Every caller should have made sure of room; a full inventory is still never written past.
    if (!HasInventoryRoom(true)) return false;
    Inventory& inv = Items();
    // LastIndex is raised before the item is filled, so the new item already counts as the last
    // one on every path below.
    const int n = ++inv.LastIndex;
    // A non-negative fixed colour wins. Otherwise the counter cycles through ten default colours:
    // a counter of 13 gives default colour 3. The counter is not raised here.
    const std::int16_t colour =
        newItems.FixedItemColour >= 0 ? newItems.FixedItemColour : DefaultItemColour(newItems.ColourCounter % 10);
    PlotItem& item = Item(n);
    InitPlotItem(item, type, colour, windowOptions.DefaultTableSteps);
    const std::string* texts[] = {&text0, &text1, &text2, &text3, &text4};
    // Empty texts keep what InitPlotItem set; the others are cut to kItemTextLimit characters.
    for (std::size_t k = 0; k < 5; ++k)
        if (!texts[k]->empty()) item.Texts[k] = texts[k]->substr(0, kItemTextLimit);
    // Only the real parts of the range bounds are set.
    item.RangeFrom.re = lower;
    item.RangeTo.re = upper;
    // A new item starts unnamed and in group 0.
    inv.SetItemName(n, "");
    inv.ItemGroup[std::size_t(n)] = 0;
    item.Pen.Width = newItems.DefaultPenWidth;
    return true;
}

int TPlot1Win::AddAndEditItem(int type, Real lower, Real upper, const std::string& text0, const std::string& text1,
                              const std::string& text2, const std::string& text3, const std::string& text4) {
    // AddItem refuses only when the inventory has no room; nothing is added then.
    if (!AddItem(type, lower, upper, text0, text1, text2, text3, text4)) return -1;
    const int n = LastIndex();
    // Runs only on OK. The colour counter advances, so the next item takes the next default
    // colour, and the item's range is saved before it is compiled. A cancelled dialog drops the
    // item (dropOnCancel), so the counter stays.
    const bool kept = RunNewItemDialog(n, type, [this, n](std::int32_t) {
        ++newItems.ColourCounter;
        SaveItemRange(n);
        CompileItem(n);
        return true;
    });
    if (!kept) return -1;
    // Only a kept item gets a label, is drawn and is listed; InventoryChanged(true) selects it as
    // the newest item.
    AddItemLabel();
    DrawNewItem(n);
    InventoryChanged(true);
    if (IsCreated()) SetFocus();
    return n;
}

bool TPlot1Win::RunNewItemDialog(int n, int type, const std::function<bool(std::int32_t)>& onOk) {
    EntryDialogRun run;
    run.item = n;
    // Polynomial items open the polynomial entry dialog whatever type was passed.
    run.dialogType = IsPolynomialItem(n) ? kItemPolynomial : type;
    run.dropOnCancel = true;
    run.clearNameOnCancel = true;
    run.onOk = onOk;
    return RunEntryDialog(*this, run);
}

// Draws only item n onto the existing scene layer and copies the scene into the display layer,
// rather than redrawing every item.
void TPlot1Win::DrawNewItem(int n) {
    const TMemoryBitmap* scene = Layer(kScene);
    const TMemoryBitmap* display = Layer(kDisplay);
    // A missing layer, an invalid scene or a layer whose size differs from the plot area (after a
    // resize, say) falls back to a full repaint.
    if (!scene || !display || !LayerValid(kScene) || scene->Width() != areaWidth || scene->Height() != areaHeight ||
        display->Width() != areaWidth || display->Height() != areaHeight) {
        // No scene to draw on yet: the next paint draws everything, the new item included.
        RepaintPlot();
        return;
    }
    if (IsCreated()) SetFocus();
    ShowStatusInTitle(*this, kStatusPressS);
    const TRect area(0, 0, areaWidth, areaHeight);
    DrawingStopScope stopScope(*this);
    {
        TDC sceneDc(*Layer(kScene));
        sceneDc.SetBkColor(ElementColour(0));
        // When n carries kDrawAxesAndBoxFlag, the axes and box are drawn instead of an item, and
        // only in a 3D view. In 2D nothing reaches the scene in that case.
        if ((n & kDrawAxesAndBoxFlag) == 0)
            DrawItem(sceneDc, n);
        else if (viewState.Dimension == 3) {
            TSurfacePass pass(*this, sceneDc);
            DrawAxesAndBox(pass);
        }
    }
    {
        // The display copy is the scene plus the overlays. Marking it valid lets the coming paint
        // copy it instead of rebuilding it.
        TDC displayDc(*Layer(kDisplay));
        displayDc.DrawBitmap(area, *Layer(kScene), area);
        DrawOverlays(displayDc);
        layerValid[kDisplay] = true;
    }
    // Invalidating without erasing and then calling UpdateWindow makes the paint happen now.
    if (IsCreated()) {
        Invalidate(false);
        UpdateWindow();
    }
    SetModified();
    SetTitle(false);
}

// Dialogs of items that are gone close first. Then the list is refilled with nothing selected, the
// menu checks are updated, the scene is redrawn at once and the usage map is rebuilt.
void TPlot1Win::ItemsDeleted() {
    CloseStaleDialogs(false);
    InventoryChanged(false);
    SetModified();
    UpdateMenuChecks(false);
    RedrawSceneNow();
    RebuildUsageMap();
}

void TPlot1Win::RedrawSceneNow() {
    InvalidateLayer(kScene);
    {
        // The scene is redrawn now, not at some later paint.
        TMemoryBitmap scratch(1, 1);
        TDC dc(scratch);
        RefreshFromBitmap(dc);
    }
    if (IsCreated()) {
        Invalidate(false);
        UpdateWindow();
    }
}

// Unlike RedrawSceneNow, this leaves the redraw to the next paint; it also marks the document
// modified.
void TPlot1Win::RepaintPlot() {
    SetModified();
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
}

// All labels follow the first one: if it is in use, every label is hidden, otherwise every label
// is shown. With no labels nothing changes and nothing is redrawn.
void TPlot1Win::ToggleAllItemLabels() {
    if (equationLabels.empty()) return;
    const std::uint8_t shown = equationLabels.front().inUse ? 0 : 1;
    for (TextLabel& label : equationLabels) label.inUse = shown;
    InvalidatePlot();
}

// ---- parameter dialogs ----

TSlideDlg* TPlot1Win::ParamDialog(int i) const {
    // An index outside the slots gives null instead of reading past the array.
    return i >= 0 && i < kParamDialogSlots ? paramDialogs_[std::size_t(i)] : nullptr;
}

void TPlot1Win::OpenParamDialog(int i) {
    // Only indices 0 through kAllLettersDialog are accepted. The all-letters index uses "PARAMS",
    // index 0 uses "TPARAM" and the letters from 1 up use "SPARAM".
    if (i < 0 || i > kAllLettersDialog) return;
    const char* resource = i == kAllLettersDialog ? "PARAMS" : i <= 0 ? "TPARAM" : "SPARAM";
    TSlideDlg*& slot = paramDialogs_[std::size_t(i)];
    // Made once and kept; later calls only show it again.
    if (!slot) {
        slot = new TSlideDlg(*this, resource, i);  // a child window: it goes with the window at the latest
        slot->CreateModeless();
    }
    slot->Show(TShowCmd::Show);
    // The slider is brought back to the parameter's current value at each opening.
    slot->SyncSliderToValue();
    slot->BringToTop();
    slot->ClearClosedFlag();
    // The all-letters dialog and the single-letter dialogs exclude each other. Opening all letters
    // hides each open dialog 1 to kAllLettersDialog-1; opening a letter hides the all-letters one.
    // Dialog 0 leaves the others alone.
    if (i == kAllLettersDialog) {
        for (int letter = 1; letter < kAllLettersDialog; ++letter)
            if (TSlideDlg* d = paramDialogs_[std::size_t(letter)]; d && d->IsCreated()) d->HideAsClosed();
    } else if (i >= 1) {
        if (TSlideDlg* all = paramDialogs_[kAllLettersDialog]; all && all->IsCreated()) all->HideAsClosed();
    }
}

void TPlot1Win::CmParamDialog(int id) {
    // The id's offset from kCmParamAt is the dialog index. An offset that OpenParamDialog rejects
    // does nothing, yet the document is still marked modified.
    OpenParamDialog(id - kCmParamAt);
    SetModified();
}

// ---- the settings dialog ----

void TPlot1Win::ShowSettingsDialog() {
    // Does nothing before SetupWindow has made the dialog.
    if (!settingsDialog_ || !settingsDialog_->IsCreated()) return;
    // Shown first: a dialog that has never been on the screen may not know its size yet.
    settingsDialog_->ShowSettings();
    // Placed only at its first showing; after that the dialog keeps its position.
    if (settingsUnplaced_) {
        const TPoint at = PlaceSettingsDialog();
        const TRect r = settingsDialog_->GetWindowRect();
        // Only the position changes; the dialog keeps its own width and height.
        settingsDialog_->MoveWindow(TRect(at.x, at.y, at.x + r.Width(), at.y + r.Height()));
        settingsUnplaced_ = false;
    }
    settingsDialog_->BringToTop();
}

void TPlot1Win::RefreshSettings() {
    if (settingsDialog_ && settingsDialog_->IsCreated()) settingsDialog_->LoadValues();
}

// Example: window left 200, top 100, right 800, inventory height 300, dialog 400×500, screen
// 1024×768. x = 810, but 1210 > 1024, so x = 200-400-10 = -210, which is below 1, so x becomes 50.
// y = 410, but 410+500+10 > 768, so y becomes 50.
TPoint TPlot1Win::PlaceSettingsDialog() {
    TSize size;
    if (settingsDialog_ && settingsDialog_->IsCreated()) {
        const TRect d = settingsDialog_->GetWindowRect();
        size = TSize(d.Width(), d.Height());
    }
    const TRect r = GetWindowRect();
    // The dialog goes to the right of the window, lowered by the inventory dialog's height.
    const int h = GetInventoryDialogRect().Height();
    const TSize screen = ScreenSize();
    int x = r.right + kSettingsGap;
    int y = r.top + h + kSettingsGap;
    if (screen.cx < x + size.cx) x = r.left - size.cx - kSettingsGap;
    if (x < 1) x = kSettingsFallback;
    if (screen.cy < y + size.cy + kSettingsGap) y = kSettingsFallback;
    return TPoint(x, y);
}

// ---- the inventory as text ----

std::string TPlot1Win::InventoryText(std::size_t limit) {
    std::string text;
    auto addLine = [&text](const std::string& line) {
        text += line;
        // Lines end in "\r\n".
        text += "\r\n";
    };
    // Items IsListedItem accepts come in index order, then the rule, then one line per user
    // function.
    for (int n = 0; n <= LastIndex(); ++n)
        if (IsListedItem(n)) addLine(DescribeItem(n, kInventoryLineLimit));
    addLine(kInventoryRule);
    for (const UserFunction& f : engine.UserFunctions) addLine(f.name + FunctionArguments(f.arity) + f.formula);
    // Example: "ab\r\ncd\r\n" with limit 7. rfind from 5 finds the break at 2, so the text becomes
    // "ab\r\n". With limit 3 no break is found and the text is emptied.
    if (text.size() > limit) {
        // Cut after the last whole line the text window holds.
        const std::size_t end = text.rfind("\r\n", limit >= 2 ? limit - 2 : 0);
        text.resize(end == std::string::npos || end + 2 > limit ? 0 : end + 2);
    }
    return text;
}

std::string TPlot1Win::InventoryTitle() {
    std::string name = res::LoadString(kInventoryTitleString);
    // Keeps the string only up to its first blank, then adds the document's name part in brackets,
    // converted by NameAsWin1252.
    name = name.substr(0, name.find(' '));
    return name + " [" + NameAsWin1252(FileNamePart(DocumentName(), titleWithoutExtension)) + "]";
}

void TPlot1Win::CmInventoryText() {
    // Only a TPreTextWin gets the text; any other window, or none, ends the command.
    auto* window = dynamic_cast<TPreTextWin*>(TextWindow());
    if (!window) return;
    window->SetBufferText(InventoryText(kTextLimit));
    // A companion handler, when one is set, shows the window instead of a plain Show; the caption
    // is set in either case.
    if (CompanionServices().showCompanion)
        CompanionServices().showCompanion(*window);
    else
        window->Show(TShowCmd::Show);
    window->SetCaption(InventoryTitle());
}

// ---- commands ----

void TPlot1Win::CmToggleEvaluateParameters() {
    windowOptions.EvaluateParameters = !windowOptions.EvaluateParameters;
    UpdateMenuChecks(false);
}

void TPlot1Win::CmToggleAllPoints() {
    // The first point item decides: if it is shown, every point item is hidden, otherwise every
    // one is shown. Other items are untouched, and with no point items nothing is redrawn or
    // refilled.
    int first = -1;
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& item = Item(n);
        if (item.Type != kPlanePoint && item.Type != kSpacePoint) continue;
        if (first < 0) first = item.Shown ? 0 : 1;
        item.Shown = std::uint8_t(first);
    }
    if (first < 0) return;
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
    InventoryChanged(true);
}

void TPlot1Win::CeEraseSketch(TCommandEnabler& ce) { ce.Enable(!doc.sketch.empty()); }

// Tables are enabled only while LastIndex is at least 0.
void TPlot1Win::CeTables(TCommandEnabler& ce) { ce.Enable(LastIndex() >= 0); }

// ---- overrides ----

void TPlot1Win::SetupWindow() {
    TPlot01Win::SetupWindow();
    // The resource name is cut to kSettingsResourceLimit characters.
    std::string resource = dialogNames.SettingsResource.substr(0, kSettingsResourceLimit);
    settingsDialog_ = new TSettDlg(*this, resource);  // a child window
    // The font of the tables is the table window's, edited through its own font command.
    settingsDialog_->TableFontBusy = [this] { return TableWindow() && TableWindow()->fontDialogOpen; };
    // Both callbacks look the table window up at each call, so a table window made or closed later
    // is seen.
    settingsDialog_->TableFontCommand = [this] {
        if (TableWindow()) TableWindow()->CmDefaultFont();
    };
    // Created modeless and hidden at once; ShowSettingsDialog puts it on the screen later.
    settingsDialog_->CreateModeless();
    settingsDialog_->HideAsClosed();
}

// This layer's parameter and settings dialogs are hidden before the lower layer hides its own.
void TPlot1Win::HideAsClosed() {
    for (TSlideDlg* d : paramDialogs_)
        if (d && d->IsCreated()) d->HideAsClosed();
    if (settingsDialog_ && settingsDialog_->IsCreated()) settingsDialog_->HideAsClosed();
    TPlot01Win::HideAsClosed();
}

// Deletes the dialogs this layer made and nulls their pointers, so ParamDialog and
// ShowSettingsDialog find none afterwards, before the lower layer is destroyed.
void TPlot1Win::Destroy() {
    for (TSlideDlg*& d : paramDialogs_) {
        delete d;
        d = nullptr;
    }
    delete settingsDialog_;
    settingsDialog_ = nullptr;
    TPlot01Win::Destroy();
}

void TPlot1Win::AdjustNumberFormat() {
    TPlot01Win::AdjustNumberFormat();
    // Only parameter dialogs already made take the new number of decimals.
    for (TSlideDlg* d : paramDialogs_)
        if (d) d->SetBarDecimals(numberFormat.decimals);
}

}  // namespace marlith
