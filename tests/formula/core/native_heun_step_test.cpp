// The machine code of a Heun step: every way out of it (a step taken, the zero rule, a cut at the
// end time either way, a step that cannot advance the time, and the ways back to the steps at the
// entry, in the first field and in the second) leaves the FPU stack as it found it, without a
// stack fault; a step it hands back leaves the state as it came; the outcome tells which way it
// went.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/native_heun_step.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using namespace marlith::test;

namespace {

// The top of the FPU stack, whether every register is empty, and the stack fault flag (set by a
// push onto a full stack or a pop from an empty one since the last clear).
struct Fpu {
    int top = 0;
    bool empty = false;
    bool fault = false;
};

Fpu FpuNow() {
    Fpu f;
#if defined(__x86_64__) && defined(__GNUC__)
    unsigned char env[28];
    asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(env));
    std::uint16_t status = 0, tags = 0;
    std::memcpy(&status, env + 4, 2);
    std::memcpy(&tags, env + 8, 2);
    f.top = (status >> 11) & 7;
    f.empty = tags == 0xffff;
    f.fault = (status & 0x40) != 0;
#endif
    return f;
}

void ClearFpuFlags() {
#if defined(__x86_64__) && defined(__GNUC__)
    asm volatile("fnclex");
#endif
}

bool SameState(const HeunState& a, const HeunState& b) {
    for (const Real* v : {&a.p.x, &a.p.y, &a.p.z, &a.h, &a.T}) {
        const Real* w = &b.p.x + (v - &a.p.x);
        if (v == &a.h) w = &b.h;
        if (v == &a.T) w = &b.T;
        if (!SameBytes(*v, *w)) return false;
    }
    return true;
}

// The three components as the step's code takes them: a program, or a letter alone, or a constant.
struct Field {
    Field(FormulaEngine& e, const char* const (&texts)[3]) {
        for (std::size_t k = 0; k < 3; ++k) {
            trees[k] = CompileTree(e, texts[k]);
            NativeHeunStep::Part& part = parts[k];
            if (programs[k].Build(trees[k].get())) {
                part.kind = NativeHeunStep::PartKind::Program;
                part.program = &programs[k];
            } else if (IsLetterCode(trees[k]->op)) {
                part.kind = NativeHeunStep::PartKind::Letter;
                part.letter = trees[k]->op - OpLetterAt;
            } else {
                part.kind = NativeHeunStep::PartKind::Constant;
                part.constant = trees[k]->value.re;
            }
        }
    }
    std::array<ExprTree, 3> trees;
    std::array<EvalProgram, 3> programs;
    std::array<NativeHeunStep::Part, 3> parts;
};

}  // namespace

