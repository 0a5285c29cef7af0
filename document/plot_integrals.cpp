// The numeric integrals of a plot window: the kernels of document/core/numeric_integrals.h run
// on the window's formula engine, with its keys, its title and its stored limits and results.

#include "document/plot_win.h"

#include "document/loop_environment.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kUndefinedString = 85;  // "indefinido"

// "presione S para salir" in the title while an integral runs; the document's title after it.
class IntegralTitle {
public:
    // Construction shows the status in the title and destruction restores the document title, so
    // every return path of the integral methods, error codes included, puts the title back.
    explicit IntegralTitle(TPlotWin& w) : w_(w) { ShowStatusInTitle(w, kStatusPressS); }
    ~IntegralTitle() { w_.SetTitle(false); }
    // Copying is deleted so the title is restored exactly once.
    IntegralTitle(const IntegralTitle&) = delete;
    IntegralTitle& operator=(const IntegralTitle&) = delete;

private:
    TPlotWin& w_;
};

}  // namespace

LoopControl TPlotWin::IntegralLoop() {
    // Each integral loop polls keys through the loop environment for this window, within
    // kIntegralStepBudget steps.
    return LoopControl([this] { return LoopEnvironment().PollKey(*this); }, kIntegralStepBudget);
}

int TPlotWin::IntegrateOverInterval(ExprNode* f, int variable) {
    IntegralTitle title(*this);
    LoopControl loop = IntegralLoop();
    IntervalSums sums;
    // The stored lower and upper limits are used with only the first subdivision count.
    const int code = marlith::IntegrateOverInterval(engine, loop, f, variable, integrals.IntegralLower,
                                                    integrals.IntegralUpper, integrals.IntegralSubdivisions[0], sums);
    // Any error other than the stop key returns at once and keeps the sums and results of the
    // previous run; after a stop by key the new sums and results are still stored before kStopKey
    // is returned.
    if (code != 0 && code != kStopKey) return code;
    integrals.IntegralSums = sums;
    for (int k = 0; k < kIntervalSumCount; ++k) {
        // A defined sum is formatted in the window's number format; an undefined one gets the
        // resource text instead.
        std::string text = sums.Defined[std::size_t(k)] ? FormatValue(sums.Values[std::size_t(k)])
                                                        : res::LoadString(kUndefinedString);
        // Truncation leaves one byte of kIntegralResultBytes unused; for example, if it were 32, a
        // 40-character text would keep 31 characters.
        if (text.size() >= kIntegralResultBytes) text.resize(kIntegralResultBytes - 1);
        integrals.IntegralResults[std::size_t(k)] = text;
    }
    // The Simpson sum is the one value kept as the interval's integral, together with whether it
    // is defined.
    integrals.IntegralValue = sums.Values[kSumSimpson];
    integrals.IntegralValueDefined = sums.Defined[kSumSimpson];
    return code;
}

int TPlotWin::ComputeArcLength(int n) {
    int variable = kVariableT;
    // The integrand tree is owned by speed, which outlives the integral, so the raw pointer passed
    // on stays valid throughout.
    ExprTree speed = ArcLengthIntegrand(engine, Item(n), viewState.Dimension, variable);
    return IntegrateOverInterval(speed.get(), variable);
}

int TPlotWin::IntegrateInVariable(ExprNode* f, int variable, std::int32_t steps, Real a, Real b, Real& out) {
    IntegralTitle title(*this);
    LoopControl loop = IntegralLoop();
    // The kernel's code is returned unchanged; out is written by the kernel.
    return marlith::IntegrateInVariable(engine, loop, f, variable, SimpsonRange{steps, a, b}, out);
}

int TPlotWin::DoubleIntegral(ExprNode* f, int inner, int outer, const SimpsonGrid& grid, Real& out) {
    IntegralTitle title(*this);
    LoopControl loop = IntegralLoop();
    return marlith::DoubleIntegral(engine, loop, f, inner, outer, grid, out);
}

int TPlotWin::DoubleIntegralPolar(const ExprNode* f, const SimpsonGrid& grid, Real& out) {
    IntegralTitle title(*this);
    LoopControl loop = IntegralLoop();
    return marlith::DoubleIntegralPolar(engine, loop, f, grid, out);
}

int TPlotWin::ComputeLineIntegral(int field, int curve, Real& out) {
    IntegralTitle title(*this);
    LoopControl loop = IntegralLoop();
    // The curve is taken in the view's dimension, and its range comes from the stored
    // line-integral settings.
    return marlith::ComputeLineIntegral(engine, loop, Item(field), Item(curve), viewState.Dimension,
                                        integrals.LineIntegralRange(), out);
}

int TPlotWin::FluxIntegral(int field, int surface, Real& out) {
    IntegralTitle title(*this);
    LoopControl loop = IntegralLoop();
    return marlith::FluxIntegral(engine, loop, Item(field), Item(surface), integrals.FluxGrid(), out);
}

int TPlotWin::SurfaceIntegral(int n, const SimpsonGrid& grid, Real& out) {
    IntegralTitle title(*this);
    LoopControl loop = IntegralLoop();
    return marlith::SurfaceIntegral(engine, loop, Item(n), grid, out);
}

}  // namespace marlith
