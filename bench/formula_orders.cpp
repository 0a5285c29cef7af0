// Cost of compiling high derivatives DERX(n, f) against compiling f itself, in the same run, and
// the size of the trees they give (each order is built from the simplified order before it).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "formula/core/formula_engine.h"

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
            state.SkipWithError("does not compile");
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

}  // namespace

int main(int argc, char** argv) {
    for (const char* f : kFormulas) {
        for (int n : kOrders) {
            benchmark::RegisterBenchmark(("compile/" + Text(f, n)).c_str(), CompileLoop, f, n)->Unit(benchmark::kMicrosecond);
        }
    }
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=3", inter = "--benchmark_enable_random_interleaving=true";
    args.push_back(reps.data());
    args.push_back(inter.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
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
    return 0;
}