TEST(NativeHeunStep, EveryWayOutLeavesTheStackAsItFoundItAndTellsWhichWayItWent) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code here";
    constexpr int kBack = 0;  // handed back to the steps
    constexpr int kMoved = NativeHeunStep::kDone | NativeHeunStep::kTested;
    struct Case {
        const char* name;
        int dimension = 3;
        const char* f[3];
        Vec3 p;
        bool arcLength = false;
        Real h, T, end, tolerance;
        int outcome;  // exactly
    };
    const Case kCases[] = {
        {"a step", 3, {"10(y-x)", "x(28-z)-y", "xy-8z/3"}, {1, 1, 1}, true, 0.01L, 0, 1, 0, kMoved | NativeHeunStep::kInBox},
        {"the zero rule", 3, {"10(y-x)", "x(28-z)-y", "xy-8z/3"}, {1, 1, 1}, true, 0.01L, 0, 1, 100,
         NativeHeunStep::kDone | NativeHeunStep::kZero},
        {"cut forward", 3, {"-y", "x", "z/2"}, {1, 0.5L, 1}, false, 0.1L, 0, 0.01L, 0,
         kMoved | NativeHeunStep::kInBox | NativeHeunStep::kCut | NativeHeunStep::kLanded},
        {"cut backward", 3, {"-y", "x", "z/2"}, {1, 0.5L, 1}, false, -0.1L, 0, -0.01L, 0,
         kMoved | NativeHeunStep::kInBox | NativeHeunStep::kCut | NativeHeunStep::kLanded},
        {"cut where it stands", 3, {"-y", "x", "z/2"}, {1, 0.5L, 1}, false, 0.1L, 0, 0, 0,
         kMoved | NativeHeunStep::kInBox | NativeHeunStep::kCut},
        {"no time to advance", 3, {"-y", "x", "z/2"}, {1, 0.5L, 1}, false, 0.1L, 1e30L, 1e31L, 0,
         NativeHeunStep::kDone | NativeHeunStep::kStalled},
        {"a letter at zero", 3, {"-y", "x", "z/2"}, {1, 0, 1}, false, 0.1L, 0, 1, 0, kBack},
        {"a pole in the first field", 2, {"1/(1-x)", "y", "0"}, {1, 1, 1}, false, 0.1L, 0, 1, 0, kBack},
        {"a root running out in the first field", 2, {"1", "sqrt(1-x)", "0"}, {1.5L, 1, 1}, false, 0.5L, 0, 10, 0, kBack},
        {"a root running out in the second field", 2, {"1", "sqrt(1-x)", "0"}, {0.9L, 1, 1}, false, 0.5L, 0, 10, 0, kBack},
        {"out of the box", 3, {"x", "y", "z"}, {4.9L, 1, 1}, false, 0.5L, 0, 10, 0, kMoved},
        {"closing", 3, {"-y", "x", "0.001"}, {1, 0.001L, 1}, true, 0.001L, 0, 10, 0,
         kMoved | NativeHeunStep::kInBox | NativeHeunStep::kClosed},
        {"a step in the plane, z out of the box", 2, {"y", "(1-x^2)y-x", "0"}, {2, 0.5L, 7}, false, 0.005L, 0, 1, 0, kMoved},
    };
    NativeAfter way(0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Engine w;
        const Field field(w.e, c.f);
        NativeHeunStep::Rules rules;
        rules.arcLength = c.arcLength;
        rules.zeroTest = true;
        rules.dimension = c.dimension;
        rules.boxTest = true;
        rules.boxMin = Vec3(-5, -5, -5);
        rules.boxMax = Vec3(5, 5, 5);
        rules.closureTest = true;
        rules.last = Vec3(1, 0, 1);
        rules.closedTolerance = 0.01L;
        const auto code = NativeHeunStep::Make(field.parts, rules);
        ASSERT_TRUE(code);
        HeunState s{.p = c.p, .h = c.h, .T = c.T, .end = c.end, .zeroTolerance = c.tolerance, .direction = c.h > 0 ? 1 : -1};
        const HeunState before = s;
        ClearFpuFlags();
        const Fpu entry = FpuNow();
        const int outcome = code->Run(s, w.e.Params.values.data());
        const Fpu exit = FpuNow();
        EXPECT_EQ(entry.top, exit.top);
        EXPECT_TRUE(exit.empty);
        EXPECT_FALSE(exit.fault);
        EXPECT_EQ(c.outcome, outcome) << std::hex << outcome;
        if (outcome == kBack) {
            EXPECT_TRUE(SameState(before, s));
        } else if (outcome & NativeHeunStep::kStalled) {
            EXPECT_TRUE(SameState(before, s));
            EXPECT_EQ(c.p.x, w.e.Params.values[ParamIndexX].re);
        } else {
            EXPECT_FALSE(SameState(before, s));
            EXPECT_EQ(s.T, w.e.Params.values[ParamIndexT].re);
            if (outcome & NativeHeunStep::kLanded) {
                EXPECT_EQ(c.end, s.T);
            }
        }
    }
}

// Parts beyond the code: a field reading the time, a plane field reading z: no code is made (the
// steps run them). Quotients, whose guards take three registers, fit beside the point in space.
TEST(NativeHeunStep, FieldsBeyondTheCodeGetNone) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code here";
    struct Case {
        const char* f[3];
        int dimension;
        bool made;
    } kCases[] = {
        {{"y", "cos(t)-x", "0"}, 2, false},
        {{"y", "z-x", "0"}, 2, false},
        {{"y", "z-x", "0"}, 3, true},
        {{"x/(z+2)", "y", "z"}, 3, true},
        {{"x/(y+2)", "y", "0"}, 2, true},
        {{"y", "a", "z"}, 2, true},  // (a parameter alone is read where it is)
        {{"y", "t", "0"}, 2, false},  // (but not the time, which the second field reads advanced)
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.f[0]) + ", " + c.f[1] + ", " + c.f[2]);
        Engine w;
        const Field field(w.e, c.f);
        NativeHeunStep::Rules rules;
        rules.dimension = c.dimension;
        EXPECT_EQ(c.made, NativeHeunStep::Make(field.parts, rules) != nullptr);
    }
}

