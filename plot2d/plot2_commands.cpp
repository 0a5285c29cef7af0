// The new-item commands of the 2D window's "&Ecua" menu and the 2D window's command enablers.

#include <cmath>
#include <numbers>

#include "document/core/entry_fields.h"
#include "document/core/item_kinds.h"
#include "document/derived_ops.h"
#include "document/entry_dialog.h"
#include "document/point_items.h"
#include "plot2d/plot_layers_2d.h"
#include "shell/core/messages.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Upper range limit of new polar and parametric items.
constexpr Real kTwoPi = 2 * std::numbers::pi_v<Real>;
// The range text of new polar and parametric items.
constexpr const char* kFullTurnText = "0.0;2pi";
// Drawing density of new intrinsic curves (steps per unit of arc length).
constexpr std::int16_t kIntrinsicDensity = 50;

// Item kinds the tool commands of one kind need, each list ended by -1 (the lists of several
// kinds come from the kind table).
const std::int16_t kExplicitOnly[] = {201, -1};
const std::int16_t kImplicitOnly[] = {204, -1};

}  // namespace

// Commands listed with EV_COMMAND_AND_ID share one handler that receives the command id. The
// others map to their own handler, and each enabler decides whether its command is available.
DEFINE_RESPONSE_TABLE(TPlotCWin, TPlotBWin)
    EV_COMMAND_AND_ID(kCmNewExplicit, CmNewItem), EV_COMMAND_ENABLE(kCmNewExplicit, CeRoom),
    EV_COMMAND_AND_ID(kCmNewPolar, CmNewItem), EV_COMMAND_ENABLE(kCmNewPolar, CeRoom),
    EV_COMMAND_AND_ID(kCmNewParametric, CmNewItem), EV_COMMAND_ENABLE(kCmNewParametric, CeRoom),
    EV_COMMAND_AND_ID(kCmNewImplicit, CmNewItem), EV_COMMAND_ENABLE(kCmNewImplicit, CeRoom),
    EV_COMMAND_AND_ID(kCmNewSegment, CmNewItem), EV_COMMAND_ENABLE(kCmNewSegment, CeRoom),
    EV_COMMAND_AND_ID(kCmNewPolarSegment, CmNewItem), EV_COMMAND_ENABLE(kCmNewPolarSegment, CeRoom),
    EV_COMMAND_AND_ID(kCmNewLine, CmNewItem), EV_COMMAND_ENABLE(kCmNewLine, CeRoom),
    EV_COMMAND_AND_ID(kCmNewPoint, CmNewItem), EV_COMMAND_ENABLE(kCmNewPoint, CeRoom),
    EV_COMMAND_AND_ID(kCmNewPolarPoint, CmNewItem), EV_COMMAND_ENABLE(kCmNewPolarPoint, CeRoom),
    EV_COMMAND_AND_ID(kCmNewDxDt, CmNewItem), EV_COMMAND_ENABLE(kCmNewDxDt, CeRoom),
    EV_COMMAND_AND_ID(kCmNewDyDx, CmNewItem), EV_COMMAND_ENABLE(kCmNewDyDx, CeDyDx),
    EV_COMMAND_AND_ID(kCmNewRecursion, CmNewItem), EV_COMMAND_ENABLE(kCmNewRecursion, CeRoom),
    EV_COMMAND_ENABLE(kCmNewPolynomial, CePolynomial),
    EV_COMMAND_AND_ID(kCmNewXdot, CmNewItem), EV_COMMAND_ENABLE(kCmNewXdot, CeRoom),
    EV_COMMAND_AND_ID(kCmNewIntrinsic, CmNewItem), EV_COMMAND_ENABLE(kCmNewIntrinsic, CeRoom),
    EV_COMMAND_ENABLE(kCmShowPolynomial, CeShowPolynomial),
    EV_COMMAND(kCmRedraw, CmRedraw), EV_COMMAND_ENABLE(kCmRedraw, CeHasItem2D),
    EV_COMMAND(kCmRedrawImplicit, CmRedrawImplicit),
    EV_COMMAND(kCmFillWindow2D, CmFillWindow),
    // The transformation, roulette and evolute tools.
    EV_COMMAND_AND_ID(kCmReflect, CmTransformTool), EV_COMMAND_AND_ID(kCmRotate, CmTransformTool),
    EV_COMMAND_AND_ID(kCmTranslate, CmTransformTool), EV_COMMAND_AND_ID(kCmRoulette, CmTransformTool),
    EV_COMMAND_AND_ID(kCmEvolute, CmTransformTool),
    // The integration tools.
    EV_COMMAND_AND_ID(kCmIntegrateOne, CmIntegrationTool), EV_COMMAND_AND_ID(kCmIntegrateTwo, CmIntegrationTool),
    EV_COMMAND_AND_ID(kCmRevolutionVolume, CmIntegrationTool),
    EV_COMMAND_AND_ID(kCmRevolutionArea, CmIntegrationTool), EV_COMMAND_AND_ID(kCmSectorArea, CmIntegrationTool),
    EV_COMMAND_AND_ID(kCmVolumeTwo, CmIntegrationTool), EV_COMMAND_AND_ID(kCmSectionSolid, CmIntegrationTool),
    EV_COMMAND_AND_ID(kCmRevolutionSurface, CmIntegrationTool),
    EV_COMMAND_ENABLE(kCmMouseData, CeHasItem2D),
    EV_COMMAND_ENABLE(kCmTrajectoryMouseMode, CeTrajectoryMouseMode),
    EV_COMMAND_ENABLE(kCmZeros, CeZeros),
    EV_COMMAND_ENABLE(kCmShadeExplicit, CeToolKinds),
    EV_COMMAND_ENABLE(kCmIntegrateOne, CeToolKinds),
    EV_COMMAND_ENABLE(kCmIntegrateTwo, CeToolKinds),
    EV_COMMAND_ENABLE(kCmSectionSolid, CeToolKinds),
    EV_COMMAND_ENABLE(kCmVolumeTwo, CeToolKinds), EV_COMMAND_ENABLE(kCmExtremes, CeToolKinds),
    EV_COMMAND_ENABLE(kCmSectorArea, CeToolKinds), EV_COMMAND_ENABLE(kCmRoulette, CeToolKinds),
    EV_COMMAND_ENABLE(kCmEvolute, CeToolKinds), EV_COMMAND_ENABLE(kCmCurveTrace, CeToolKinds),
    EV_COMMAND_ENABLE(kCmRevolutionVolume, CeToolKinds),
    EV_COMMAND_ENABLE(kCmRevolutionArea, CeToolKinds),
    EV_COMMAND_ENABLE(kCmRevolutionSurface, CeToolKinds),
    EV_COMMAND_ENABLE(kCmIntersection, CeToolKinds),
    EV_COMMAND_ENABLE(kCmReflect, CeToolKinds), EV_COMMAND_ENABLE(kCmRotate, CeToolKinds),
    EV_COMMAND_ENABLE(kCmTranslate, CeToolKinds), EV_COMMAND_ENABLE(kCmShadeImplicit, CeToolKinds),
    // Tool launchers, polynomials through points.
    EV_COMMAND(kCmShadeImplicit, CmShadeImplicit), EV_COMMAND(kCmMouseData, CmMouseData),
    EV_COMMAND(kCmNewPolynomial, CmNewPolynomial), EV_COMMAND(kCmEndPolynomial, CmEndPolynomial),
    EV_COMMAND(kCmPolynomialAttributes, CmPolynomialAttributes), EV_COMMAND(kCmShowPolynomial, CmShowPolynomial),
    EV_COMMAND(kCmPolynomialCoordinates, CmPolynomialCoordinates),
    // zeros, extremes, intersections and shading
    EV_COMMAND_AND_ID(kCmZeros, CmCalculusTool), EV_COMMAND_AND_ID(kCmExtremes, CmCalculusTool),
    EV_COMMAND_AND_ID(kCmIntersection, CmCalculusTool), EV_COMMAND_AND_ID(kCmShadeExplicit, CmCalculusTool),
