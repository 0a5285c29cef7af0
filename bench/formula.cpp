// Cost of the formula engine against its peers, in one run:
// - nanoseconds per evaluation of a fixed set of formulas typical for a graphing program, in a
//   real window and in a complex window, against muparser (where it can express the formula) and
//   against hand-written long double code;
// - compile throughput (formulas per second) against muparser's SetExpr plus its first Eval;
// - cost of building the symbolic derivative of each formula, and of evaluating the derived tree.
//
// The summary tables at the end take, for every benchmark, the lowest time over the repetitions
// (three unless --benchmark_repetitions says otherwise): the machine is shared, and the lowest
// figure is the one least disturbed by other work.
//
// The bound of a formula is the larger of muparser's time and 1.2 times the hand-written code's
// time; the target is at most that bound in a real window (and, for polynomials and rational
// functions, at most twice the hand-written code's time: the `/hand` column).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

#ifdef MARLITH_BENCH_MUPARSER
#include <muParser.h>
#endif

namespace {

using marlith::Complex;
using marlith::ExprNode;
using marlith::ExprTree;
using marlith::FormulaEngine;
using marlith::ParamIndexX;
using marlith::Real;

// ---- the window: 1024 samples across [-5, 5], as a curve is drawn from left to right ----------

constexpr int kSamples = 1024;
constexpr Real kLeft = -5, kRight = 5;
// Imaginary part of the samples of the complex window.
constexpr Real kImag = 0.25L;

const std::vector<Real>& Samples() {
    static const std::vector<Real> xs = [] {
        std::vector<Real> v(kSamples);
        for (int i = 0; i < kSamples; ++i) v[i] = kLeft + (kRight - kLeft) * (i + 0.5L) / kSamples;
        return v;
    }();
    return xs;
}

// ---- hand-written long double code of each formula ---------------------------------------------

// Simpson's rule with the engine's step count (40 sub-intervals per unit, at least 1).
template <class F>
Real HandSimpson(F f, Real a, Real b) {
    const long steps = std::lround(std::fabs(b - a) * 40);
    const int n = static_cast<int>(std::clamp(steps, 1L, 32767L));
    const Real h = (b - a) / n;
    Real sum = 0, f0 = f(a);
    for (int i = 1; i <= n; ++i) {
        const Real x1 = i == n ? b : a + i * h;
        const Real f1 = f(x1);
        sum += f0 + 4 * f(x1 - h / 2) + f1;
        f0 = f1;
    }
    return sum * h / 6;
}

Real HandPoly3(Real x) { return x * x * x - 2 * x * x + x - 1; }
Real HandPoly5(Real x) { return ((((3 * x - 4) * x + 1) * x) * x - 7) * x + 2; }
Real HandRational(Real x) { return (x * x - 1) / (x * x + 1); }
Real HandTrigMix(Real x) { return std::sin(x) + std::cos(2 * x) / 2 + std::sin(3 * x) / 3; }
Real HandXSinX(Real x) { return x * std::sin(x); }
Real HandGaussCos(Real x) { return std::exp(-x * x) * std::cos(3 * x); }
Real HandDamped(Real x) { return std::exp(-x / 4) * std::sin(4 * x); }
Real HandTan(Real x) { return std::tan(x); }
Real HandSemicircle(Real x) { return std::sqrt(25 - x * x); }
Real HandLn(Real x) { return std::log(1 + x * x); }
Real HandAbs(Real x) { return std::fabs(x - 1) + std::fabs(x + 1); }
Real HandPow2(Real x) { return std::pow(2.0L, x); }
Real HandExpE(Real x) { return std::exp(x); }
Real HandArctan(Real x) { return std::atan(2 * x) + x / 5; }
Real HandTanh(Real x) { return std::tanh(2 * x); }
Real HandMax(Real x) { return std::max(std::sin(x), std::cos(x)); }
Real HandOscillating(Real x) { return x * x * std::sin(1 / x); }
Real HandJoin(Real x) { return x <= 0 ? x + 1 : x <= 2 ? 1 - x * x : -1; }
Real HandSum(Real x) {
    Real s = 0;
    for (int k = 1; k <= 100; ++k) s += std::sin(k * x) / k;
    return s;
}
Real HandGamma(Real x) { return std::tgamma(x); }
Real HandErf(Real x) { return std::erf(x); }
Real HandFloor(Real x) { return std::floor(x); }
// The running integral from 0 to x keeps the last upper end and adds the new piece, as the
// engine's integral cache does while a curve is drawn.
Real HandIntegral(Real x) {
    static Real lastB = 0, value = 0;
    static bool started = false;
    auto f = [](Real t) { return std::exp(-t * t); };
    if (started) {
        value += HandSimpson(f, lastB, x);
    } else {
        value = HandSimpson(f, 0, x);
        started = true;
    }
    lastB = x;
    return value;
}
Real HandFixedIntegral(Real x) {
    return HandSimpson([x](Real t) { return std::cos(x * t); }, 0, 1);
}

// ---- the formula set ----------------------------------------------------------------------------

struct Formula {
    const char* id;    // short name in the tables
    const char* text;  // our formula language
    const char* mu;    // the same formula for muparser, or null when it cannot express it
    Real (*hand)(Real);
    void (*handLoop)(benchmark::State&);
};

template <Real (*F)(Real)>
void HandLoop(benchmark::State& state) {
    const auto& xs = Samples();
    std::size_t i = 0;
    for (auto _ : state) {
        const Real v = F(xs[i++ & (kSamples - 1)]);
        benchmark::DoNotOptimize(v);
    }
}

#define MARLITH_HAND(f) f, HandLoop<f>

const std::vector<Formula>& Formulas() {
    static const std::vector<Formula> set = {
        {"poly3", "x^3-2x^2+x-1", "x^3-2*x^2+x-1", MARLITH_HAND(HandPoly3)},
        {"poly5", "3x^5-4x^4+x^3-7x+2", "3*x^5-4*x^4+x^3-7*x+2", MARLITH_HAND(HandPoly5)},
        {"rational", "(x^2-1)/(x^2+1)", "(x^2-1)/(x^2+1)", MARLITH_HAND(HandRational)},
        {"trigmix", "sin(x)+cos(2x)/2+sin(3x)/3", "sin(x)+cos(2*x)/2+sin(3*x)/3", MARLITH_HAND(HandTrigMix)},
        {"xsinx", "xsin(x)", "x*sin(x)", MARLITH_HAND(HandXSinX)},
        {"gausscos", "exp(-x^2)cos(3x)", "exp(-(x^2))*cos(3*x)", MARLITH_HAND(HandGaussCos)},
        {"damped", "exp(-x/4)sin(4x)", "exp(-x/4)*sin(4*x)", MARLITH_HAND(HandDamped)},
        {"tan", "tan(x)", "tan(x)", MARLITH_HAND(HandTan)},
        {"semicircle", "sqrt(25-x^2)", "sqrt(25-x^2)", MARLITH_HAND(HandSemicircle)},
        {"ln", "ln(1+x^2)", "ln(1+x^2)", MARLITH_HAND(HandLn)},
        {"abs", "abs(x-1)+abs(x+1)", "abs(x-1)+abs(x+1)", MARLITH_HAND(HandAbs)},
        {"pow2", "2^x", "2^x", MARLITH_HAND(HandPow2)},
        {"expe", "e^x", "_e^x", MARLITH_HAND(HandExpE)},
        {"arctan", "arctan(2x)+x/5", "atan(2*x)+x/5", MARLITH_HAND(HandArctan)},
        {"tanh", "tanh(2x)", "tanh(2*x)", MARLITH_HAND(HandTanh)},
        {"max", "max(sin(x),cos(x))", "max(sin(x),cos(x))", MARLITH_HAND(HandMax)},
        {"x2sin1/x", "x^2sin(1/x)", "x^2*sin(1/x)", MARLITH_HAND(HandOscillating)},
        {"join3", "joinx(x+1|0,1-xx|2,-1)", "x<=0 ? x+1 : (x<=2 ? 1-x*x : -1)", MARLITH_HAND(HandJoin)},
        {"sum100", "sum(sin(kx)/k,k,1,100)", nullptr, MARLITH_HAND(HandSum)},
        {"gamma", "gamma(x)", nullptr, MARLITH_HAND(HandGamma)},
        {"erf", "erf(x)", nullptr, MARLITH_HAND(HandErf)},
        {"floor", "floor(x)", nullptr, MARLITH_HAND(HandFloor)},
        {"int0..x", "intt(exp(-tt),0,x)", nullptr, MARLITH_HAND(HandIntegral)},
        {"int0..1", "intt(cos(xt),0,1)", nullptr, MARLITH_HAND(HandFixedIntegral)},
    };
    return set;
}

// ---- our engine ---------------------------------------------------------------------------------

struct Window {
    explicit Window(bool complexWindow) : e(complexWindow) {
        e.SetupEngine();
        e.ComplexEval = complexWindow;
    }
    FormulaEngine e;
};

Window& RealWindow() {
    static Window w(false);
    return w;
}

Window& ComplexWindow() {
    static Window w(true);
    return w;
}

// Compiles as a plot window does: the integral caches are reset for the letter it varies.
ExprTree CompileIn(FormulaEngine& e, const char* text) {
    const bool complexEval = e.ComplexEval;
    e.ComplexEval = false;  // compilation (and its optimiser) runs as a window's compile does
    const int code = e.Compile(text);
    e.ComplexEval = complexEval;
    if (code != 0) {
        std::fprintf(stderr, "formula %s: compile error %d\n", text, code);
        std::exit(1);
    }
    ExprTree t(e.TakeCompileResult());
    marlith::ExprResetIntegrals(t.get(), marlith::OpLetterX);
    return t;
}

bool EvalReal(FormulaEngine& e, ExprNode* t, Real x, Real& out) { return e.EvaluateAt(t, ParamIndexX, x, out); }

bool EvalComplex(FormulaEngine& e, ExprNode* t, Real x, Complex& out) {
    e.Params.values[ParamIndexX] = Complex(x, kImag);
    const bool ok = e.Evaluate(t);
    out = t->value;
    return ok;
}

// Times eval(x, value) over the samples, one sample per iteration.
template <typename Value, typename Eval>
void SampleLoop(benchmark::State& state, Eval eval) {
    const auto& xs = Samples();
    std::size_t i = 0;
    Value v;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eval(xs[i++ & (kSamples - 1)], v));
        benchmark::DoNotOptimize(v);
    }
}

