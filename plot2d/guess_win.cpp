// The guess-my-equation window: see guess_win.h.

#include "plot2d/guess_win.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/random.h"
#include "canvas/core/drawing_surface.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "plot2d/curve_drawing.h"
#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/slots.h"

namespace marlith {

namespace {

using namespace guess;

// Resource string ids loaded through res::LoadString; the two message ids go to ShowError.
constexpr int kGuessString = 205;     // "adivinar mi ecuación"
constexpr int kAnswerString = 213;    // "respuesta"
constexpr int kGuessColourString = 214;
constexpr int kAsymptoteString = 215;
constexpr int kRightString = 542;     // "perfecto!"
constexpr int kWrongString = 543;     // "trate otra vez?"
constexpr int kNeedsOneMessage = 25;  // "necesita por lo menos uno"
constexpr int kOutOfRangeMessage = 17;
// Indices into elementColours: kCurveElement colours the hidden function (item 0), kGuessElement a
// wrong guess (item 1), kAsymptoteElement the asymptote lines.
constexpr int kCurveElement = 8;
constexpr int kAsymptoteElement = 11;
constexpr int kGuessElement = 13;
constexpr int kSceneLayer = 1;
// The largest difference between hidden and guessed values that still counts as right; also how
// near 0 an asymptote lies when it is skipped because the axes are drawn.
constexpr Real kAgreement = 0.001L;
// Asymptote lines stop this far inside the view's edges.
constexpr Real kLineInset = 0.001L;
// Attempts at an exponential that shows its value at x = 0.
constexpr int kExponentialAttempts = 1000;
// Where the flags and the degree range live in the window's settings record.
constexpr std::size_t kFlagTextArray = 5;
// The same index as kFlagTextArray, but into the settings' int arrays rather than its byte arrays.
constexpr std::size_t kDegreeArray = 5;
// Longest text the guess dialog takes.
constexpr int kTextBytes = 256;

// Flag 0 is not counted: only flags 1 to kFamilyCount - 1 make a family available.
bool AnyFamily(const std::array<bool, kFamilyCount>& f) {
    for (int t = 1; t < kFamilyCount; ++t)
        if (f[std::size_t(t)]) return true;
    return false;
}

}  // namespace

// Menu commands of the guess window, each to its Cm handler below.
DEFINE_RESPONSE_TABLE(TPlotGWin, TPlotCWin)
    EV_COMMAND(kCmGuessNewGraph, CmNewGraph),
    EV_COMMAND(kCmGuess, CmGuess),
    EV_COMMAND(kCmGuessAnswer, CmAnswer),
    EV_COMMAND(kCmGuessTypes, CmTypes),
    EV_COMMAND(kCmGuessSelectAll, CmSelectAll),
    EV_COMMAND(kCmGuessReset, CmReset),
END_RESPONSE_TABLE;

TPlotGWin::TPlotGWin(TWindow* parent, const std::string& name) : TPlotCWin(parent, name) {
    AttachMenu("GUESSMENU");
    SetAccelerators("GUESSMENU");
    settingsFileName = "guess.ini";
    dialogNames.SettingsResource = "SETTGUE";
    windowKind.IsGuessWindow = true;
    viewDialogForm = kViewFormCentre;
    compileOptions.SkipDerivatives = true;
    exportSession.svgTitleText = "Osbrell Guess plotter";
    exportSession.creatorText.clear();
    // Its printouts carry no inventory dialog (the items are the hidden function and the guess).
    toolWindows.InventoryAttached = false;
    // Element 0 is the background (the colour DrawEndPoint fills rings with).
    elementColours.index[0] = 34;
    elementColours.index[kAsymptoteElement] = 6;
    elementColours.index[kGuessElement] = 4;
    elementColours.titleId[kGuessElement] = kGuessColourString;
    elementColours.titleId[kAsymptoteElement] = kAsymptoteString;
    choices.flags[kPolynomial] = true;
    // Every random draw of a round goes through guessRound.random: ChooseFamily, MakeGuessFunction
    // and CheckGuess's sample points.
    guessRound.random = [] { return Rand(); };
}

void TPlotGWin::SetupWindow() {
    TPlotCWin::SetupWindow();
    ClearDocument();
    UnpackSettings();
    // Settings with no family fall back to polynomials; CmTypes falls back to quadratics instead.
    if (!AnyFamily(choices.flags)) choices.flags[kPolynomial] = true;
    GuessChoices& c = choices;
    // A reversed range or one outside [kMinDegree, kMaxDegree] becomes degree 2 to 2.
    if (c.degreeMin < kMinDegree || c.degreeMax < c.degreeMin || c.degreeMax > kMaxDegree)
        c.degreeMin = c.degreeMax = 2;
    mouseMode = kPlot2MouseModeAfterSettings;
    // Two explicit items over [-5, 5] holding "0": item 0 becomes the hidden function, item 1 a
    // wrong guess.
    for (int k = 0; k < 2; ++k) AddItem(kItemExplicit, -5, 5, "", "0");
    // The pens are set only when both items were added.
    if (LastIndex() == 1) {
        Item(0).Shown = Item(1).Shown = 1;
        Item(0).Pen.Colour = elementColours.index[kCurveElement];
        Item(0).Pen.Width = 1;
        Item(1).Pen.Colour = elementColours.index[kGuessElement];
    }
    programHelpName = "KXGHELP";
    helpNames[1] = "KXGFILEH";
    helpNames[2] = "KXGEQUAH";
    helpNames[3] = "KXGVIEWH";
    helpNames[4] = "KXGBTNSH";
    helpNames[5] = "KXGMISCH";
    NewGraph();
    RecomputeView();
    UpdateMenuChecks(false);
}

void TPlotGWin::PackSettings() {
    TPlotCWin::PackSettings();
    auto& text = settingsArrays.bytes[kFlagTextArray];
    // One 'T' or 'F' byte per family, read back in UnpackSettings by comparing with 'T'.
    for (int k = 0; k < kFamilyCount; ++k) text[std::size_t(k)] = choices.flags[std::size_t(k)] ? 'T' : 'F';
    settingsArrays.ints[kDegreeArray][0] = choices.degreeMin;
    settingsArrays.ints[kDegreeArray][1] = choices.degreeMax;
}

void TPlotGWin::UnpackSettings() {
    TPlotCWin::UnpackSettings();
    // With no settings read, the choices stay as the constructor and SetupWindow left them.
    if (!settingsRead) return;
    const auto& text = settingsArrays.bytes[kFlagTextArray];
    for (int k = 0; k < kFamilyCount; ++k) choices.flags[std::size_t(k)] = text[std::size_t(k)] == 'T';
    choices.degreeMin = settingsArrays.ints[kDegreeArray][0];
    choices.degreeMax = settingsArrays.ints[kDegreeArray][1];
}

bool TPlotGWin::NewGraph() {
    // False with no items or no family chosen; the window is then left as it was.
    if (LastIndex() < 0) return false;
    const int family = ChooseFamily(choices.flags, guessRound.random);
    if (family < 0) return false;
    guessRound.horizontalAsymptotes.clear();
    guessRound.verticalAsymptotes.clear();
    GuessRequest q;
    q.family = family;
    q.absoluteValues = choices.flags[kAbsoluteValues];
    q.degreeMin = choices.degreeMin;
    q.degreeMax = choices.degreeMax;
    q.width = areaWidth;
    q.height = areaHeight;
    q.view = GuessView{view.centreX, view.centreY, view.halfWidth, view.halfHeight};
    GuessFunction f = MakeGuessFunction(q, guessRound.random);
    // Only the exponential family is retried until success, up to 1000 calls in all; any other
    // family keeps its first result.
    for (int n = 1; family == kExponential && !f.success && n < kExponentialAttempts; ++n)
        f = MakeGuessFunction(q, guessRound.random);
    // Unless the function fell back, the view is centred on the one it chose, with aspect 1.
    if (!f.fallback) {
        SetView(f.view.centreX, f.view.centreY, f.view.halfWidth, 0, false);
        view.aspect = 1;
        RecomputeView();
    }
    guessRound.horizontalAsymptotes = f.horizontal;
    guessRound.verticalAsymptotes = f.vertical;
    PlotItem& it = Item(0);
    it.Texts[1] = f.text.substr(0, kItemTextLimit);
    // The hidden curve spans the view's whole x range.
    it.RangeFrom = Complex(view.corners.xLow, 0);
    it.RangeTo = Complex(view.corners.xHigh, 0);
    it.StepDivisor = 3;
    CompileItem(0);
    // LastIndex 0 hides the guess item, so a new round shows only the hidden function.
    Items().LastIndex = 0;
    guessRound.lastGuess.clear();
    SetDocumentName(res::LoadString(kGuessString));
    SetTitle(false);
    InvalidateLayer(kSceneLayer);
    if (IsCreated()) Invalidate(false);
    return true;
}

void TPlotGWin::Verdict(int stringId) {
    SetDocumentName(res::LoadString(stringId));
    SetTitle(false);
}

int TPlotGWin::CheckGuess(const std::string& text) {
    // The guess item is dropped first, so a failed compile leaves only the hidden function shown.
    Items().LastIndex = 0;
    const int code = Compile(text);
    if (code != 0) {
        // A compile error's verdict is string 400 + code; the code is returned.
        Verdict(400 + code);
        InvalidateLayer(kSceneLayer);
        return code;
    }
    // The guess is compiled into a tree of its own, not into item 1.
    ExprTree guessTree(TakeCompileResult());
    ExprNode* hidden = Item(0).Trees[1].get();
    int compared = 0;
    Real largest = 0;
    if (hidden && guessTree) {
        EvalProgram h(hidden), g(guessTree.get());
        // Random points of [left, left + width]: 25, then more until the hidden
        // function was defined at 25 of them. The number where it was defined.
        const auto sample = [&](Real left, Real width) {
            int defined = 0;
            // At least kGuessSamples draws, then more until the hidden function was defined
            // kGuessSamples times, never over kGuessDrawLimit draws.
            for (int k = 0; k < kGuessDrawLimit && (k < kGuessSamples || defined < kGuessSamples); ++k) {
                const int u = guessRound.random() % 1000000;
                // u lies in [0, 999999] and x is the middle of cell u of a million equal cells: u
                // = 0 gives left + width x 5e-7, u = 999999 gives left + width x (1 - 5e-7), so x
                // never reaches either edge.
                const Real x = left + width * (Real(2 * u + 1) * Real(5e-7));
                Real a = 0, b = 0;
                // Points where the hidden function is undefined do not count; where only the guess
                // is undefined they count as defined but are not compared.
                if (!h.RunAt(engine, ParamIndexX, x, a) || !std::isfinite(a)) continue;
                ++defined;
                if (!g.RunAt(engine, ParamIndexX, x, b) || !std::isfinite(b)) continue;
                ++compared;
                largest = std::max(largest, std::fabs(a - b));
            }
            return defined;
        };
        // When the hidden function was undefined at every point of the view, its item's range is
        // sampled instead.
        if (sample(view.centreX - view.halfWidth, 2 * view.halfWidth) == 0) {
            const Real from = Item(0).RangeFrom.re, to = Item(0).RangeTo.re;
            if (to > from) sample(from, to - from);
        }
    }
    // Right needs at least one comparison and every difference under kAgreement: values 1 and
    // 1.0005 differ by 0.0005 and agree.
    const bool right = compared > 0 && largest < kAgreement;
    if (right) {
        Verdict(kRightString);
    } else {
        // A wrong guess becomes item 1 over the view's range and is drawn.
        PlotItem& it = Item(1);
        it.Texts[1] = text.substr(0, kItemTextLimit);
        it.RangeFrom = Complex(view.corners.xLow, 0);
        it.RangeTo = Complex(view.corners.xHigh, 0);
        Items().LastIndex = 1;
        CompileItem(1);
        Verdict(kWrongString);
    }
    InvalidateLayer(kSceneLayer);
    if (IsCreated()) Invalidate(false);
    // 0 when right, 1 when wrong.
    return right ? 0 : 1;
}

int TPlotGWin::DrawScene(TDC& dc) {
    {
        // Axes and grid in a pass of their own, then the asymptotes in a second, then the items
        // under the scene's sampling scope.
        TSurfacePass axes(*this, dc);
        DrawAxesAndGrid(axes);
    }
    {
        TSurfacePass pass(*this, dc);
        DrawingSurface& s = pass.Surface();
        const LineStyle style = ColourLineStyle(*this, elementColours.index[kAsymptoteElement],
                                                pass.Exporting() ? Item(0).Pen.Width : 1, 1);
        s.Save();
        SelectStylePen(*this, s, style);
        const ViewBox2D& c = view.corners;
        // With axes drawn, an asymptote within kAgreement of 0 would lie on an axis and is
        // skipped.
        const bool skipZero = axis.axes != 0;
        for (Real v : guessRound.verticalAsymptotes) {
            if (skipZero && std::fabs(v) <= kAgreement) continue;
            marlith::DrawWorldSegment(*this, s, Vec2(v, c.yLow + kLineInset), Vec2(v, c.yHigh - kLineInset), style);
        }
        for (Real v : guessRound.horizontalAsymptotes) {
            if (skipZero && std::fabs(v) <= kAgreement) continue;
            marlith::DrawWorldSegment(*this, s, Vec2(c.xLow + kLineInset, v), Vec2(c.xHigh - kLineInset, v), style);
        }
        s.Restore();
    }
    SceneSamplingScope sampling(*this);
    // Item 0 always; item 1 only after a wrong guess.
    for (int n = 0; n <= LastIndex(); ++n) DrawItem(dc, n);
    return 0;
}

void TPlotGWin::ColourChosen(int element) {
    if (element == kCurveElement && LastIndex() >= 0) Item(0).Pen.Colour = elementColours.index[kCurveElement];
    // MaxIndex rather than LastIndex, so the guess pen is recoloured even while the guess is
    // hidden.
    if (element == kGuessElement && MaxIndex() >= 1) Item(1).Pen.Colour = elementColours.index[kGuessElement];
    // The three guess elements are handled here and redraw the scene; any other element goes to
    // the base window.
    if (element == kCurveElement || element == kGuessElement || element == kAsymptoteElement) {
        InvalidateLayer(kSceneLayer);
        if (IsCreated()) Invalidate(false);
        return;
    }
    TPlotCWin::ColourChosen(element);
}

void TPlotGWin::CmNewGraph() { NewGraph(); }

void TPlotGWin::CmGuess() {
    // The dialog starts with the shown wrong guess, else empty.
    std::string text = LastIndex() == 1 ? Item(1).Texts[1] : std::string();
    TInpDlg dlg(this, res::LoadString(kGuessString), "y =", text, kTextBytes);
    if (dlg.Execute() != IDOK) return;
    // The text is kept as the last guess even when it fails to compile.
    guessRound.lastGuess = text;
    CheckGuess(text);
}

void TPlotGWin::CmAnswer() {
    ShowMsgBox(this, res::LoadString(kAnswerString), "y = " + Item(0).Texts[1], 0);
}

void TPlotGWin::CmTypes() {
    TSwitchDlg dlg(this);
    dlg.Execute();
    // Closing with no family chosen turns quadratics on and reports it.
    if (!AnyFamily(choices.flags)) {
        choices.flags[kQuadratic] = true;
        ShowError(this, kNeedsOneMessage);
    }
}

// Only the choices change; the next new graph uses them.
void TPlotGWin::CmSelectAll() {
    choices.flags.fill(true);
    choices.degreeMin = kMinDegree;
    choices.degreeMax = kMaxDegree;
}

void TPlotGWin::CmReset() {
    choices.flags.fill(false);
    choices.flags[kQuadratic] = true;
    choices.degreeMin = choices.degreeMax = 2;
}

// ---- TSwitchDlg ----

TSwitchDlg::TSwitchDlg(TPlotGWin* owner) : TDlg(owner, "SWITCH"), owner_(owner) {}

void TSwitchDlg::SetupWindow() {
    TDlg::SetupWindow();
    // Check box 270 + k shows flag k; fields 211 and 212 hold the degree range, 8 characters each.
    SetCheck(270, owner_->choices.flags[0] ? 1 : 0);
    for (int k = 1; k < kFamilyCount; ++k) SetCheck(270 + k, owner_->choices.flags[std::size_t(k)] ? 1 : 0);
    LimitText(211, 8);
    LimitText(212, 8);
    SetItemText(211, std::to_string(owner_->choices.degreeMin));
    SetItemText(212, std::to_string(owner_->choices.degreeMax));
}

bool TSwitchDlg::CanClose() {
    // The flags are written back before the degrees are checked, so they stay even when closing is
    // refused.
    for (int k = 0; k < kFamilyCount; ++k) owner_->choices.flags[std::size_t(k)] = GetCheck(270 + k) != 0;
    bool okMin = false, okMax = false;
    const int lo = GetItemInt(211, &okMin), hi = GetItemInt(212, &okMax);
    // A field that is not a number, or a range outside [kMinDegree, kMaxDegree] or reversed, keeps
    // the dialog open.
    if (!okMin || !okMax || lo < kMinDegree || hi < lo || hi > kMaxDegree) {
        ShowError(this, kOutOfRangeMessage);
        return false;
    }
    owner_->choices.degreeMin = lo;
    owner_->choices.degreeMax = hi;
    return true;
}

void RegisterGuessWindow() {
    // Guess windows are made with no parent window.
    WindowMakers().guess = [](const std::string& name) -> TOsbWin* { return new TPlotGWin(nullptr, name); };
}

}  // namespace marlith