END_RESPONSE_TABLE;

// ---- new items ----

int TPlotCWin::NewItem(int type, Real lower, Real upper, const std::array<std::string, 5>& texts,
                       const std::function<void(PlotItem&)>& presets) {
    // The five texts fill the item's formula fields in order. NewItem returns -1 when AddItem
    // finds no room.
    if (!AddItem(type, lower, upper, texts[0], texts[1], texts[2], texts[3], texts[4])) return -1;
    const int n = LastIndex();
    // Presets are applied before the dialog opens, so the dialog shows them.
    if (presets) presets(Item(n));
    EntryDialogRun run;
    run.item = n;
    run.dialogType = type;
    run.dropOnCancel = true;
    // On Cancel the dialog resets the item, clears its name and drops it, so a refused new item
    // leaves no trace.
    run.resetOnCancel = true;
    run.clearNameOnCancel = true;
    run.onOk = [this, n](std::int32_t) {
        KeepNewItem(n);
        return true;
    };
    // The OK callback keeps the item. A dialog that does not end in OK makes NewItem return -1.
    if (!RunEntryDialog(*this, run)) return -1;
    return n;
}

void TPlotCWin::KeepNewItem(int n) {
    PlotItem& item = Item(n);
    const int type = item.Type;
    // Advanced for each kept item.
    ++newItems.ColourCounter;
    // A recursion of a complex window is compiled with complex evaluation on.
    const bool complexBefore = engine.ComplexEval;
    if (type == kItemRecursion && engine.ComplexWindow) engine.ComplexEval = true;
    SaveItemRange(n);
    if (type == kItemExplicit) {
        // A new explicit item's second colour starts equal to its pen colour.
        item.Colour2 = item.Pen.Colour;
        item.SubKind = -1;
    }
    CompileItem(n);
    engine.ComplexEval = complexBefore;
    // A recursion's display flags are offered to the next one.
    if (type == kItemRecursion) {
        newItems.NewItemSettings[kNewRecursionConnected] = item.Opt60;
        newItems.NewItemSettings[kNewRecursionArrows] = item.Opt59;
    }
    // A slope-mark length typed with a parameter letter sets that letter.
    if ((type == kItemOdeDxDt || type == kItemOdeDyDx) && item.Mode32 > 0 && item.Mode32 < ParamCount)
        engine.Params.values[std::size_t(item.Mode32)].re = Real(item.FieldLength) / 10;
    AddItemLabel();
    // Kinds with a newest slot record n as the newest item of that kind.
    if (const ItemKind* kind = FindItemKind(type); kind && kind->newestSlot >= 0)
        doc.newestOdeItems[std::size_t(kind->newestSlot)] = std::int16_t(n);
    // A recursion is drawn from the sequences started on it.
    if (type != kItemRecursion) DrawNewItem(n);
    if (type == kItemSegment && Item(n).Opt59) {
        DerivedBuilder builder = WindowDerivedBuilder(*this);
        const int first = builder.AddSegmentEndPoints(n, windowOptions.PointSize);
        // AddSegmentEndPoints returns the first added index, or a negative value when none were
        // added, in which case the loop does not run. Each end point is labelled and drawn like a
        // new item.
        for (int k = first; first >= 0 && k <= LastIndex(); ++k) {
            AddItemLabel();
            DrawNewItem(k);
        }
    }
    InventoryChanged(true);
    if (IsCreated()) SetFocus();
}