// A real window's sampling loop over a tree: its flat program.
void ProgramLoop(benchmark::State& state, ExprNode* tree) {
    FormulaEngine& e = RealWindow().e;
    marlith::EvalProgram program(tree);
    SampleLoop<Real>(state, [&](Real x, Real& v) { return program.RunAt(e, ParamIndexX, x, v); });
}

void OursRealLoop(benchmark::State& state, const Formula* f) {
    ExprTree t = CompileIn(RealWindow().e, f->text);
    ProgramLoop(state, t.get());
}

// As a curve is sampled: the whole window's row of x through RunRow, one row per iteration (the
// table divides by the samples of a row).
void OursRowLoop(benchmark::State& state, const Formula* f) {
    FormulaEngine& e = RealWindow().e;
    ExprTree t = CompileIn(e, f->text);
    marlith::EvalProgram program(t.get());
    const auto& xs = Samples();
    std::vector<Real> out(kSamples);
    std::vector<std::uint8_t> flags(kSamples);
    for (auto _ : state) {
        program.RunRow(e, ParamIndexX, xs.data(), xs.size(), out.data(), flags.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(flags.data());
        benchmark::ClobberMemory();
    }
}

// The tree walk alone, for comparison.
void OursTreeLoop(benchmark::State& state, const Formula* f) {
    FormulaEngine& e = RealWindow().e;
    ExprTree t = CompileIn(e, f->text);
    SampleLoop<Real>(state, [&](Real x, Real& v) { return EvalReal(e, t.get(), x, v); });
}

void OursComplexLoop(benchmark::State& state, const Formula* f) {
    FormulaEngine& e = ComplexWindow().e;
    ExprTree t = CompileIn(e, f->text);
    SampleLoop<Complex>(state, [&](Real x, Complex& v) { return EvalComplex(e, t.get(), x, v); });
}

// ---- muparser ------------------------------------------------------------------------------------

#ifdef MARLITH_BENCH_MUPARSER
struct MuParser {
    MuParser() { p.DefineVar("x", &x); }
    mu::Parser p;
    double x = 0;
};

// Null when muparser does not accept the text (its column stays empty).
std::unique_ptr<MuParser> MakeMu(const char* text) {
    auto m = std::make_unique<MuParser>();
    try {
        m->p.SetExpr(text);
        m->p.Eval();
    } catch (const mu::Parser::exception_type& ex) {
        std::fprintf(stderr, "muparser refuses %s: %s\n", text, ex.GetMsg().c_str());
        return nullptr;
    }
    return m;
}

void MuLoop(benchmark::State& state, const Formula* f) {
    auto m = MakeMu(f->mu);
    if (!m) {
        marlith::bench::Refuse(state, f->id, "muparser refuses the formula written for it");
        return;
    }
    const auto& xs = Samples();
    std::size_t i = 0;
    for (auto _ : state) {
        m->x = static_cast<double>(xs[i++ & (kSamples - 1)]);
        benchmark::DoNotOptimize(m->p.Eval());
    }
}
#endif

// ---- agreement of the three, before timing ---------------------------------------------------------

struct Check {
    int realFailures = 0;     // samples where our real evaluation is undefined
    int complexFailures = 0;  // same in the complex window
    Real handDiff = 0;        // largest relative difference to the hand-written code
    Real muDiff = -1;         // same to muparser (-1: not compared)
    int programMismatches = 0;  // samples where the flat program and the tree walk differ
    bool flat = false;          // whether the formula has a flat program
    bool refused = false;       // the ways disagree: the formula's times are not compared
};

// How far the ways may differ (RelDiff): the hand-written long double code from ours, muparser
// (double) from the hand-written code.
constexpr Real kHandTolerance = 1e-12L, kMuTolerance = 1e-13L;

// Refuses the formula's comparison when its ways do not compute the same values.
void Judge(const Formula& f, Check& c) {
    std::string why;
    if (c.programMismatches) why = std::to_string(c.programMismatches) + " samples differ between the flat program and the tree walk";
    else if (c.handDiff > kHandTolerance) why = "the hand-written code differs from ours by more than 1e-12";
    else if (c.muDiff > kMuTolerance) why = "muparser differs from the hand-written code by more than 1e-13";
    if (why.empty()) return;
    c.refused = true;
    marlith::bench::Refuse(std::string(f.id) + " " + f.text, why);
}

Real RelDiff(Real a, Real b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return a == b ? 0 : HUGE_VALL;
    return std::fabs(a - b) / std::max<Real>(1, std::fabs(b));
}

Check CheckFormula(const Formula& f) {
    Check c;
    const auto& xs = Samples();
    {
        FormulaEngine& e = RealWindow().e;
        ExprTree t = CompileIn(e, f.text);
        ExprTree u = CompileIn(e, f.text);
        marlith::EvalProgram program(u.get());
        c.flat = program.IsFlat();
        for (Real x : xs) {
            Real v, w;
            const Real h = f.hand(x);
            const bool tok = EvalReal(e, t.get(), x, v);
            const bool pok = program.RunAt(e, ParamIndexX, x, w);
            if (tok != pok || std::memcmp(&v, &w, 10) != 0) ++c.programMismatches;
            if (!tok) {
                ++c.realFailures;
                continue;
            }
            c.handDiff = std::max(c.handDiff, RelDiff(v, h));
        }
    }
#ifdef MARLITH_BENCH_MUPARSER
    if (f.mu) {
        if (auto m = MakeMu(f.mu)) {
            c.muDiff = 0;
            for (Real x : xs) {
                m->x = static_cast<double>(x);
                const double v = m->p.Eval();
                c.muDiff = std::max(c.muDiff, RelDiff(v, f.hand(x)));
            }
        }
    }
#endif
    {
        FormulaEngine& e = ComplexWindow().e;
        ExprTree t = CompileIn(e, f.text);
        for (Real x : xs) {
            Complex v;
            if (!EvalComplex(e, t.get(), x, v)) ++c.complexFailures;
        }
    }
    return c;
}

// ---- compile throughput --------------------------------------------------------------------------

void OursCompileLoop(benchmark::State& state, bool muSetOnly) {
    FormulaEngine& e = RealWindow().e;
    std::vector<const char*> texts;
    for (const Formula& f : Formulas())
        if (!muSetOnly || f.mu) texts.push_back(f.text);
    std::size_t i = 0;
    for (auto _ : state) {
        const char* text = texts[i++ % texts.size()];
        const int code = e.Compile(text);
        ExprTree t(e.TakeCompileResult());
        if (code != 0 || !t) {
            marlith::bench::Refuse(state, text, "the formula does not compile");
            return;
        }
        benchmark::DoNotOptimize(t.get());
    }
    state.SetItemsProcessed(state.iterations());
}

#ifdef MARLITH_BENCH_MUPARSER
void MuCompileLoop(benchmark::State& state) {
    MuParser m;
    std::vector<std::string> texts;
    for (const Formula& f : Formulas())
        if (f.mu) texts.push_back(f.mu);
    std::size_t i = 0;
    for (auto _ : state) {
        m.x = 0.5;
        m.p.SetExpr(texts[i++ % texts.size()]);
        benchmark::DoNotOptimize(m.p.Eval());
    }
    state.SetItemsProcessed(state.iterations());
}
#endif

// ---- derivatives ---------------------------------------------------------------------------------

void DeriveLoop(benchmark::State& state, const Formula* f) {
    FormulaEngine& e = RealWindow().e;
    ExprTree t = CompileIn(e, f->text);
    for (auto _ : state) {
        ExprNode* d = nullptr;
        e.DeriveAndOptimize(t.get(), marlith::OpLetterX, d);
        benchmark::DoNotOptimize(d);
        marlith::ExprFree(d);
    }
}

ExprTree Derived(const Formula& f) {
    FormulaEngine& e = RealWindow().e;
    ExprTree t = CompileIn(e, f.text);
    ExprNode* d = nullptr;
    e.DeriveAndOptimize(t.get(), marlith::OpLetterX, d);
    marlith::ExprResetIntegrals(d, marlith::OpLetterX);
    return ExprTree(d);
}

void DerivedEvalLoop(benchmark::State& state, const Formula* f) {
    ExprTree d = Derived(*f);
    ProgramLoop(state, d.get());
}

// ---- registration, reporting, tables -------------------------------------------------------------

std::string Name(const char* group, const char* id, const char* what) {
    return std::string(group) + "/" + id + "/" + what;
}

void RegisterAll() {
    for (const Formula& f : Formulas()) {
        benchmark::RegisterBenchmark(Name("eval", f.id, "ours_real").c_str(), OursRealLoop, &f);
        benchmark::RegisterBenchmark(Name("eval", f.id, "ours_row").c_str(), OursRowLoop, &f);
        benchmark::RegisterBenchmark(Name("eval", f.id, "ours_tree").c_str(), OursTreeLoop, &f);
        benchmark::RegisterBenchmark(Name("eval", f.id, "ours_complex").c_str(), OursComplexLoop, &f);
#ifdef MARLITH_BENCH_MUPARSER
        if (f.mu) benchmark::RegisterBenchmark(Name("eval", f.id, "muparser").c_str(), MuLoop, &f);
#endif
        benchmark::RegisterBenchmark(Name("eval", f.id, "hand").c_str(), f.handLoop);
    }
    benchmark::RegisterBenchmark("compile/ours/all", OursCompileLoop, false);
    benchmark::RegisterBenchmark("compile/ours/muparser_set", OursCompileLoop, true);
#ifdef MARLITH_BENCH_MUPARSER
    benchmark::RegisterBenchmark("compile/muparser/muparser_set", MuCompileLoop);
#endif
    for (const Formula& f : Formulas()) {
        benchmark::RegisterBenchmark(Name("derive", f.id, "build").c_str(), DeriveLoop, &f);
        benchmark::RegisterBenchmark(Name("derive", f.id, "eval").c_str(), DerivedEvalLoop, &f);
    }
}

double ToNs(double t, benchmark::TimeUnit u) {
    switch (u) {
        case benchmark::kSecond: return t * 1e9;
        case benchmark::kMillisecond: return t * 1e6;
        case benchmark::kMicrosecond: return t * 1e3;
        default: return t;
    }
}

// Shows one line per benchmark (its fastest repetition) and keeps the lowest CPU time of each.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> best;  // ns per iteration

    void ReportRuns(const std::vector<Run>& runs) override {
        const Run* fastest = nullptr;
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const double ns = ToNs(r.GetAdjustedCPUTime(), r.time_unit);
            const std::string key = r.run_name.function_name;
            auto it = best.find(key);
            if (it == best.end() || ns < it->second) best[key] = ns;
            if (!fastest || ns < ToNs(fastest->GetAdjustedCPUTime(), fastest->time_unit)) fastest = &r;
        }
        std::vector<Run> shown;
        for (const Run& r : runs)
            if (r.error_occurred) shown.push_back(r);
        if (fastest) shown.push_back(*fastest);
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    double Get(const std::string& key) const {
        auto it = best.find(key);
        return it == best.end() ? -1 : it->second;
    }
};

