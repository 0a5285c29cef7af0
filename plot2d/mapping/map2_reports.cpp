// The domain window's reports on the active mapping item: the Jacobian report at a point and the
// table of the images of the grid points (see map2_win.h and plot2d/core/map_pair.h).

#include <cstdlib>

#include "base/text_helpers.h"
#include "base/codepage.h"
#include "formula/core/params.h"
#include "plot2d/mapping/map2_win.h"
#include "resources/core/resources.h"
#include "shell/dialogs/generic_dialogs.h"
#include "shell/messages.h"
#include "shell/text_win.h"

namespace marlith {

namespace {

constexpr int kJacobianString = 327;   // "Datos Jacobianos"
constexpr int kMappingsString = 266;   // "mappings"
constexpr int kTableString = 136;      // "tabla"
constexpr int kUndefinedString = 85;   // "indefinido"
// The font slot given to both report windows.
constexpr int kReportFontSlot = 6;
// The longest text the point dialog accepts.
constexpr int kPointBuffer = 80;

// Text made only of spaces, or empty text, gives an empty string; "  1.5" gives "1.5".
std::string TrimLeft(const std::string& s) {
    const std::size_t k = s.find_first_not_of(' ');
    return k == std::string::npos ? std::string() : s.substr(k);
}

// Shows `text` in the report window, made on first use.
void ShowReport(TDom2Win& w, TTextWin*& window, const std::string& title, const std::string& fileName,
                const std::string& initial, const std::string& text) {
    // The pointer lives in the caller's field, so each report window is made once and reused;
    // ClearClosed and Show bring back one the user closed.
    if (!window) {
        window = new TTextWin(&w, title, fileName, initial, kReportFontSlot);
        window->Create();
    }
    window->SetBufferText(text);
    window->ClearClosed();
    window->Show(TShowCmd::Show);
}

// The value of a tree at the current parameters, or undefined.
ReportValue ValueOf(FormulaEngine& e, ExprNode* tree) {
    ReportValue v;
    // A null tree or a failed evaluation leaves the value undefined.
    if (tree && e.Evaluate(tree)) {
        v.value = tree->value.re;
        v.defined = true;
    }
    return v;
}

}  // namespace

void TDom2Win::JacobianReport(Vec2 p) {
    // Without a valid active mapping item there is nothing to report.
    if (doc.activeMapItem < 0 || doc.activeMapItem > LastIndex()) return;
    const bool z = IsZPlane();
    std::string second;
    std::string first = FormatComplexNumber(p.x, p.y, &second, z, numberFormat.decimals);
    first = TrimLeft(first);
    second = TrimLeft(second);
    // In the z plane the dialog has a single field for the complex point; otherwise it has two, x
    // and y.
    TGetPDlg dialog(this, res::LoadString(kJacobianString), kPointBuffer, first, z ? nullptr : &second);
    if (dialog.Execute() != IDOK) return;

    PlotItem& map = Item(doc.activeMapItem);
    const std::string undefined = res::LoadString(kUndefinedString);
    const int width = numberFormat.width, decimals = numberFormat.decimals;
    ParamGuard guard(engine.Params);
    std::string text;
    if (z) {
        Complex at(p.x, p.y);
        engine.ComplexEval = true;
        // The field is compiled as a formula, so an expression may be typed; if compiling or
        // evaluating fails, the point shown in the dialog is kept.
        if (Compile(first) == 0) {
            ExprTree tree(TakeCompileResult());
            if (engine.Evaluate(tree.get())) at = tree->value;
        }
        engine.Params.values[ParamIndexZ] = at;
        // Tree 4 is evaluated at z; an undefined result reaches the text as 0 with the flag false.
        ExprNode* derivative = map.Trees[4].get();
        const bool defined = derivative && engine.Evaluate(derivative);
        const Complex d = defined ? derivative->value : Complex(0, 0);
        engine.ComplexEval = false;
        text = JacobianTextZ(map.Texts[0], first, d, defined, width, decimals, undefined);
    } else {
        // Here the fields are read as plain numbers, not formulas: text that is not a number gives
        // 0.
        const Real x = std::strtold(first.c_str(), nullptr);
        const Real y = std::strtold(second.c_str(), nullptr);
        engine.Params.values[ParamIndexX].re = x;
        engine.Params.values[ParamIndexY].re = y;
        std::array<ReportValue, 4> d;
        // Trees 3 to 6 give the four values the report prints, each of which may be undefined on
        // its own.
        for (int k = 0; k < 4; ++k) d[std::size_t(k)] = ValueOf(engine, map.Trees[std::size_t(3 + k)].get());
        text = JacobianTextXY(map.Texts[0], map.Texts[1], x, y, d, width, decimals, undefined);
    }
    const std::string title = res::LoadString(kJacobianString) + " [" +
                              NameAsWin1252(FileNamePart(DocumentName(), titleWithoutExtension)) + "]";
    ShowReport(*this, reports.JacobianWindow, title, "jacobdata.txt", "dum", text);
}

// Reached by the right button in cursor mode.
void TDom2Win::JacobianAtPixel(TPoint p) { JacobianReport(PixelToWorld(p)); }

// The command checks the rest itself: that the item index is in range and that both grid items
// exist.
void TDom2Win::CeTable(TCommandEnabler& ce) { ce.Enable(doc.activeMapItem >= 0); }

void TDom2Win::CmTable() {
    // Items 0 and 1 must exist, as they hold the grid.
    if (doc.activeMapItem < 0 || doc.activeMapItem > LastIndex() || LastIndex() < 1) return;
    const PlotItem& g0 = Item(0);
    const PlotItem& g1 = Item(1);
    // A negative step count is taken at its size.
    const int m = std::abs(int(g0.FamilySteps)), n = std::abs(int(g1.FamilySteps));
    const int w = numberFormat.width;
    // The estimate is checked before any formula runs, so a table too large for the buffer costs
    // no evaluation.
    if (MapTableEstimate(m, n, w) >= kMapTableBuffer + 1) {
        ShowError(this, kNoRoomMessage);
        return;
    }
    const bool z = IsZPlane();
    PlotItem& map = Item(doc.activeMapItem);
    ParamGuard guard(engine.Params);
    const bool before = engine.ComplexEval;
    if (z) engine.ComplexEval = true;
    const auto evaluate = [&](Real a, Real b, Real& first, Real& second) {
        if (z) {
            // The real and imaginary parts of f's value become the table's two image coordinates.
            engine.Params.values[ParamIndexZ] = Complex(a, b);
            ExprNode* f = map.Trees[0].get();
            if (!f || !engine.Evaluate(f)) return false;
            first = f->value.re;
            second = f->value.im;
            return true;
        }
        engine.Params.values[ParamIndexX].re = a;
        engine.Params.values[ParamIndexY].re = b;
        ExprNode* u = map.Trees[0].get();
        ExprNode* v = map.Trees[1].get();
        // u is evaluated before v, and a failure of either makes the cell undefined.
        if (!u || !v || !engine.Evaluate(u)) return false;
        first = u->value.re;
        if (!engine.Evaluate(v)) return false;
        second = v->value.re;
        return true;
    };
    // Each cell runs the map's formulas and then takes a key: S ends the command, the cells left
    // unevaluated and no table shown.
    LoopControl loop = DrawingLoop();
    bool stopped = false;
    const auto image = [&](Real a, Real b, Real& first, Real& second) {
        // After a stop, the cells left get no evaluation.
        if (stopped) return false;
        const bool ok = evaluate(a, b, first, second);
        // The key is polled after the evaluation, so the cell where S is seen still keeps its
        // value.
        stopped = loop.Poll() == kStopKey;
        return ok;
    };
    const std::string text =
        MapTableText(m, n, g0.FamilyFrom, g0.FamilyTo, g1.FamilyFrom, g1.FamilyTo, GridRectangular(), w,
                     numberFormat.decimals, image, res::LoadString(kUndefinedString));
    // Restored before the stop test, so a stopped table leaves the mode as it was too.
    engine.ComplexEval = before;
    if (stopped) return;
    // Wide numbers can make the text longer than the estimate: it must still fit the buffer.
    if (MapTableTooLarge(m, n, w, text.size())) {
        ShowError(this, kNoRoomMessage);
        return;
    }
    const std::string name = res::LoadString(kMappingsString);
    // The same name serves as the file name and as the report's initial text.
    ShowReport(*this, reports.TableWindow, name + " " + res::LoadString(kTableString), name + ".txt", name + ".txt", text);
}

}  // namespace marlith
