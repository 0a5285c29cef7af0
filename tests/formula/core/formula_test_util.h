#pragma once
// Helpers shared by the formula engine tests.

#include <string>

#include <gtest/gtest.h>

#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

namespace marlith::test {

// Prefix form of a tree: "+(X,#2)"; constants show their real part (and imaginary part if any).
std::string TreeText(const ExprNode* n);

// An engine set up like a new window.
struct Engine {
    explicit Engine(bool complexWindow = false) : e(complexWindow) { e.SetupEngine(); }
    FormulaEngine e;
};

// Compiles a text that must compile and hands over its tree.
inline ExprTree CompileTree(FormulaEngine& e, const char* text) {
    EXPECT_EQ(0, e.Compile(text)) << text;
    return ExprTree(e.TakeCompileResult());
}

// Runs before a program's steps become machine code, for the duration of a scope.
class NativeAfter {
public:
    explicit NativeAfter(int runs) : saved_(EvalProgram::NativeAfter()) { EvalProgram::SetNativeAfter(runs); }
    ~NativeAfter() { EvalProgram::SetNativeAfter(saved_); }
    NativeAfter(const NativeAfter&) = delete;
    NativeAfter& operator=(const NativeAfter&) = delete;

private:
    int saved_;
};

}  // namespace marlith::test
