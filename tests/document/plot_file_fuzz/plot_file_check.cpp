/*
 * Runs arbitrary bytes through the plot-file reader as three windows would, a 2D real plane, a 2D
 * complex plane and a 3D window, and returns the first broken property as text, or an empty string
 * when all hold. For each window, Check reads with a context from ContextOf, lets through only the
 * known refusal codes, tests the document against Limits, then Rebuild compiles the items. The
 * result is written, read back, rebuilt and written again, and the two byte runs are compared. The
 * formula engines are made once per complex flag and kept between inputs, so Rebuild resets what
 * it reads from them. PlotFileSeeds builds the starting corpus from hand-laid files, three rich
 * documents and an empty 2D document.
 */
#include "tests/document/plot_file_fuzz/plot_file_check.h"

#include <algorithm>
#include <memory>

#include "base/random.h"
#include "document/core/inventory.h"
#include "document/core/item_compile.h"
#include "document/core/item_kinds.h"
#include "document/core/plot_file.h"
#include "document/core/plot_file_items.h"
#include "formula/core/formula_engine.h"
#include "tests/document/core/plot_file_fixtures.h"

namespace marlith::fuzz {

namespace {

// Size of the usage map handed to each compilation; every Rebuild starts from a fresh one filled
// with zeros.
constexpr std::size_t kUsageBytes = 1000;

// Made lazily, one per complex flag, set up once and never deleted. Its user functions, reserved
// names and parameters outlive each input, so Rebuild must overwrite them before compiling.
FormulaEngine& Engine(bool complexWindow) {
    static FormulaEngine* engines[2] = {};
    FormulaEngine*& e = engines[complexWindow ? 1 : 0];
    if (!e) {
        e = new FormulaEngine(complexWindow);
        e->SetupEngine();
    }
    return *e;
}

struct Window {
    std::int32_t fileKind;
    bool complexWindow;
    int dimension;
};
// Checked in this order, and CheckPlotFile reports only the first window that fails.
constexpr Window kWindows[] = {{kFileKind2D, false, 2}, {kFileKind2D, true, 2}, {kFileKind3D, false, 3}};

PlotReadContext ContextOf(const Window& w) {
    PlotReadContext c;
    c.fileKind = w.fileKind;
    c.complexWindow = w.complexWindow;
    c.dimension = w.dimension;
    // The default settings depend only on the complex flag, so the two 2D windows differ in
    // settings as well as in plane.
    c.settings = DefaultPlotFileSettings(w.complexWindow);
    return c;
}

// Returns a description of the first limit the read document breaks, or an empty string. The
// reader's answer of 0 alone does not promise these limits; the property is that it does.
std::string Limits(const PlotDocument& doc) {
    const int count = doc.Count();
    // Indexes run from 0 to kLargestMaxIndex, so one more item than that cannot fit.
    if (count > kLargestMaxIndex + 1) return "more items than an inventory holds";
    for (int n = 0; n < count; ++n) {
        const PlotItem& it = doc.items[std::size_t(n)];
        if (doc.names[std::size_t(n)].size() > kItemNameLimit) return "a name beyond its field";
        for (const std::string& t : it.Texts)
            if (t.size() > kItemTextLimit) return "a text beyond its field";
        // A parent of -1 stands for none; any other value must name an earlier item, so a parent
        // is always found before the item that uses it.
        if (it.Parent != -1 && (it.Parent < 0 || it.Parent >= n)) return "a parent not before its item";
        // Items whose Derivation is 125 skip the second-parent check whatever Parent2 holds.
        if (it.Derivation != 125 && it.Parent2 != -1 && (it.Parent2 < 0 || it.Parent2 >= n))
            return "a second parent not before its item";
        // A zero divisor is refused only for items whose drawing reads it.
        if (it.StepDivisor == 0 && DrawsWithStepDivisor(it)) return "a step divisor of 0 that the drawing reads";
    }
    // Only the upper bound is checked, so negative anchors pass.
    for (const LabelList* list : {&doc.textLabels, &doc.evaluatedLabels, &doc.equationLabels})
        for (const TextLabel& l : *list)
            if (l.anchor >= count) return "a label anchored to no item";
    for (const PictureRecord& p : doc.pictures)
        if (p.anchor >= count) return "a picture anchored to no item";
    for (const ShadeRecord& s : doc.shades)
        if (s.Curve < 0 || s.Curve >= count || s.Bound >= count || s.Bound < kShadeToAxis)
            return "a shading of no item";
    for (const RegionRecord& g : doc.regions)
        for (std::int16_t m : g.Members)
            if (m < 0 || m >= count) return "a region of no item";
    for (std::int32_t u : doc.settings.sliderUnits)
        if (u < 1) return "slider units below 1";
    for (std::int32_t p : doc.settings.pageSteps)
        if (p < 1) return "page steps below 1";
    return {};
}

// The items compiled as a window compiles them after loading; the random generator starts alike
// for every compilation, so that formulas drawing random numbers give the same trees.
void Rebuild(PlotDocument& doc, const Window& w) {
    // Items are moved into an inventory, compiled there and moved back, so until the last loop
    // doc.items holds moved-from entries.
    const int count = doc.Count();
    // Leaves ten spare slots beyond the last index, capped at the largest allowed: 5 items give
    // room for index 14.
    Inventory inventory(std::min(count - 1 + 10, int(kLargestMaxIndex)));
    for (int n = 0; n < count; ++n) inventory.Items[std::size_t(n)] = std::move(doc.items[std::size_t(n)]);
    // An empty document gives a last index of -1.
    inventory.LastIndex = std::int16_t(count - 1);
    FormulaEngine& engine = Engine(w.complexWindow);
    // The shared engine still holds the previous input's functions and parameters; each is
    // replaced before compiling.
    engine.UserFunctions = doc.userFunctions;
    engine.BuildReservedNames();
    engine.Params.lower = doc.paramLower;
    engine.Params.values = doc.paramValues;
    engine.Params.upper = doc.paramUpper;
    UsageBytes usage(kUsageBytes, 0);
    ItemCompileSettings settings;
    settings.dimension = w.dimension;
    ItemCompiler compiler(engine, inventory, usage, settings);
    SeedRandom(1);
    // For each loaded item, point k takes Values[2k] and Values[2k+1] as x and y with z 0, up to
    // kPolynomialPoints or the number of points, whichever is smaller: point 1 reads Values[2] and
    // Values[3].
    CompileLoadedItems(compiler, inventory, [&inventory](int n) {
        PlotItem& it = inventory.Items[std::size_t(n)];
        for (std::size_t k = 0; k < kPolynomialPoints && k < it.Points.size(); ++k)
            it.Points[k] = Vec3(it.Values[2 * k], it.Values[2 * k + 1], 0);
    });
    // Items are prepared for saving as a window prepares them before writing, so both writes in
    // Check see the same form.
    for (int n = 0; n < count; ++n) {
        PlotItem& it = inventory.Items[std::size_t(n)];
        PrepareItemForSave(it);
        PrepareBodyItemForSave(it);
        doc.items[std::size_t(n)] = std::move(it);
    }
}

std::string Check(const std::uint8_t* data, std::size_t size, const Window& w) {
    const PlotReadContext c = ContextOf(w);
    PlotDocument doc;
    const int code = ReadPlotDocument(data, size, c, doc);
    // Zero and the three refusal codes are the only allowed answers; any other code is reported
    // with its number.
    if (code != 0 && code != kPlotFileUnreadable && code != kPlotFileNewer && code != kPlotFileOtherPlane)
        return "the reader answered " + std::to_string(code);
    // A refused file has no further properties to check.
    if (code != 0) return {};
    // Limits runs before Rebuild, so compilation only sees documents within the limits.
    if (std::string problem = Limits(doc); !problem.empty()) return problem;
    Rebuild(doc, w);
    ByteWriter once;
    if (!WritePlotDocument(once, doc)) return "a document read cannot be written";
    PlotDocument again;
    // Read back with the same context, so a refusal here means the writer produced something its
    // own reader rejects.
    if (const int back = ReadPlotDocument(once.data(), c, again)) return "a written document is refused with " + std::to_string(back);
    Rebuild(again, w);
    ByteWriter twice;
    if (!WritePlotDocument(twice, again)) return "a document read back cannot be written";
    // Both byte runs come after a Rebuild, so anything compilation changes in the items must
    // settle after one round.
    if (once.data() != twice.data()) return "a written document reads back differently";
    return {};
}

}  // namespace

std::string CheckPlotFile(const std::uint8_t* data, std::size_t size) {
    for (const Window& w : kWindows) {
        const std::string problem = Check(data, size, w);
        if (!problem.empty())
            return std::string(w.dimension == 3 ? "3D window: " : w.complexWindow ? "complex window: " : "2D window: ") +
                   problem;
    }
    return {};
}

std::vector<Input> PlotFileSeeds() {
    std::vector<Input> seeds;
    // Fourteen hand-laid files, one for each listed version.
    for (int version : {55, 54, 53, 47, 46, 45, 44, 37, 33, 29, 24, 23, 12, 8})
        seeds.push_back({"hand-v" + std::to_string(version), test::HandLaidPlotFile(version)});
    struct Rich {
        const char* name;
        int dimension;
        bool complexPlane;
    };
    for (const Rich& r : {Rich{"rich-2d", 2, false}, Rich{"rich-complex", 2, true}, Rich{"rich-3d", 3, false}}) {
        PlotDocument doc = test::RichPlotDocument(r.dimension, r.complexPlane);
        // Prepared as Rebuild prepares items, so the seeds start in the form the check writes; the
        // write result is not checked.
        for (PlotItem& it : doc.items) {
            PrepareItemForSave(it);
            PrepareBodyItemForSave(it);
        }
        ByteWriter w;
        WritePlotDocument(w, doc);
        seeds.push_back({r.name, w.data()});
    }
    // A document with nothing but its file kind and default 2D real settings.
    PlotDocument empty;
    empty.header.fileKind = kFileKind2D;
    empty.settings = DefaultPlotFileSettings(false);
    ByteWriter w;
    WritePlotDocument(w, empty);
    seeds.push_back({"empty", w.data()});
    return seeds;
}

}  // namespace marlith::fuzz