void TPlotCWin::CmNewItem(int id) {
    if (!HasRoomForItem() || !CheckNotEditing()) return;
    // The last choices made in the entry dialogs (kept in the settings record as well).
    const NewItemDefaults& last = newItems.NewItemSettings;
    const ViewBox2D& v = view.corners;
    // arrow makes a preset that copies the last chosen arrow size into the new item.
    auto arrow = [](std::int16_t size) { return [size](PlotItem& it) { it.Count30 = size; }; };
    auto fullTurn = [](PlotItem& it) { it.Texts[6] = kFullTurnText; };
    auto slope = [&last](PlotItem& it) {
        it.FieldLength = last[kNewFieldLength];
        it.FieldDensity = last[kNewFieldDensity2D];
    };
    switch (id) {
        case kCmNewExplicit: {
            Real lower = v.xLow, upper = v.xHigh;
            // Logarithmic x axis: the view's limits in plot units.
            if (view.LogX()) lower = std::pow(Real(10), lower), upper = std::pow(Real(10), upper);
            NewItem(kItemExplicit, lower, upper, {"", "xsin(x)"}, arrow(last[kNewExplicitArrow]));
            break;
        }
        case kCmNewPolar: NewItem(kItemPolar, 0, kTwoPi, {"", "", "3cos(2t)"}, fullTurn); break;
        case kCmNewParametric:
            NewItem(kItemParametric, 0, kTwoPi, {"3cos(3t)", "3sin(4t)"}, [&](PlotItem& it) {
                fullTurn(it);
                it.Count30 = last[kNewParametricArrow];
            });
            break;
        case kCmNewImplicit:
            // A new implicit item starts with Opt55 and Opt57 off.
            NewItem(kItemImplicit, 0, 1, {"", "", "", "", "xx+yy=13"}, [](PlotItem& it) { it.Opt55 = it.Opt57 = 0; });
            break;
        case kCmNewSegment:
        case kCmNewPolarSegment: {
            const bool polar = id == kCmNewPolarSegment;
            NewItem(kItemSegment, 0, 1, {"-1.5", "3.0", "3.5", "1.0"}, [&](PlotItem& it) {
                // One item type serves both commands: Opt58 marks the polar segment.
                it.Opt58 = polar ? 1 : 0;
                it.Count30 = last[kNewSegmentArrow];
            });
            break;
        }
        case kCmNewLine: NewItem(kItemLine, 0, 1, {"2.54", "1.732", "3.141"}, nullptr); break;
        case kCmNewPoint:
        case kCmNewPolarPoint:
            // The point is drawn by AddPointItem once its dialog is answered with OK.
            AddPointItem(*this, id == kCmNewPoint ? kPointCartesian : kPointPolar, windowOptions.PointSize);
            break;
        case kCmNewDxDt: NewItem(kItemOdeDxDt, 0, 1, {"xx-yy", "2xy"}, slope); break;
        case kCmNewDyDx: NewItem(kItemOdeDyDx, 0, 1, {"", "", "x-y"}, slope); break;
        case kCmNewRecursion:
            NewItem(kItemRecursion, 0, 1, {engine.ComplexWindow ? "(0.9+0.1i)z" : "1+abs(x)-y", "x"}, [&](PlotItem& it) {
                it.Opt60 = last[kNewRecursionConnected] != 0 ? 1 : 0;
                it.Opt59 = last[kNewRecursionArrows] != 0 ? 1 : 0;
                // In the complex plane the recursion iterates z: one formula, complex evaluation.
                it.Opt55 = engine.ComplexWindow ? 1 : 0;
            });
            break;
        case kCmNewXdot:
            NewItem(kItemOdeOrderN, 0, 1, {"", "", "2cos(t)-xdot(0)"}, [&](PlotItem& it) {
                it.Flag52 = 1;
                // A new item of order n starts with the order set in the tool dialogs.
                it.Order = toolDialogs.DefaultOrder;
            });
            break;
        case kCmNewIntrinsic:
            NewItem(kItemIntrinsic, -10, 10, {"2/(1+s*s)", "", "", "", "0,0"}, [](PlotItem& it) {
                it.Texts[5] = "1,0";
                // The range -10..10 is the arc length s. Texts[4] and Texts[5] hold the other
                // starting values, "0,0" and "1,0", and the density is 50 steps per unit.
                it.StepDivisor = kIntrinsicDensity;
            });
            break;
        default: break;
    }
}

