// Machine code across a fork. The child shares its parent's code files, which the parent goes on
// freeing and rewriting: the child runs none of the code it inherited and gives the steps' values
// to the last bit. A fork while another thread translates waits for the translation, so the child
// finds every lock of the code free.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/native/code_memory.h"
#include "formula/core/native_heun_step.h"
#include "formula/core/params.h"
#include "tests/formula/core/formula_test_util.h"
#include "tests/support/core/hang_guard.h"

using namespace marlith;

namespace native_fork {

using namespace marlith::test;

// What became of a child: its exit status, or how it ended otherwise.
std::string Ending(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Waits for the child up to `limit`; a child still running then is killed ("hung").
std::string WaitFor(pid_t child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t got = waitpid(child, &status, WNOHANG);
        if (got == child) return Ending(status);
        if (got < 0) return "lost";
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return "hung";
}

const std::chrono::milliseconds kChildLimit{10000 * kSlowdown};

// Formulas of every kind of code: plain arithmetic, calls out (sine, the rounding functions),
// guarded quotients and powers, a root.
const char* const kFormulas[] = {
    "x^2/3-x", "sin(x)*7+x^2", "(x+1)/(x-4)+x^3", "floor(x*3)/(x+5)", "exp(x/4)-sqrt(x*x+1)", "x^2.5+1/x",
};
// Other formulas: code the parent writes after it freed the first.
const char* const kOthers[] = {"x*x*x-2*x", "cos(x)+x/7", "(x-1)/(x+9)*x", "x^4-x^3", "abs(x)*3+1", "x/3+x/5"};

std::vector<Real> Points() {
    std::vector<Real> xs;
    for (int i = 0; i < 48; ++i) xs.push_back(-2.93L + 0.1371L * i);
    return xs;
}

// Each program's values at the points, singly and as a row, in order (undefined: -9).
std::vector<Real> Values(FormulaEngine& e, std::vector<std::unique_ptr<EvalProgram>>& programs) {
    const std::vector<Real> xs = Points();
    std::vector<Real> values, row(xs.size());
    std::vector<std::uint8_t> flags(xs.size());
    for (auto& p : programs) {
        for (const Real x : xs) {
            Real v = -7;
            values.push_back(p->RunAt(e, ParamIndexX, x, v) ? v : -9);
        }
        p->RunRow(e, ParamIndexX, xs.data(), xs.size(), row.data(), flags.data());
        for (std::size_t i = 0; i < xs.size(); ++i) values.push_back(flags[i] & EvalProgram::RowDefined ? row[i] : -9);
    }
    return values;
}

bool SameValues(const std::vector<Real>& want, const std::vector<Real>& got) {
    if (want.size() != got.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!SameBytes(want[i], got[i])) return false;
    }
    return true;
}

// The steps' values of the formulas (programs that never translate).
std::vector<Real> StepsValues(FormulaEngine& e, const std::vector<ExprTree>& trees) {
    NativeAfter never(-1);
    std::vector<std::unique_ptr<EvalProgram>> programs;
    for (const ExprTree& t : trees) programs.push_back(std::make_unique<EvalProgram>(t.get()));
    return Values(e, programs);
}

// A trajectory's field, its three components programs.
struct Field {
    explicit Field(FormulaEngine& e) {
        const char* const texts[3] = {"-y", "x*1.5", "z/2"};
        for (std::size_t k = 0; k < 3; ++k) {
            trees[k] = CompileTree(e, texts[k]);
            EXPECT_TRUE(programs[k].Build(trees[k].get())) << texts[k];
            parts[k].kind = NativeHeunStep::PartKind::Program;
            parts[k].program = &programs[k];
        }
    }
    std::array<ExprTree, 3> trees;
    std::array<EvalProgram, 3> programs;
    std::array<NativeHeunStep::Part, 3> parts;
};

bool SameState(const HeunState& a, const HeunState& b) {
    return SameBytes(a.p.x, b.p.x) && SameBytes(a.p.y, b.p.y) && SameBytes(a.p.z, b.p.z) && SameBytes(a.h, b.h) &&
           SameBytes(a.T, b.T);
}

// The parent frees the code of the formulas its child inherited and writes other code where it
// was; then the child runs the inherited programs (one at a time and in rows) and a Heun step's
// code, which decides nothing there (the C++ step runs it).
TEST(NativeFork, AChildRunsItsInheritedFormulasWhileItsParentFreesAndRewritesTheirCode) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code on this build";
    Engine w;
    std::vector<ExprTree> trees, others;
    for (const char* t : kFormulas) trees.push_back(CompileTree(w.e, t));
    for (const char* t : kOthers) others.push_back(CompileTree(w.e, t));
    const std::vector<Real> want = StepsValues(w.e, trees), wantOthers = StepsValues(w.e, others);
    NativeAfter way(0);
    EvalProgram::ClearNativeCache();
    std::vector<std::unique_ptr<EvalProgram>> programs;
    for (const ExprTree& t : trees) programs.push_back(std::make_unique<EvalProgram>(t.get()));
    ASSERT_TRUE(SameValues(want, Values(w.e, programs)));
    for (std::size_t k = 0; k < programs.size(); ++k) ASSERT_TRUE(programs[k]->RunsNative()) << kFormulas[k];
    const Field field(w.e);
    std::unique_ptr<NativeHeunStep> heun = NativeHeunStep::Make(field.parts, NativeHeunStep::Rules{});
    ASSERT_TRUE(heun);
    const HeunState start{.p = Vec3(1, 0.5L, 1), .h = 0.01L, .T = 0, .end = 1, .zeroTolerance = 0, .direction = 1};
    HeunState moved = start;
    ASSERT_EQ(NativeHeunStep::kDone, heun->Run(moved, w.e.Params.values.data()) & NativeHeunStep::kDone);

