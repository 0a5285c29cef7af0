#pragma once
// The point tools of a plot window (modeless dialogs, created once per window and kept):
//   TPtListDlg  PTLIST, the points of a curve at a typed list of x or t values, made as one
//               derived item (215) that follows its curve;
//   TDistDlg    DIST, the distance between two point items;
//   TManyPtDlg  MANYPTS, many point items at once: one per group of numbers on the clipboard, or
//               one per integer of an index range substituted into three coordinate formulas
//               (Cartesian, polar or cylindrical, spherical).
// Layer 11 opens them through its factory (commands 507, 875, 508): the 2D and 3D windows answer
// it with CreatePointToolDialog.

#include <cstdint>
#include <memory>
#include <string>

#include "document/combo_dlg.h"
#include "document/inventory_ops.h"
#include "document/plot11_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

// Controls of the point tools.
constexpr int kPointListValuesEdit = 211;
constexpr int kPointListSizeEdit = 212;
constexpr int kPointListVariableLabel = 231;
constexpr int kDistanceText = 231;
constexpr int kManySolidRadio = 251;
constexpr int kManyCircleRadio = 252;
constexpr int kManySizeEdit = 211;
constexpr int kManyFirstCoordinateEdit = 212;  // 212..214
constexpr int kManyFromEdit = 215;
constexpr int kManyToEdit = 216;
constexpr int kManyLettersEdit = 217;
constexpr int kManyFirstLabel = 281;     // 281..283
constexpr int kManyComponentsCheck = 271;
constexpr int kManyIndexLetterCombo = 295;

// Appends the points of curve `curve` at the listed values (a derived item of kind 99, the
// window's current drawing colour, `pointSize` its pen width), labels and draws it and reports
// the inventory changed. The new index, or -1 without room.
int AddPointListEntry(TPlot1Win& window, int curve, const std::string& values, int pointSize);

// The coordinates of point item n as drawn: a marked point at the value of its parameter text,
// polar, cylindrical and spherical coordinates made Cartesian. False when a coordinate does not
// evaluate. The parameters are as they were afterwards.
bool PointItemCoordinates(TPlotWin& window, int n, Vec3& out);

class TPtListDlg : public TComboDlg {
public:
    // `kinds`: the curves listed (201, 202, 203, 304), ended by a negative value.
    TPtListDlg(TPlot1Win& owner, const std::int16_t* kinds);

    void SetupWindow() override;
    // Label 231: "x =" for an explicit curve, else "t =".
    void EntrySelected() override;

    // "dibujar": message 4 without room, 17 for a point size outside 0..100; else the item.
    void CmDraw();
    // "color": the window's colour window on its current drawing colour, titled "puntos".
    void CmColour();

    DECLARE_RESPONSE_TABLE(TPtListDlg);

private:
    TPlot1Win& window_;
};

class TDistDlg : public T2ComboDlg {
public:
    // `kinds`: the window's point kind (209 or 309), ended by a negative value.
    TDistDlg(TPlot1Win& owner, const std::int16_t* kinds);

    // The distance of the two selected points in the window's number format, or "?".
    void ShowDistance();

    DECLARE_RESPONSE_TABLE(TDistDlg);
};

class TManyPtDlg : public TDlg {
public:
    explicit TManyPtDlg(TPlot1Win& owner);
    ~TManyPtDlg() override;

    // ---- virtual operations, in slot order ----
    // Does nothing (Enter adds nothing by itself).
    void CmOk() override {}
    // Cancel (2, "cerrar", Esc): closes the colour window when this dialog opened it, then hides
    // the dialog as closed.
    void CmCancel() override;

    void SetupWindow() override;
    void EvActivate(bool active) override;

    // "dibujar": reads the dialog into the template and adds the points; a message for a code.
    void CmDraw();
    void CmColour();
    // Radio buttons 253..255: the coordinate labels.
    void CmCoordinates() { ShowCoordinateLabels(); }
    // "lista" and "pegar": whether "dibujar" can run.
    void CmSource() { EnableDraw(); }

    // The template every new point copies (its settings stay between uses).
    const PlotItem& Template() const { return template_; }
    // "dibujar" runs while "pegar" is unchecked or the clipboard holds text.
    void EnableDraw();

    DECLARE_RESPONSE_TABLE(TManyPtDlg);

private:
    // Reads the dialog into the template: 0, 6 for an empty index range, 17 for a point size,
    // "de" or "hasta" that does not fit its field. Nothing is stored on a code.
    int ReadTemplate();
    void ShowCoordinateLabels();
    int CoordinateSystem() const;

    TPlot1Win& window_;
    PlotItem template_;
    bool usesColourWindow_ = false;
    // Expires with the dialog: the colour window's hold on the template's colour.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The point tools for layer 11's factory: the point list, the distance and the many-points
// dialogs over `kinds`; null for the other tools.
TDlg* CreatePointToolDialog(TPlot11Win& window, ToolDialogKind kind, const std::int16_t* kinds);
// The window's distance dialog, when it is one of these and shown, measures again (after the
// parameters or the items changed).
void RefreshDistanceReadout(TPlot11Win& window);

}  // namespace marlith
