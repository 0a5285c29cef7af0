// The 2D window's integration tools: their launchers, what a plot file keeps of the Riemann
// dialog, and the overlay steps of the Riemann figure and of the arc of a surface of revolution
// (their upkeep is their rows of the tool table, plot2d/tool_rows.cpp).

#include "document/core/item_kinds.h"
#include "plot2d/integration_dialogs.h"
#include "plot2d/item_drawers.h"
#include "plot2d/plane_pass.h"
#include "plot2d/plot_layers_2d.h"
#include "plot2d/scene_items.h"
#include "plot2d/tool_rows.h"

namespace marlith {

// The dialog is made only the first time it is needed; if making it fails, nothing else happens.
// The mode is set on each call, so the one dialog switches between f and f - g. With show false
// the dialog is still raised and then hidden, so a restored file can bring back its mode without
// putting it on screen.
void TPlotCWin::ShowRiemDialog(int mode, bool show) {
    if (NeedsToolDialog(integrationTools.RiemDlg) && !MakeToolDialog(integrationTools.RiemDlg, new TRiemDlg(*this)))
        return;
    static_cast<TRiemDlg*>(integrationTools.RiemDlg)->SetMode(mode);
    RaiseToolDialog(integrationTools.RiemDlg, show);
    if (!show) integrationTools.RiemDlg->Show(TShowCmd::Hide);
}

// Volume and area of revolution share one TRevDlg, and the command id picks its mode. Any other id
// does nothing.
void TPlotCWin::CmIntegrationTool(int id) {
    switch (id) {
        case kCmIntegrateOne: ShowRiemDialog(1, true); return;
        case kCmIntegrateTwo: ShowRiemDialog(2, true); return;
        case kCmRevolutionVolume:
        case kCmRevolutionArea:
            if (NeedsToolDialog(integrationTools.RevolveDlg) &&
                !MakeToolDialog(integrationTools.RevolveDlg, new TRevDlg(*this)))
                return;
            static_cast<TRevDlg*>(integrationTools.RevolveDlg)->SetMode(id == kCmRevolutionArea);
            RaiseToolDialog(integrationTools.RevolveDlg);
            return;
        case kCmSectorArea:
            if (NeedsToolDialog(integrationTools.AreaDlg) &&
                !MakeToolDialog(integrationTools.AreaDlg, new TSectorDlg(*this)))
                return;
            RaiseToolDialog(integrationTools.AreaDlg);
            return;
        case kCmVolumeTwo:
            if (NeedsToolDialog(integrationTools.VolTwoDlg) &&
                !MakeToolDialog(integrationTools.VolTwoDlg, new T2VolDlg(*this)))
                return;
            RaiseToolDialog(integrationTools.VolTwoDlg);
            return;
        case kCmRevolutionSurface:
            if (NeedsToolDialog(integrationTools.SurfRevDlg) &&
                !MakeToolDialog(integrationTools.SurfRevDlg, new TSurfDlg(*this)))
                return;
            RaiseToolDialog(integrationTools.SurfRevDlg);
            return;
        case kCmSectionSolid:
            if (NeedsToolDialog(integrationTools.SectionDlg) &&
                !MakeToolDialog(integrationTools.SectionDlg, new TSectionDlg(*this)))
                return;
            RaiseToolDialog(integrationTools.SectionDlg);
            return;
        default: return;
    }
}

// Packs the Riemann dialog into three numbers for the plot file. Without a dialog these are -1, -1
// and 0. Otherwise state is the mode plus 4 when the dialog is created and visible, so mode 2 on
// screen gives 6. The second index is -1 in mode 1.
void TPlotCWin::RiemDialogState(std::int16_t& first, std::int16_t& second, std::int16_t& state) const {
    first = second = -1;
    state = 0;
    const auto* d = dynamic_cast<const TRiemDlg*>(integrationTools.RiemDlg);
    if (!d) return;
    first = std::int16_t(d->ItemIndex());
    second = d->Mode() == 2 ? std::int16_t(d->SecondItemIndex()) : std::int16_t(-1);
    state = std::int16_t(d->Mode() + (d->IsCreated() && d->IsVisible() ? 4 : 0));
}

// State 0 means no dialog was saved. The mode is the state modulo 4, and a state above 3 shows the
// dialog; for example, 6 gives mode 2, shown. A saved index that the lists no longer hold
// (position < 0) leaves that selection as it is.
void TPlotCWin::RestoreRiemDialogFrom(std::int16_t first, std::int16_t second, std::int16_t state) {
    if (state < 1) return;
    const int mode = state % 4;
    ShowRiemDialog(mode, state > 3);
    auto* d = dynamic_cast<TRiemDlg*>(integrationTools.RiemDlg);
    if (!d) return;
    if (const int at = d->FirstListPosition(first); at >= 0) {
        d->SetSelIndex(kFirstEntryCombo, at);
        // Runs the same handler as a selection by the user, so the dialog reacts to the restored
        // entry.
        d->CbnSelEntry();
    }
    if (mode == 2)
        if (const int at = d->SecondListPosition(second); at >= 0) {
            d->SetSelIndex(kSecondEntryCombo, at);
            d->CbnSelSecondEntry();
        }
}

// Only a change to one of the letters tied to the limits of a linked dialog counts. If reading the
// limits or computing fails, the readout and the edits stay as they were; otherwise both limit
// edits show the new values.
void TPlotCWin::RiemannParameterChanged(int letter) {
    auto* d = dynamic_cast<TRiemDlg*>(integrationTools.RiemDlg);
    if (!d || !d->linked || letter < 1 || (letter != d->lowerLetter && letter != d->upperLetter)) return;
    if (d->ReadLimits() != 0 || d->Compute() != 0) return;
    d->ShowValue();
    d->SetItemText(kIntegralLowerEdit, FormatValue(integrals.IntegralLower));
    d->SetItemText(kIntegralUpperEdit, FormatValue(integrals.IntegralUpper));
}

int TPlotCWin::DrawRiemannStep(TSurfacePass& pass) {
    auto* d = dynamic_cast<TRiemDlg*>(integrationTools.RiemDlg);
    // Draws nothing and returns 0 unless option flag 6 is set, a rule is chosen and a first entry
    // is selected. In mode 2 a second entry is also needed, and the limits must read without a
    // message.
    if (!d || !integrals.RiemannFlags[6] || integrals.RiemannMethod < 1 || d->ItemIndex() < 0) return 0;
    if (d->Mode() == 2 && d->SecondItemIndex() < 0) return 0;
    if (!d->LimitsUsable()) return 0;
    return DrawRiemannOverlay(pass, d->ItemIndex(), d->Mode() == 2 ? d->SecondItemIndex() : -1);
}

// Draws the chosen arc over its item with a pen two wider (width 1 becomes 3). It does so by
// changing the item's range and pen for the drawing only. It draws only while the surface dialog
// is visible and its arc reads.
int TPlotCWin::DrawRevolutionArcStep(TSurfacePass& pass) {
    auto* d = dynamic_cast<TSurfDlg*>(integrationTools.SurfRevDlg);
    if (!d || !d->IsCreated() || !d->IsVisible() || d->ItemIndex() < 0 || d->ReadArc() != 0) return 0;
    const int n = d->ItemIndex();
    PlotItem& item = Item(n);
    if (!ToolTakes(kToolRevolve, item.Type)) return 0;
    // Kept so that the item gets its own range and width back after the drawing.
    const Complex from = item.RangeFrom, to = item.RangeTo;
    const std::int16_t width = item.Pen.Width;
    item.RangeFrom.re = revolutionSurface.RevolutionArcFrom;
    item.RangeTo.re = revolutionSurface.RevolutionArcTo;
    item.Pen.Width = std::int16_t(width + 2);
    // Drawn as the item dispatch draws its kind, on a pass inside the overlays' one.
    const ItemDrawer drawer = Plot2DItemDrawer(item.Type);
    const int key = DrawItemFramed(*this, n, [&] {
        if (!drawer) return 0;
        TPlanePass on(*this, pass);
        return drawer(*this, on, n);
    });
    // The item may be gone or moved when a key let a command in: only the same item is restored.
    if (n <= LastIndex()) {
        PlotItem& again = Item(n);
        again.RangeFrom = from;
        again.RangeTo = to;
        again.Pen.Width = width;
    }
    return key;
}

}  // namespace marlith
