// Cost of building and splitting a function table of about 10^6 characters (y = sin(x) at ten
// decimals, 32 characters a row, as many rows as the budget allows) against a hand-written loop
// that computes sin x in long double C++ at the same points, formats the values with snprintf into
// the same text and cuts it into the same sections, in the same run.
//
// Each iteration runs the table and the hand-written loop one after the other, so both meet the
// same spells of a shared machine; the counters keep the lowest time of each and their ratio
// (target: at most 1.5), the table's size, and whether both gave the same text and sections
// (character for character; otherwise the row is marked and the program ends with status 3).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "document/core/table_text.h"
#include "formula/core/formula_engine.h"

namespace {

using namespace marlith;
using bench::Pair;

constexpr int kWidth = 15;
constexpr int kDecimals = 10;

// The hand-written table: the header, then a row per value with both cells printed by snprintf,
// then the cut after the last line end within each 30,000 characters.
void HandTable(long double from, long double to, int steps, std::string& text, std::vector<std::size_t>& starts) {
    text.clear();
    text += std::string(kWidth - 1, ' ') + "x" + std::string(kWidth - 1, ' ') + "y\r\n";
    const int rows = int((kTableTextBudget - text.size()) / (2 * kWidth + 2)) - 2;
    const long double step = (to - from) / steps;
    char line[128];
    for (int i = 0; i <= std::min(rows, steps); ++i) {
        const long double x = from + i * step;
        const long double y = std::sin(x);
        const int n = std::snprintf(line, sizeof line, "%*.*Lf%*.*Lf\r\n", kWidth, kDecimals, x, kWidth, kDecimals, y);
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
        [&] { HandTable(item.SavedFrom, item.SavedTo, item.TableSteps, hand, handStarts); },
        [&] { return ours == hand && ourStarts == handStarts; });
    state.counters["chars"] = double(ours.size());
    state.counters["sections"] = double(ourStarts.size());
}

}  // namespace

BENCHMARK(FunctionTable)->Unit(benchmark::kMillisecond)->Iterations(15);

MARLITH_BENCH_MAIN();
