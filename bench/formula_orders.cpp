// Cost of compiling high derivatives DERX(n, f) against compiling f itself, in the same run, and
// the size of the trees they give (each order is built from the simplified order before it).
// Before the timing the derivatives with a closed form (x^9, sin x, e^(2x)) are checked at five
// points against it (1e-12 relative); a wrong derivative, or a formula that does not compile,
// ends the program with status 3.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"

namespace {

using marlith::ExprCountNodes;
using marlith::ExprTree;
using marlith::FormulaEngine;

const char* const kFormulas[] = {"x^9", "sin(x)", "exp(2x)", "tan(x)", "sin(x)/x", "sin(x)*cos(2x)*exp(3x)"};
const int kOrders[] = {0, 1, 3, 9};

std::string Text(const char* f, int n) {
    return n == 0 ? std::string(f) : "derx(" + std::to_string(n) + "," + f + ")";
}

void CompileLoop(benchmark::State& state, const char* f, int n) {
    FormulaEngine e;
    e.SetupEngine();
    const std::string text = Text(f, n);
    for (auto _ : state) {
        if (e.Compile(text) != 0) {
            marlith::bench::Refuse(state, text, "does not compile");
            break;
        }
        ExprTree t(e.TakeCompileResult());
        benchmark::DoNotOptimize(t.get());
    }
}

// Keeps the lowest CPU time of each benchmark's repetitions.
class Table : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const double t = r.GetAdjustedCPUTime();
            auto [it, fresh] = best_.try_emplace(r.benchmark_name().substr(0, r.benchmark_name().find("/repeats")), t);
            if (!fresh && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Get(const std::string& name) const {
        for (const auto& [k, v] : best_) {
            if (k.rfind(name, 0) == 0) return v;
        }
        return 0;
    }

private:
    std::map<std::string, double> best_;
};

// The n-th derivative of the formulas with a closed form, at x; false for the others.
bool ClosedForm(const std::string& f, int n, long double x, long double& out) {
    if (f == "x^9") {
        long double c = 1;
        for (int k = 0; k < n; ++k) c *= 9 - k;
        out = n > 9 ? 0 : c * std::pow(x, 9 - n);
        return true;
    }
    if (f == "sin(x)") {
        const long double v[4] = {std::sin(x), std::cos(x), -std::sin(x), -std::cos(x)};
        out = v[n % 4];
        return true;
    }
    if (f == "exp(2x)") {
        out = std::ldexp(std::exp(2 * x), n);
        return true;
    }
    return false;
}

void CheckDerivatives() {
    FormulaEngine e;
    e.SetupEngine();
    for (const char* f : kFormulas)
        for (int n : kOrders) {
            const std::string text = Text(f, n);
            if (e.Compile(text) != 0) {
                marlith::bench::Refuse(text, "does not compile");
                continue;
            }
            ExprTree t(e.TakeCompileResult());
            for (long double x : {-1.3L, -0.4L, 0.2L, 0.7L, 1.1L}) {
                long double want = 0;
                marlith::Real got = 0;
                if (!ClosedForm(f, n, x, want)) break;
                if (!e.EvaluateAt(t.get(), marlith::ParamIndexX, x, got) ||
                    !marlith::bench::Near(got, want, 1e-12L, 1e-12L)) {
                    marlith::bench::Refuse(text, "differs from its closed form at x = " + std::to_string(double(x)));
                    break;
                }
            }
        }
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* f : kFormulas) {
        for (int n : kOrders) {
            benchmark::RegisterBenchmark(("compile/" + Text(f, n)).c_str(), CompileLoop, f, n)->Unit(benchmark::kMicrosecond);
        }
    }
    // The defaults first, so that the same flags on the command line win.
    std::string reps = "--benchmark_repetitions=3", inter = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args = {argv[0], reps.data(), inter.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    CheckDerivatives();
    Table table;
    benchmark::RunSpecifiedBenchmarks(&table);

    std::printf("\nCompiling DERX(n, f) against compiling f (lowest CPU time of the repetitions)\n\n");
    std::printf("%-34s %12s %10s %8s\n", "formula", "us/compile", "vs f", "nodes");
    FormulaEngine e;
    e.SetupEngine();
    for (const char* f : kFormulas) {
        const double base = table.Get("compile/" + Text(f, 0));
        for (int n : kOrders) {
            const std::string text = Text(f, n);
            const double t = table.Get("compile/" + text);
            std::size_t nodes = 0;
            if (e.Compile(text) == 0) {
                ExprTree tree(e.TakeCompileResult());
                nodes = ExprCountNodes(tree.get());
            }
            std::printf("%-34s %12.2f %10.1f %8zu\n", text.c_str(), t, base > 0 ? t / base : 0, nodes);
        }
    }
    return marlith::bench::ExitStatus();
}