// The code's arithmetic is the C++ step's under the FPU's own rounding only: under another
// rounding or precision the code decides nothing (the C++ step then runs), and leaves the state
// and the FPU as they came.
TEST(NativeHeunStep, UnderAnotherRoundingTheCodeDecidesNothing) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code here";
    NativeAfter way(0);
    Engine w;
    const char* const texts[3] = {"10(y-x)", "x(28-z)-y", "xy-8z/3"};
    const Field field(w.e, texts);
    NativeHeunStep::Rules rules;
    const auto code = NativeHeunStep::Make(field.parts, rules);
    ASSERT_TRUE(code);
    for (const std::uint16_t bits : {std::uint16_t(0x0800), std::uint16_t(0x0C00), std::uint16_t(0x0200)}) {
        HeunState s{.p = Vec3(1, 1, 1), .h = 0.01L, .T = 0, .end = 1, .zeroTolerance = 0, .direction = 1};
        const HeunState before = s;
        std::uint16_t saved = 0;
        asm volatile("fnstcw %0" : "=m"(saved));
        const std::uint16_t changed = static_cast<std::uint16_t>((saved & ~0x0F00) | bits);
        asm volatile("fldcw %0" : : "m"(changed));
        const int outcome = code->Run(s, w.e.Params.values.data());
        asm volatile("fldcw %0" : : "m"(saved));
        EXPECT_EQ(0, outcome) << std::hex << bits;
        EXPECT_TRUE(SameState(before, s)) << std::hex << bits;
    }
    // and under its own rounding it takes the step
    HeunState s{.p = Vec3(1, 1, 1), .h = 0.01L, .T = 0, .end = 1, .zeroTolerance = 0, .direction = 1};
    EXPECT_NE(0, code->Run(s, w.e.Params.values.data()) & NativeHeunStep::kDone);
}

// A step the code hands back to the steps leaves the branch memory of the field's quotients as it
// found it and reports no jump of its own: the steps then take the step from the memory the step
// before left, and report the jumps a run without the code reports. Here the first field is
// taken and the second evaluation crosses the pole of z/x (beyond the watched band around it)
// before SQR(y/x) hands the step back.
TEST(NativeHeunStep, AStepHandedBackLeavesTheBranchMemoryAsItFoundIt) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code here";
    NativeAfter way(0);
    struct Case {
        const char* name;
        int dimension;
        const char* f[3];
        Vec3 p;
    } kCases[] = {
        {"in space", 3, {"-y", "z/x", "sqr(y/x)"}, {0.0005L, 20, 0.001L}},
        {"in the plane", 2, {"-1/x", "sqr(x)", "0"}, {0.0005L, 1, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Engine w;
        Field field(w.e, c.f);
        auto& v = w.e.Params.values;
        // The memory of the point the step starts from, as the step before leaves it.
        v[ParamIndexX] = Complex(c.p.x, 0);
        v[ParamIndexY] = Complex(c.p.y, 0);
        v[ParamIndexZ] = Complex(c.p.z, 0);
        for (EvalProgram& program : field.programs) {
            Real value = 0;
            if (program.IsFlat()) {
                ASSERT_TRUE(program.Run(w.e, value));
            }
        }
        std::array<ExprTree, 3> found;
        for (std::size_t k = 0; k < 3; ++k) found[k].reset(ExprClone(field.trees[k].get()));
        NativeHeunStep::Rules rules;
        rules.arcLength = true;
        rules.zeroTest = true;
        rules.dimension = c.dimension;
        const auto code = NativeHeunStep::Make(field.parts, rules);
        ASSERT_TRUE(code);
        HeunState s{.p = c.p, .h = 0.02L, .T = 0, .end = 10, .zeroTolerance = 0, .direction = 1};
        EXPECT_EQ(0, code->Run(s, v.data()));
        // (aux and mark of every node as before the step)
        for (std::size_t k = 0; k < 3; ++k) {
            std::vector<std::pair<const ExprNode*, const ExprNode*>> stack = {{found[k].get(), field.trees[k].get()}};
            while (!stack.empty()) {
                const auto [a, b] = stack.back();
                stack.pop_back();
                ASSERT_EQ(a == nullptr, b == nullptr);
                if (!a) continue;
                EXPECT_EQ(a->aux, b->aux) << "component " << k << ", op " << a->op;
                EXPECT_EQ(a->mark, b->mark) << "component " << k << ", op " << a->op;
                stack.push_back({a->left, b->left});
                stack.push_back({a->right, b->right});
                stack.push_back({a->third, b->third});
                stack.push_back({a->fourth, b->fourth});
            }
        }
    }
}
