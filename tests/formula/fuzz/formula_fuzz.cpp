// Fuzz target: any text is compiled in a real and in a complex window; trees that compile are
// evaluated at a few points and differentiated. No input may crash, hang or leak. A flat program
// of a copy of each tree runs alongside and must give the same results and jump reports.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"

using namespace marlith;

namespace {

FormulaEngine& engine(bool complexWindow) {
    static FormulaEngine* engines[2] = {};
    FormulaEngine*& e = engines[complexWindow ? 1 : 0];
    if (!e) {
        e = new FormulaEngine(complexWindow);
        e->UserFunctions.push_back({"x*x", "sq", 1});
        e->UserFunctions.push_back({"sq(x)+2y", "fxy", 2});
        e->UserFunctions.push_back({"x+y*z", "hhh", 3});
        e->UserFunctions.push_back({"rec(x)+1", "rec", 1});
        e->SetupEngine();
        e->ComplexEval = complexWindow;
    }
    return *e;
}

void exercise(FormulaEngine& e, const std::string& text) {
    const int code = e.Compile(text);
    if (code != 0) {
        if (e.CompileResult) __builtin_trap();
        return;
    }
    ExprTree tree(e.TakeCompileResult());
    if (!tree) __builtin_trap();
    ExprTree copy(ExprClone(tree.get()));
    EvalProgram program(copy.get());
    static const Real xs[] = {-2.5L, 0, 1, 3.75L, 0.5L, -1e-3L};
    for (Real x : xs) {
        Real v = 0, w = 0;
        e.JumpSeen = false;
        const bool ok = e.EvaluateAt(tree.get(), ParamIndexX, x, v);
        const bool jump = e.JumpSeen;
        e.JumpSeen = false;
        const bool pok = program.RunAt(e, ParamIndexX, x, w);
        if (ok != pok || jump != e.JumpSeen || std::memcmp(&v, &w, 10) != 0) __builtin_trap();
    }
    ExprNode* d = nullptr;
    e.DeriveAndOptimize(tree.get(), OpLetterX, d);
    ExprTree derivative(d);
    Real v;
    e.EvaluateAt(derivative.get(), ParamIndexX, 0.5L, v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FormulaTextLimit + 100) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    exercise(engine(false), text);
    exercise(engine(true), text);
    return 0;
}
