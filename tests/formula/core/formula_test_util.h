#pragma once
// Helpers shared by the formula engine tests.

#include <string>

#include <gtest/gtest.h>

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

}  // namespace marlith::test
