// Cost of building and splitting a function table of about 10^6 characters (y = sin(x) at ten
// decimals, 32 characters a row, as many rows as the budget allows) against a hand-written loop
// that evaluates the same compiled formula through its flat program, formats the same values
// with snprintf into the same text and cuts it into the same sections, in the same run.
//
// Each iteration runs the table and the hand-written loop one after the other, so both meet the
// same spells of a shared machine; the counters keep the lowest time of each and their ratio
// (target: at most 1.5), the table's size, and whether both gave the same text and sections.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "document/core/table_text.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"

namespace {

using namespace marlith;
using bench::Pair;

constexpr int kWidth = 15;
constexpr int kDecimals = 10;

// The hand-written table: the header, then a row per value with both cells printed by snprintf,
// then the cut after the last line end within each 30,000 characters.
void HandTable(FormulaEngine& e, EvalProgram& f, Real from, Real to, int steps, std::string& text,
               std::vector<std::size_t>& starts) {
    text.clear();
    text += std::string(kWidth - 1, ' ') + "x" + std::string(kWidth - 1, ' ') + "y\r\n";
    const int rows = int((kTableTextBudget - text.size()) / (2 * kWidth + 2)) - 2;
    const Real step = (to - from) / steps;
    ParamGuard keep(e.Params);
    char line[128];
    for (int i = 0; i <= std::min(rows, steps); ++i) {
        const Real x = from + i * step;
        Real y = 0;
        int n;
        if (f.RunAt(e, ParamIndexX, x, y))
            n = std::snprintf(line, sizeof line, "%*.*Lf%*.*Lf\r\n", kWidth, kDecimals, x, kWidth, kDecimals, y);
        else
            n = std::snprintf(line, sizeof line, "%*.*Lf%*s\r\n", kWidth, kDecimals, x, kWidth, "indefinido");
        text.append(line, std::size_t(n));
    }
    starts.assign(1, 0);
    std::size_t start = 0;
    while (text.size() - start > kTableSectionChars) {
        const std::size_t end = text.rfind('\n', start + kTableSectionChars - 1);
        start = end + 1;
        starts.push_back(start);
    }
}

void FunctionTable(benchmark::State& state) {
    FormulaEngine e;
    e.SetupEngine();
    PlotItem item;
    InitPlotItem(item, kItemExplicit, 1, 50);
    if (e.Compile("sin(x)") != 0) std::abort();
    item.Trees[1].reset(e.TakeCompileResult());
    item.SavedFrom = 0;
    item.SavedTo = 100;
    item.TableSteps = 32767;
    EvalProgram program(item.Trees[1].get());
    const TableFormat format{kWidth, kDecimals, false};
    const TableTexts texts;
    std::string ours, hand;
    std::vector<std::size_t> ourStarts, handStarts;
    Pair(
        state,
        [&] {
            ours.clear();
            AppendFunctionTable(ours, item, e, format, texts);
            ourStarts = SplitTableSections(ours);
        },
        [&] { HandTable(e, program, item.SavedFrom, item.SavedTo, item.TableSteps, hand, handStarts); },
        [&] { return ours == hand && ourStarts == handStarts; });
    state.counters["chars"] = double(ours.size());
    state.counters["sections"] = double(ourStarts.size());
}

}  // namespace

BENCHMARK(FunctionTable)->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