std::string Cell(double ns) {
    if (ns < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, ns < 100 ? "%.1f" : "%.0f", ns);
    return buf;
}

void PrintEvalTable(const TableReporter& rep, const std::vector<Check>& checks) {
    std::printf("\nEvaluation, ns per evaluation (lowest over the repetitions; 1024 samples across [-5, 5],\n"
                "complex window at x + %.2Lgi). bound = max(muparser, 1.2 x hand); target: ours real <= bound.\n\n",
                kImag);
    std::printf("ours_re: EvalProgram::RunRow over the window's row of 1024 x (as a curve is sampled), per\n"
                "point; runat: EvalProgram::RunAt once per point; muparser: Parser::Eval once per point; hand:\n"
                "the formula written in long double C++, once per point.\n\n");
    std::printf("%-11s %-26s %9s %9s %9s %9s %9s %9s %9s %7s %6s %6s  %s\n", "formula", "text", "ours_re", "runat", "tree_re",
                "ours_cx", "muparser", "hand", "bound", "ratio", "", "/hand", "checks");
    int passed = 0, counted = 0;
    const auto& set = Formulas();
    for (std::size_t k = 0; k < set.size(); ++k) {
        const Formula& f = set[k];
        const double single = rep.Get(Name("eval", f.id, "ours_real"));
        const double row = rep.Get(Name("eval", f.id, "ours_row"));
        const double re = row >= 0 ? row / kSamples : single;
        const double tree = rep.Get(Name("eval", f.id, "ours_tree"));
        const double cx = rep.Get(Name("eval", f.id, "ours_complex"));
        const double mu = rep.Get(Name("eval", f.id, "muparser"));
        const double hand = rep.Get(Name("eval", f.id, "hand"));
        std::string ratio = "-", verdict = "", overHand = "-";
        double bound = -1;
        if (checks[k].refused) {
            ratio = "not compared";
        } else if (hand >= 0) {
            bound = std::max(mu, 1.2 * hand);
            if (re >= 0) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%.2f", re / bound);
                ratio = buf;
                verdict = re <= bound ? "pass" : "FAIL";
                ++counted;
                if (re <= bound) ++passed;
                std::snprintf(buf, sizeof buf, "%.1f", re / hand);
                overHand = buf;
            }
        }
        const Check& c = checks[k];
        char notes[200];
        int used = std::snprintf(notes, sizeof notes, "%s, hand diff %.1Le", c.flat ? "flat" : "tree", c.handDiff);
        if (c.programMismatches)
            used += std::snprintf(notes + used, sizeof notes - used, ", PROGRAM DIFFERS %d", c.programMismatches);
        if (c.muDiff >= 0) used += std::snprintf(notes + used, sizeof notes - used, ", mu diff %.1Le", c.muDiff);
        if (c.realFailures)
            used += std::snprintf(notes + used, sizeof notes - used, ", undefined re %d/%d", c.realFailures, kSamples);
        if (c.complexFailures)
            std::snprintf(notes + used, sizeof notes - used, ", undefined cx %d/%d", c.complexFailures, kSamples);
        std::printf("%-11s %-26s %9s %9s %9s %9s %9s %9s %9s %7s %6s %6s  %s\n", f.id, f.text, Cell(re).c_str(),
                    Cell(single).c_str(),
                    Cell(tree).c_str(), Cell(cx).c_str(), Cell(mu).c_str(), Cell(hand).c_str(), Cell(bound).c_str(),
                    ratio.c_str(), verdict.c_str(), overHand.c_str(), notes);
    }
    std::printf("\nwithin target: %d of %d formulas (ratio = ours real / bound; pass when <= 1)\n", passed, counted);
}