// ---- enablers ----

const std::int16_t* TPlotCWin::ToolKindsOf(int command) {
    // Commands with no list here return nullptr, which CeToolKinds turns into a disabled command.
    switch (command) {
        case kCmShadeExplicit: case kCmIntegrateOne: case kCmIntegrateTwo: case kCmSectionSolid:
        case kCmVolumeTwo:
            return kExplicitOnly;
        case kCmExtremes: case kCmSectorArea: case kCmRoulette: case kCmEvolute:
            return KindsOfTool(kToolPlaneCurve);
        case kCmCurveTrace: return KindsOfTool(kToolTraceCommand);
        case kCmRevolutionVolume: case kCmRevolutionArea: return KindsOfTool(kToolRevolve);
        case kCmRevolutionSurface: return KindsOfTool(kToolRevolveSurface);
        case kCmIntersection: return KindsOfTool(kToolIntersect);
        case kCmReflect: case kCmRotate: return KindsOfTool(kToolTransform);
        case kCmTranslate: return KindsOfTool(kToolTranslate);
        case kCmShadeImplicit: return kImplicitOnly;
        default: return nullptr;
    }
}

void TPlotCWin::CeRoom(TCommandEnabler& ce) { ce.Enable(HasRoomForItem()); }

// dy/dx items are offered only while no axis is logarithmic.
void TPlotCWin::CeDyDx(TCommandEnabler& ce) { ce.Enable(HasRoomForItem() && view.logAxes == 0); }

void TPlotCWin::CePolynomial(TCommandEnabler& ce) {
    ce.Enable(HasRoomForItem() && !polynomialEdit.Editing());
}

void TPlotCWin::CeShowPolynomial(TCommandEnabler& ce) { ce.Enable(polynomialEdit.Editing()); }

void TPlotCWin::CeHasItem2D(TCommandEnabler& ce) { ce.Enable(LastIndex() >= 0); }

void TPlotCWin::CeTrajectoryMouseMode(TCommandEnabler& ce) { ce.Enable(ActiveIvpItem() >= 0); }

void TPlotCWin::CeToolKinds(TCommandEnabler& ce) {
    const std::int16_t* kinds = ToolKindsOf(ce.GetId());
    // A command is enabled when some item is of one of the kinds in its -1-terminated list.
    ce.Enable(kinds && HasItemOfKinds(kinds));
}

// Zeros need an explicit item and a linear y axis.
void TPlotCWin::CeZeros(TCommandEnabler& ce) { ce.Enable(HasItemOfKinds(kExplicitOnly) && !view.LogY()); }

}  // namespace marlith
