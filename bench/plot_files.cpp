// Saving and loading plot documents against a bare read of the same bytes, in MB/s:
// - a document of 1000 items of mixed plane kinds (explicit, polar, parametric and implicit
//   curves, segments, lines, points, differential equations with start records, recursions,
//   series), whose read and rebuild (every item compiled as after loading) should stay under
//   100 ms;
// - a document of 32000 point items (the inventory's limit).
// For each: the bare read (the file's bytes from the disk into memory), the parse alone, the
// parse with the rebuild, the writer alone and the save (writer, temporary file, sync, rename).
// The counters give each case's MB/s over the file's size and its time as a multiple of the bare
// read's in the same run. Before the timing each document is read back and written again: the
// bytes must be the file's, or the program ends with status 3 (a reader or writer that loses
// something is not timed). The short run of the test suite (MARLITH_BENCH_SHORT) takes 100 mixed
// items and 1000 points.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/binary_codec.h"
#include "bench/agreement.h"
#include "bench/plane_document.h"
#include "base/random.h"
#include "document/core/inventory.h"
#include "document/core/item_compile.h"
#include "document/core/plot_file.h"
#include "document/core/plot_file_items.h"
#include "formula/core/formula_engine.h"

namespace {

using namespace marlith;

struct Kind {
    int type;
    const char* texts[4];
};
// Texts as the entry dialogs store them, with parameters in use.
const Kind kMixed[] = {
    {201, {"", "A*sin(x)+x^2/10", "", ""}},      {202, {"", "", "1+B*cos(3t)", ""}},
    {203, {"cos(t)*A", "sin(2t)", "", ""}},       {204, {"", "", "x^2+y^2-C", ""}},
    {205, {"0", "0", "A", "B"}},                  {208, {"1", "-1", "B"}},
    {209, {"A", "B", "", ""}},                    {210, {"y", "-x-0.1*y", "", ""}},
    {212, {"x+1", "x*y/2", "", ""}},              {218, {"n", "1/n^2", "", ""}},
};

PlotDocument MixedDocument(int count) {
    PlotDocument doc = bench::PlaneDocument(count);
    for (int n = 0; n < count; ++n) {
        const Kind& k = kMixed[std::size_t(n) % std::size(kMixed)];
        PlotItem& it = doc.items[std::size_t(n)];
        InitPlotItem(it, k.type, 1 + n % 20, 50);
        for (int t = 0; t < 4 && k.texts[t]; ++t) it.Texts[std::size_t(t)] = k.texts[t];
        it.Texts[6] = "-3;3";
        if (k.type == 210) {
            auto p = std::make_unique<InitialPoint>();
            InitInitialPoint(*p, 210, 0, 1, kNoSelector, 2, 0, 1);
            p->Start = Vec3(Real(n % 7) / 7, 0, 0);
            p->End = 10;
            PushInitialPoint(it.SubCurves, std::move(p));
        }
        if (n % 50 == 0) doc.names[std::size_t(n)] = "curva " + std::to_string(n);
    }
    doc.paramValues[1] = Complex(1.5L, 0);
    doc.paramValues[2] = Complex(0.5L, 0);
    doc.paramValues[3] = Complex(1, 0);
    return doc;
}

PlotDocument PointDocument(int count) {
    PlotDocument doc = bench::PlaneDocument(count);
    for (int n = 0; n < count; ++n) {
        PlotItem& it = doc.items[std::size_t(n)];
        InitPlotItem(it, kItemPoint2D, 1 + n % 20, 50);
        it.Texts[0] = std::to_string(n % 400) + "/40";
        it.Texts[1] = std::to_string(n / 400) + "/8";
    }
    return doc;
}

struct Fixture {
    std::string path;
    std::vector<std::uint8_t> bytes;
    PlotReadContext context;
};

Fixture& FixtureOf(bool points) {
    static Fixture fixtures[2];
    Fixture& f = fixtures[points ? 1 : 0];
    if (!f.bytes.empty()) return f;
    const bool small = bench::ShortMode();
    const PlotDocument doc = points ? PointDocument(small ? 1000 : kLargestMaxIndex) : MixedDocument(small ? 100 : 1000);
    ByteWriter w;
    if (!WritePlotDocument(w, doc)) std::abort();
    // The bytes as the program writes the document once it has read it (a start record made here
    // leaves one flag the reader sets: the first write and the second differ in that byte).
    f.context.fileKind = kFileKind2D;
    PlotDocument read;
    ByteWriter again;
    if (ReadPlotDocument(w.data(), f.context, read) != 0 || !WritePlotDocument(again, read)) std::abort();
    f.bytes = again.data();
    f.path = (std::filesystem::temp_directory_path() / (points ? "bench_points.kx2" : "bench_mixed.kx2")).string();
    if (!writeFileAtomically(f.path, f.bytes)) std::abort();
    f.context.fileKind = kFileKind2D;
    return f;
}

FormulaEngine& Engine() {
    static FormulaEngine* e = [] {
        auto* made = new FormulaEngine(false);
        made->SetupEngine();
        return made;
    }();
    return *e;
}

// The document's items compiled as a window compiles them after loading.
void Rebuild(PlotDocument& doc) {
    const int count = doc.Count();
    Inventory inventory(std::min(count - 1 + 10, int(kLargestMaxIndex)));
    for (int n = 0; n < count; ++n) inventory.Items[std::size_t(n)] = std::move(doc.items[std::size_t(n)]);
    inventory.LastIndex = std::int16_t(count - 1);
    FormulaEngine& engine = Engine();
    engine.Params.values = doc.paramValues;
    UsageBytes usage(1000, 0);
    ItemCompiler compiler(engine, inventory, usage, ItemCompileSettings{});
    CompileLoadedItems(compiler, inventory, nullptr);
    benchmark::DoNotOptimize(usage.data());
}

enum Step { kBareRead, kParse, kParseRebuild, kWrite, kSave };

// The lowest time of each step of each fixture, for the ratios to the bare read.
double gBest[2][5];

void Report(benchmark::State& state, bool points, Step step, double seconds) {
    double& best = gBest[points ? 1 : 0][step];
    if (best == 0 || seconds < best) best = seconds;
    const double mb = double(FixtureOf(points).bytes.size()) / 1e6;
    state.counters["MB/s"] = mb / best;
    state.counters["ms"] = best * 1e3;
    const double bare = gBest[points ? 1 : 0][kBareRead];
    if (bare > 0) state.counters["x_bare"] = best / bare;
}

void BM_PlotFile(benchmark::State& state) {
    const bool points = state.range(0) != 0;
    const Step step = Step(state.range(1));
    Fixture& f = FixtureOf(points);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        switch (step) {
            case kBareRead: {
                std::vector<std::uint8_t> bytes;
                if (!readWholeFile(f.path, bytes)) std::abort();
                benchmark::DoNotOptimize(bytes.data());
                break;
            }
            case kParse:
            case kParseRebuild: {
                std::vector<std::uint8_t> bytes;
                if (!readWholeFile(f.path, bytes)) std::abort();
                PlotDocument doc;
                if (ReadPlotDocument(bytes, f.context, doc) != 0) std::abort();
                if (step == kParseRebuild) {
                    SeedRandom(1);
                    Rebuild(doc);
                }
                benchmark::DoNotOptimize(doc.items.data());
                break;
            }
            case kWrite:
            case kSave: {
                state.PauseTiming();
                PlotDocument doc;
                if (ReadPlotDocument(f.bytes, f.context, doc) != 0) std::abort();
                state.ResumeTiming();
                const auto begin = std::chrono::steady_clock::now();
                ByteWriter w;
                if (!WritePlotDocument(w, doc)) std::abort();
                if (step == kSave && !writeFileAtomically(f.path + ".saved", w.data())) std::abort();
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                Report(state, points, step, seconds);
                continue;
            }
        }
        Report(state, points, step, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes.size()));
}

void Cases(benchmark::internal::Benchmark* b) {
    for (int points : {0, 1})
        for (int step : {kBareRead, kParse, kParseRebuild, kWrite, kSave}) b->Args({points, step});
}

BENCHMARK(BM_PlotFile)->Apply(Cases)->ArgNames({"points32000", "step"})->Unit(benchmark::kMillisecond)->MinTime(bench::ShortMode() ? 0.01 : 0.5);

// The document read back and written again gives the file's bytes.
void CheckRoundTrip(bool points) {
    Fixture& f = FixtureOf(points);
    PlotDocument doc;
    ByteWriter w;
    const char* what = points ? "the point document" : "the mixed document";
    if (ReadPlotDocument(f.bytes, f.context, doc) != 0) bench::Refuse(what, "its file does not read back");
    else if (!WritePlotDocument(w, doc) || w.data() != f.bytes) bench::Refuse(what, "written again it gives other bytes");
}

}  // namespace

MARLITH_BENCH_MAIN_WITH(CheckRoundTrip(false); CheckRoundTrip(true));
