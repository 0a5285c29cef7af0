// The dependent 3D windows of the 2D window's integration tools: the surface of revolution of an
// arc ("surfrev.kx3") and the solid of known section ("secciones.kx3"). Each is made on first
// use, shown again when it was closed (closing empties and hides it), and filled through the 3D
// window's own item operations.

#include "solid_windows.h"

#include <algorithm>

#include "document/core/item_options.h"
#include "document/core/usage_map.h"
#include "plot2d/plot_layers_2d.h"
#include "plot3d/plot_s_win.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

constexpr int kNotUnderstood = 1;
constexpr int kNoWindow = 4;
constexpr int kSurfaceTitleString = 271;  // "surfrev.kx3"
constexpr int kLastLetter = 23;           // W

// The dependent window in `slot`, made titled with string `title` or shown again; null when it
// cannot be made. It draws black exactly when the 2D window does.
TPlotSWin* MakeOrShow(TPlotAWin& owner, TWindow*& slot, int title) {
    auto* w = dynamic_cast<TPlotSWin*>(slot);
    if (!w) {
        const std::string name = res::LoadString(title);
        w = new TPlotSWin(nullptr, name);
        // The 2D window frees it (TPlotAWin::Destroy).
        w->SetAutoDelete(false);
        // A document window like the 3D window's own dependent one: it has its notebook.
        w->hasNotebook = true;
        w->loadSettings = owner.loadSettings && !owner.defaultValues;
        w->saveSettings = false;
        w->SetDocumentName("");
        if (!w->Create()) {
            delete w;
            return nullptr;
        }
        slot = w;
        w->programVersion = owner.programVersion;
        w->SetDocumentName(name);
        w->SetTitle(false);
        w->Show(TShowCmd::Show);
    } else if (!w->IsVisible()) {
        w->Show(TShowCmd::Show);
        w->ClearClosed();
    }
    w->drawInBlack = owner.drawInBlack;
    return w;
}

int FillSolidWindow(TPlotAWin& owner, TWindow*& slot, int title, const std::vector<SectionFace>& faces, Real from,
                    Real to, int along) {
    TPlotSWin* w = MakeOrShow(owner, slot, title);
    if (!w) return kNoWindow;
    // An end tied to a letter: the slider of that letter runs over the interval from the end's
    // value.
    const Real ends[2] = {owner.sectionSolid.SectionFrom, owner.sectionSolid.SectionTo};
    for (int k = 0; k < 2; ++k) {
        const int letter = owner.sectionSolid.SectionLetters[std::size_t(k)];
        if (letter < 1 || letter > kLastLetter) continue;
        ParamTable& p = w->engine.Params;
        p.values[std::size_t(letter)] = Complex(ends[k], 0);
        p.lower[std::size_t(letter)].re = owner.sectionSolid.SectionFrom;
        p.upper[std::size_t(letter)].re = owner.sectionSolid.SectionTo;
    }
    // The faces join what the window shows; a full inventory has said so once and ends them.
    for (const SectionFace& f : faces)
        if (w->AddParametricSurface(f.x, f.y, f.z, f.tFrom, f.tTo, from, to,
                                    std::int32_t(f.across & 0xffff) | (std::int32_t(along & 0xffff) << 16)) < 0)
            break;
    w->ClearModified();
    return 0;
}

int FillRevolutionWindow(TPlotAWin& owner, TWindow*& slot, int n) {
    TPlotSWin* w = MakeOrShow(owner, slot, kSurfaceTitleString);
    if (!w) return kNoWindow;
    if (!w->HasInventoryRoom(false)) return kNoWindow;
    w->engine.UserFunctions = owner.engine.UserFunctions;

    const PlotItem& src = owner.Item(n);
    // The parameters the curve uses take the 2D window's values.
    UsageBytes used(std::max<std::size_t>(owner.compileOptions.UsageMap.size(), 256), 0);
    for (int k = 0; k < 3; ++k) {
        const std::string& text = src.Texts[std::size_t(k)];
        if (text.empty()) continue;
        ExprTree tree;
        if (CompileDocumentText(owner.engine, text, tree) != 0) return kNotUnderstood;
        MarkTreeCodes(tree.get(), used);
    }
    for (int letter = 1; letter <= kLastLetter; ++letter)
        if (IsLetterUsed(used, letter))
            w->engine.Params.values[std::size_t(letter)] = owner.engine.Params.values[std::size_t(letter)];

    const bool implicit = src.Type == kItemImplicit;
    if (!w->AddItem(kItemRevolution, 0, 1)) return kNoWindow;
    const int m = w->LastIndex();
    PlotItem& it = w->Item(m);
    // The buffers of a surface of revolution follow its profile's kind.
    it.SubKind = src.Type;
    AllocPlotItemBuffers(it);
    for (std::size_t k = 0; k < 4; ++k) it.Texts[k] = src.Texts[k];
    if (implicit) it.Texts[3] = src.Texts[2];
    it.Opt56 = 1;
    const std::array<int, 4>& letters = owner.revolutionSurface.RevolutionLetters;
    it.Values[3] = Real(100 * letters[1] + letters[0]);
    it.Values[4] = Real(100 * letters[3] + letters[2]);
    it.ProfilePolar = (src.Type == kItemParametric && src.Opt60) || (src.Type == kItemSegment && TypedInPolarForm(src)) ? 1 : 0;
    std::string description = owner.DescribeItem(n);
    if (description.size() > kItemTextLimit) description.resize(kItemTextLimit);
    it.Texts[6] = description;
    for (std::size_t k = 0; k < 3; ++k) it.Values[k] = owner.revolutionSurface.RevolutionAxis[k];
    it.Values[6] = owner.revolutionSurface.RevolutionArcFrom;
    it.Values[7] = owner.revolutionSurface.RevolutionArcTo;
    it.Values[9] = owner.revolutionSurface.RevolutionAngleFrom;
    it.Values[10] = owner.revolutionSurface.RevolutionAngleTo;
    it.RangeFrom = Complex(0, 0);
    it.RangeTo = Complex(1, 1);
    it.Pen = src.Pen;
    const ViewBox2D& c = owner.view.corners;
    const Real half = (c.xHigh - c.xLow) / 2;
    it.BoxMin = Vec3(c.xLow, c.yLow, -half);
    it.BoxMax = Vec3(c.xHigh, c.yHigh, half);
    it.SavedBoxMin = it.BoxMin;
    it.SavedBoxMax = it.BoxMax;

    w->SetParamsFromItem(m);
    w->CompileItem(m);
    if (implicit) {
        w->ComputeSceneBox();
        w->FitWindowToBox();
        w->EditItemBox(m);
    }
    w->ItemEdited(m, true);
    w->AddItemLabel();
    w->InventoryChanged(true);
    w->RepaintPlot();
    if (implicit) w->OpenLevelDialog(m);
    return 0;
}

}  // namespace

void RegisterSolidWindows() {
    TPlotAWin::SolidMaker() = FillSolidWindow;
    TPlotAWin::RevolutionMaker() = FillRevolutionWindow;
}

}  // namespace marlith