void PrintCompileTable(const TableReporter& rep) {
    std::printf("\nCompile throughput (each formula compiled once per iteration, cycling through the set; ours\n"
                "includes the optimiser that a window runs after every compile, muparser its first Eval)\n\n");
    std::printf("%-34s %12s %16s\n", "benchmark", "us/formula", "formulas/s");
    for (const char* key : {"compile/ours/all", "compile/ours/muparser_set", "compile/muparser/muparser_set"}) {
        const double ns = rep.Get(key);
        if (ns < 0) continue;
        std::printf("%-34s %12.2f %16.0f\n", key, ns / 1e3, 1e9 / ns);
    }
}

void PrintDerivativeTable(const TableReporter& rep) {
    std::printf("\nSymbolic derivative in x (derive and optimise, as the plot windows ask for it)\n\n");
    std::printf("%-11s %-26s %7s %7s %12s %10s %10s %8s\n", "formula", "text", "nodes", "nodes'", "build us", "f ns",
                "f' ns", "f'/f");
    FormulaEngine& e = RealWindow().e;
    for (const Formula& f : Formulas()) {
        const double build = rep.Get(Name("derive", f.id, "build"));
        const double df = rep.Get(Name("derive", f.id, "eval"));
        const double fn = rep.Get(Name("eval", f.id, "ours_real"));
        if (build < 0 && df < 0) continue;
        ExprTree t = CompileIn(e, f.text);
        ExprTree d = Derived(f);
        char ratio[16] = "-";
        if (df >= 0 && fn > 0) std::snprintf(ratio, sizeof ratio, "%.2f", df / fn);
        std::printf("%-11s %-26s %7zu %7zu %12s %10s %10s %8s\n", f.id, f.text, marlith::ExprCountNodes(t.get()),
                    marlith::ExprCountNodes(d.get()), build < 0 ? "-" : Cell(build / 1e3).c_str(), Cell(fn).c_str(),
                    Cell(df).c_str(), ratio);
    }
}

