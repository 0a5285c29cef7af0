// The 3D windows that show the solids of the 2D window's integration tools: made on first use,
// shown again later, emptied and given the solid's faces as parametric surfaces.

#include "solid_windows.h"

#include "plot2d/plot_layers_2d.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

constexpr int kNoWindow = 4;

int FillSolidWindow(TPlotAWin& owner, TWindow*& slot, int title, const std::vector<SectionFace>& faces, Real from,
                    Real to, int along) {
    auto* w = dynamic_cast<TPlot3Win*>(slot);
    if (!w) {
        w = new TPlot3Win(nullptr, res::LoadString(title));
        w->loadSettings = false;
        w->saveSettings = false;
        w->SetAutoDelete(false);
        if (!w->Create()) {
            delete w;
            return kNoWindow;
        }
        slot = w;
    }
    w->Show(TShowCmd::Show);
    w->drawInBlack = owner.drawInBlack;
    w->ClearDocument();
    for (const SectionFace& f : faces)
        if (w->AddParametricSurface(f.x, f.y, f.z, f.tFrom, f.tTo, from, to,
                                    std::int32_t(f.across & 0xffff) | (std::int32_t(along & 0xffff) << 16)) < 0)
            return kNoWindow;
    w->ClearModified();
    return 0;
}

}  // namespace

void RegisterSolidWindows() { TPlotAWin::SolidMaker() = FillSolidWindow; }

}  // namespace marlith
