/*
 * Reads fuzz input as each of three plot-file sections: labels, pictures and user functions. For
 * whatever a reader accepts, it checks that the fields stay within their limits, writes them,
 * reads that writing back to its end and writes again, and requires both writings to be equal byte
 * for byte. CheckSections runs the three checks and returns the first problem, or an empty string.
 * The user-function check shares one engine across inputs, clears its list before each read and
 * afterwards, and also compiles and evaluates calls of the functions read. SectionSeeds builds
 * starting inputs with the same writers, plus hand-built records in the older layouts.
 */
#include "tests/formula/sections_fuzz/sections_check.h"

#include "canvas/core/label_records.h"
#include "canvas/core/picture_records.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "shell/core/settings_block.h"

namespace marlith::fuzz {

namespace {

// Made on first use and kept for the whole run; it is never deleted.
FormulaEngine& engine() {
    static FormulaEngine* e = [] {
        auto* made = new FormulaEngine(false);
        made->SetupEngine();
        return made;
    }();
    return *e;
}

std::string checkLabels(const std::uint8_t* data, std::size_t size) {
    // Each input is read twice; with keepInUse false every label that comes back must be in use,
    // and a refused input is not a fault.
    for (bool keepInUse : {false, true}) {
        ByteReader r(data, size);
        LabelList list;
        if (!ReadLabels(r, list, keepInUse)) continue;
        for (const TextLabel& l : list) {
            if (l.text.size() >= kLabelTextBytes || l.text.find('\0') != std::string::npos) return "a label text beyond its field";
            if (!keepInUse && !l.inUse) return "a label read not in use";
        }
        ByteWriter once;
        if (!WriteLabels(once, list)) return "labels read cannot be written";
        ByteReader back(once.data());
        LabelList again;
        // Read back with keepInUse true so nothing written is dropped, and atEnd requires the
        // reader to consume every byte the writer produced.
        if (!ReadLabels(back, again, true) || !back.atEnd()) return "written labels are refused";
        ByteWriter twice;
        WriteLabels(twice, again);
        // A second writing of the reread list must equal the first byte for byte.
        if (twice.data() != once.data()) return "labels read back differently";
    }
    return {};
}

std::string checkPictures(const std::uint8_t* data, std::size_t size) {
    ByteReader r(data, size);
    PictureList list;
    if (!ReadPictures(r, list)) return {};
    std::size_t total = 0;
    for (const PictureRecord& p : list) total += p.metafile.size();
    // Every metafile byte was read from the input, so together they cannot exceed its size.
    if (total > size) return "pictures hold more bytes than were read";
    ByteWriter once;
    if (!WritePictures(once, list)) return "pictures read cannot be written";
    ByteReader back(once.data());
    PictureList again;
    if (!ReadPictures(back, again) || !back.atEnd()) return "written pictures are refused";
    ByteWriter twice;
    WritePictures(twice, again);
    if (twice.data() != once.data()) return "pictures read back differently";
    return {};
}

std::string checkUserFunctions(const std::uint8_t* data, std::size_t size) {
    FormulaEngine& e = engine();
    // Each input is tried as the current layout and as the version-50 layout.
    for (int version : {kProgramVersion, 50}) {
        ByteReader r(data, size);
        e.UserFunctions.clear();
        if (!e.ReadUserFunctions(r, version)) continue;
        // This is a copy, because reading the written bytes back replaces the engine's list.
        const std::vector<UserFunction> read = e.UserFunctions;
        for (const UserFunction& f : read) {
            if (f.formula.size() > 255 || f.name.size() > 9) return "a function beyond its fields";
            if (f.arity < 1 || f.arity > 3) return "a function of a wrong arity";
        }
        ByteWriter once;
        e.WriteUserFunctions(once);
        ByteReader back(once.data());
        if (!e.ReadUserFunctions(back, kProgramVersion) || !back.atEnd()) return "written functions are refused";
        ByteWriter twice;
        e.WriteUserFunctions(twice);
        if (twice.data() != once.data()) return "functions read back differently";
        // Each function called as a formula would call it.
        static const char* const kArgs[] = {"(x)", "(x,2)", "(x,2,0.5)"};
        // At most 16 functions are called, and the arity of 1 to 3 picks the argument list. A call
        // that fails to compile is skipped and the result is ignored; only the compile and the
        // evaluation have to finish.
        std::size_t tried = 0;
        for (const UserFunction& f : read) {
            if (++tried > 16) break;
            if (e.Compile(f.name + kArgs[f.arity - 1]) != 0) continue;
            ExprTree tree(e.TakeCompileResult());
            Real v = 0;
            e.EvaluateAt(tree.get(), ParamIndexX, 0.5L, v);
        }
    }
    // Leaves the shared engine empty for the next input.
    e.UserFunctions.clear();
    return {};
}

}  // namespace

std::string CheckSections(const std::uint8_t* data, std::size_t size) {
    // The checks run in order, and the first problem ends the run.
    for (auto check : {checkLabels, checkPictures, checkUserFunctions}) {
        std::string problem = check(data, size);
        if (!problem.empty()) return problem;
    }
    return {};
}

std::vector<Input> SectionSeeds() {
    std::vector<Input> seeds;
    {
        LabelList labels(3);
        labels[0].text = "m\xe1ximo";
        labels[0].x = 1.5L;
        labels[0].y = -2;
        labels[0].anchor = kAnchorFrame;
        labels[1].text = std::string(60, 'L');
        labels[1].anchor = 4;
        labels[1].noBox = 1;
        SetLabelHiddenWithItem(labels[1], true);
        labels[2].text = "=f(1)";
        labels[2].evaluatedText = kEvaluatedTextIndexBase + 2;
        labels[2].font.escapement = 450;
        NumberLabels(labels, 0);
        ByteWriter w;
        WriteLabels(w, labels);
        seeds.push_back({"labels", w.data()});
    }
    {
        PictureList pictures(2);
        pictures[0].metafile = {1, 0, 0, 0, 108, 0, 0, 0};
        pictures[0].rect.xLow = -1;
        pictures[0].rect.xHigh = 1;
        pictures[0].rect.yLow = -2;
        pictures[0].rect.yHigh = 2;
        pictures[1].anchor = 3;
        pictures[1].transparent = 0;
        ByteWriter w;
        WritePictures(w, pictures);
        seeds.push_back({"pictures", w.data()});
        ByteWriter old;  // the older layout: a positive count and no anchor blocks
        old.i16(1);
        for (long double v : {0.0L, 1.0L, 0.0L, 1.0L}) old.ext(v);
        old.u8(1);
        old.i32(0);
        seeds.push_back({"pictures-old", old.data()});
    }
    {
        FormulaEngine& e = engine();
        e.UserFunctions = {{"x*x", "sq", 1}, {"sq(x)+2y", "fxy", 2}, {"x+y*z", "hhh", 3}, {"sin(x)/x", "sinc", 1}};
        ByteWriter w;
        e.WriteUserFunctions(w);
        seeds.push_back({"functions", w.data()});
        ByteWriter old;  // version 50 and before: 61-byte formulas
        old.i16(2);
        // Each old record is a 61-byte formula, a 10-byte name, a 16-bit arity and a 32-bit
        // integer: 77 bytes.
        old.fixedText("x^3-x", 61);
        old.fixedText("cub", 10);
        old.i16(1);
        old.i32(0);
        old.fixedText("cub(x)*y", 61);
        old.fixedText("cy", 10);
        old.i16(2);
        old.i32(0);
        seeds.push_back({"functions-old", old.data()});
        e.UserFunctions.clear();
    }
    return seeds;
}

}  // namespace marlith::fuzz
