#pragma once
// The settings dialog of a plot window (modeless, "arreglos"): the window's display settings on
// five pages chosen by radio buttons (colours, fonts, line widths, tolerances, miscellaneous).
// One class serves every kind of plot window: the window names the template of its kind
// (SETT2D, SETTDOM, SETT3D, SETTRAN, SETTLOG, SETTGUE, SETTTX, SETTLEV, SETTRDS: the same 65
// controls, each in a layout of its own), and the dialog takes the captions of its kind, which
// also place each control on a page or hide it (document/core/settings_layout.h). Every control
// changes its setting at once; there is no OK and no undo. "cerrar" only hides the dialog.
//
// A page or font radio clicked while the font dialog of the current font element is up waits
// until that dialog is done ("editar" applies it afterwards).

#include <array>
#include <functional>
#include <string>

#include "document/core/settings_layout.h"
#include "shell/dialogs/generic_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlot0Win;
class TPlotWin;

// Controls of the settings dialogs.
constexpr int kSettZeroVectorEdit = 211;
constexpr int kSettClosedCurveEdit = 212;
constexpr int kSettCodeEdit = 213;        // minus-sign code; 3D: arrow length
constexpr int kSettSecondCodeEdit = 214;  // pi code; 3D: flatness
constexpr int kSettAxisScreen = 291;
constexpr int kSettGridScreen = 292;
constexpr int kSettAxisPrint = 293;
constexpr int kSettGridPrint = 294;
constexpr int kSettExtraWidth = 295;
constexpr int kSettDecimals = 296;
constexpr int kSettDrawingWidth = 297;

// The kind of a plot window and the template of its settings dialog.
SettingsKind SettingsKindOf(const TPlotWin& window);
const char* SettingsTemplateFor(const TPlotWin& window);

class TSettDlg : public TDlg {
public:
    // Created with the window, hidden until its first Show.
    TSettDlg(TPlot0Win& owner, const std::string& templateName);

    void SetupWindow() override;
    // Enter: nothing.
    void CmOk() override {}
    // "cerrar": the colour window is refreshed and the dialog hides.
    void CmCancel() override;
    void EvControlNotify(int id, TNotify code) override;

    // The window's show-settings command: shows the dialog at the current page (the colour
    // window too on the colour page) with the window's values.
    void ShowSettings();
    // Every control from the window's settings, and the title.
    void LoadValues();
    // Shows the current page's controls and frame and hides the others.
    void SwitchPage();

    // Buttons.
    void CmEditFont();
    void CmZeroVector() { ReadTolerance(kSettZeroVectorEdit, true); }
    void CmClosedCurve() { ReadTolerance(kSettClosedCurveEdit, false); }
    void CmFlatness();

    // The table window's font dialog (font element 2): whether it is up, and the table window's
    // font command. Set by the window that owns the table window; unset, there is none.
    std::function<bool()> TableFontBusy;
    std::function<void()> TableFontCommand;

    SettingsKind Kind() const { return kind_; }
    const SettingsKindFlags& Flags() const { return flags_; }
    const SettingsCaptionSet& Captions() const { return captions_; }
    int Page() const { return page_; }
    int PendingPage() const { return pendingPage_; }
    int FontElement() const { return fontElement_; }
    int PendingFontElement() const { return pendingFont_; }
    int ColourElement() const { return colourElement_; }
    bool Loading() const { return loading_; }

    DECLARE_RESPONSE_TABLE(TSettDlg);

private:
    void ApplyCaptions();
    void PageClicked(int page);
    void ColourClicked(int element);
    void FontClicked(int element);
    void CheckClicked(int id);
    void ListChanged(int id);
    void ReadTolerance(int editId, bool zeroVector);
    // The font dialog of the current font element is up.
    bool FontBusy() const;
    // Radios of one group: only `id` checked.
    void CheckOnly(const int* first, std::size_t count, int id);
    void PickColour();
    // The scene is drawn again; only when the window shows its axes.
    void Repaint();
    void RepaintWithAxes();
    // The list's value (selected position + 1) clamped to 1..9.
    static int Width(int value);
    bool GridListsEditGrid() const;

    TPlot0Win& owner_;
    bool loading_ = true;
    SettingsKind kind_;
    SettingsKindFlags flags_;
    int fontElement_ = 0;
    int colourElement_ = 0;
    int page_ = kPageFont;
    int pendingPage_ = -1;
    int pendingFont_ = -1;
    SettingsCaptionSet captions_;
};

}  // namespace marlith
