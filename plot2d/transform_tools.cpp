// The 2D window's transformation, roulette and evolute tools: their launchers (their upkeep is
// their rows of the tool table, plot2d/tool_rows.cpp).

#include "plot2d/plot_layers_2d.h"
#include "plot2d/tool_rows.h"
#include "plot2d/transform_dialogs.h"

namespace marlith {

void TPlotCWin::CmTransformTool(int id) {
    TDlg** slot = nullptr;
    switch (id) {
        case kCmReflect: slot = &transformTools.ReflectDlg; break;
        case kCmRotate: slot = &transformTools.RotateDlg; break;
        case kCmTranslate: slot = &transformTools.TranslateDlg; break;
        case kCmRoulette: slot = &transformTools.RoulDlg; break;
        case kCmEvolute: slot = &transformTools.EvolDlg; break;
        default: return;
    }
    if (NeedsToolDialog(*slot)) {
        TDlg* made = nullptr;
        switch (id) {
            case kCmReflect: made = new TReflDlg(*this); break;
            case kCmRotate: made = new TRotaDlg(*this); break;
            case kCmTranslate: made = new TTranDlg(*this); break;
            case kCmRoulette: made = new TRoulDlg(*this); break;
            default: made = new TEvolDlg(*this); break;
        }
        if (!MakeToolDialog(*slot, made)) return;
    }
    RaiseToolDialog(*slot);
}

}  // namespace marlith