bool HasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, std::strlen(name)) == 0) return true;
    return false;
}

// --loop=<formula id>/<row|runat|hand>/<points>: those evaluations alone, no timing, for an
// instruction counter (callgrind, perf stat) to take the difference of two point counts.
int LoopOnly(const char* arg) {
    const std::string spec(arg);
    const std::size_t a = spec.find('/'), b = spec.rfind('/');
    if (a == std::string::npos || b == a) return 1;
    const std::string id = spec.substr(0, a), way = spec.substr(a + 1, b - a - 1);
    const long points = std::atol(spec.c_str() + b + 1);
    for (const Formula& f : Formulas()) {
        if (id != f.id) continue;
        FormulaEngine& e = RealWindow().e;
        ExprTree t = CompileIn(e, f.text);
        marlith::EvalProgram program(t.get());
        const auto& xs = Samples();
        std::vector<Real> out(kSamples);
        std::vector<std::uint8_t> flags(kSamples);
        Real sum = 0;
        const int mode = way == "runat" ? 1 : way == "hand" ? 2 : 0;
        for (long done = 0; done < points; done += kSamples) {
            if (mode == 1) {
                for (int i = 0; i < kSamples; ++i) program.RunAt(e, ParamIndexX, xs[i], out[i]);
            } else if (mode == 2) {
                for (int i = 0; i < kSamples; ++i) out[i] = f.hand(xs[i]);
            } else {
                program.RunRow(e, ParamIndexX, xs.data(), xs.size(), out.data(), flags.data());
            }
            sum += out[kSamples / 3];
        }
        std::printf("%Lg\n", sum);
        return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // --steps: every flat program runs by its steps, none is translated to machine code (the
    // portable path, the machine code's baseline).
    std::vector<char*> given;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") == 0) marlith::EvalProgram::SetNativeAfter(-1);
        else given.push_back(argv[i]);
    }
    argc = static_cast<int>(given.size());
    argv = given.data();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--loop=", 7) == 0) return LoopOnly(argv[i] + 7);
    }
    // Three short repetitions unless told otherwise; the tables take the lowest of them.
    std::vector<char*> args(argv, argv + argc);
    static char reps[] = "--benchmark_repetitions=3";
    static char minTime[] = "--benchmark_min_time=0.1";
    // Repetitions of all benchmarks interleaved in random order: a shared machine changes speed
    // over seconds, and the lowest time of each then comes from the same fast spells for all.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!HasFlag(argc, argv, "--benchmark_repetitions")) args.push_back(reps);
    if (!HasFlag(argc, argv, "--benchmark_min_time")) args.push_back(minTime);
    if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleave);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

    std::vector<Check> checks;
    for (const Formula& f : Formulas()) {
        checks.push_back(CheckFormula(f));
        Judge(f, checks.back());
    }

    RegisterAll();
    TableReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::fflush(stdout);
    PrintEvalTable(rep, checks);
    PrintCompileTable(rep);
    PrintDerivativeTable(rep);
    benchmark::Shutdown();
    return marlith::bench::ExitStatus();
}
