// The 2D window's transformation, roulette and evolute tools: their launchers (their upkeep is
// their rows of the tool table, plot2d/tool_rows.cpp).

#include "plot2d/plot_layers_2d.h"
#include "plot2d/transform_dialogs.h"

namespace marlith {

namespace {

void Drop(TDlg*& d) {
    delete d;  // its window goes with it
    d = nullptr;
}

}  // namespace

void TPlotCWin::CmTransformTool(int id) {
    TDlg** slot = nullptr;
    switch (id) {
        case kCmReflect: slot = &ReflectDlg; break;
        case kCmRotate: slot = &RotateDlg; break;
        case kCmTranslate: slot = &TranslateDlg; break;
        case kCmRoulette: slot = &RoulDlg; break;
        case kCmEvolute: slot = &EvolDlg; break;
        default: return;
    }
    if (!*slot) {
        switch (id) {
            case kCmReflect: *slot = new TReflDlg(*this); break;
            case kCmRotate: *slot = new TRotaDlg(*this); break;
            case kCmTranslate: *slot = new TTranDlg(*this); break;
            case kCmRoulette: *slot = new TRoulDlg(*this); break;
            default: *slot = new TEvolDlg(*this); break;
        }
        if (!(*slot)->CreateModeless()) {
            Drop(*slot);
            return;
        }
    }
    (*slot)->ClearClosedFlag();
    (*slot)->Show(TShowCmd::Show);
    (*slot)->BringToTop();
}

}  // namespace marlith