    int go[2];
    ASSERT_EQ(0, pipe(go));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        char byte = 0;
        [[maybe_unused]] const ssize_t got = read(go[0], &byte, 1);  // (0 where the parent is gone)
        const bool same = SameValues(want, Values(w.e, programs));
        HeunState s = start;
        const bool handedBack = heun->Run(s, w.e.Params.values.data()) == 0 && SameState(start, s);
        heun.reset();
        programs.clear();
        EvalProgram::ClearNativeCache();
        _exit(same ? (handedBack ? 0 : 2) : 1);
    }
    close(go[0]);
    // The parent's code goes (the pages given back), and other code takes its place.
    heun.reset();
    programs.clear();
    EvalProgram::ClearNativeCache();
    std::vector<std::unique_ptr<EvalProgram>> next;
    for (const ExprTree& t : others) next.push_back(std::make_unique<EvalProgram>(t.get()));
    const std::vector<Real> gotOthers = Values(w.e, next);
    const ssize_t told = write(go[1], "g", 1);
    close(go[1]);
    EXPECT_EQ(1, told);
    EXPECT_EQ("", WaitFor(child, kChildLimit)) << "the child running its inherited formulas";
    // The parent's new code runs as before.
    EXPECT_TRUE(SameValues(wantOthers, gotOthers));
    for (std::size_t k = 0; k < next.size(); ++k) EXPECT_TRUE(next[k]->RunsNative()) << kOthers[k];
}

// A program of about `terms` * 2 steps, its own by `which`: its translation takes a while, all of
// it under the cache's lock.
std::string LongFormula(int terms, int which) {
    std::ostringstream text;
    for (int k = 2; k < terms + 2; ++k) text << "x*" << k << "+";
    text << which;
    return text.str();
}

// Forks while another thread translates one program after another: each child runs a formula,
// asks the cache and the code memory what they hold, and ends.
TEST(NativeFork, AForkWhileAnotherThreadTranslatesLeavesTheChildTheLocksFree) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code on this build";
    Engine w;
    std::vector<ExprTree> trees;
    for (const char* t : kFormulas) trees.push_back(CompileTree(w.e, t));
    const std::vector<Real> want = StepsValues(w.e, trees);
    NativeAfter way(0);
    EvalProgram::ClearNativeCache();

    std::atomic<bool> stop{false};
    std::atomic<int> translated{0};
    std::thread translator([&stop, &translated] {
        Engine own;
        for (int k = 0; k < 100000 && !stop.load(); ++k) {
            ExprTree t = CompileTree(own.e, LongFormula(150, k).c_str());
            EvalProgram code(t.get());
            Real v = 0;
            code.RunAt(own.e, ParamIndexX, 0.5L, v);
            translated.fetch_add(code.RunsNative() ? 1 : 0);
            EvalProgram::ClearNativeCache();
        }
    });
    std::vector<std::string> endings;
    {
        const HangGuard guard("the first translations");
        while (translated.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        if (child < 0) break;
        if (child == 0) {
            std::vector<std::unique_ptr<EvalProgram>> programs;
            for (const ExprTree& t : trees) programs.push_back(std::make_unique<EvalProgram>(t.get()));
            const bool same = SameValues(want, Values(w.e, programs));
            // (the cache and the code memory answer: their locks are free)
            EvalProgram::ClearNativeCache();
            const bool emptied = EvalProgram::NativeCacheBytes() == 0 && EvalProgram::Translations() >= 0 &&
                                 ExecutableCode::RoomInUse() < (std::size_t(1) << 30);
            _exit(same && emptied ? 0 : 1);
        }
        endings.push_back(WaitFor(child, kChildLimit));
        if (endings.back() != "") break;  // (a hung child: the test has failed)
    }
    stop = true;
    translator.join();
    EXPECT_EQ(std::vector<std::string>(40, ""), endings);
    EXPECT_GT(translated.load(), 2);
}

}  // namespace native_fork
