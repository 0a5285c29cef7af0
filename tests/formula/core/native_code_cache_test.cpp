// The machine code kept for equal programs: bounded in bytes (a few MB, whatever the programs'
// size), freed with the last program that runs it, small programs sharing their mappings, no page
// writable and executable at once; and a scene with more formulas than the cache holds does not
// translate them all again at every paint.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/native/code_memory.h"
#include "formula/core/params.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

namespace native_code_cache {

using namespace marlith::test;

constexpr std::size_t kMB = std::size_t(1) << 20;
// The cache's bound, and what the code of live programs may take beyond it here.
constexpr std::size_t kCacheBound = 8 * kMB;

// A program of about `terms` * 2 steps, its own by `which`: x*2 + x*3 + ... + which.
std::string LongFormula(int terms, int which) {
    std::ostringstream text;
    for (int k = 2; k < terms + 2; ++k) text << "x*" << k << "+";
    text << which;
    return text.str();
}

// Lines of /proc/self/maps whose pages are both writable and executable ("" when none).
std::string WritableAndExecutable() {
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, mode;
        fields >> range >> mode;
        if (mode.size() >= 3 && mode[1] == 'w' && mode[2] == 'x') found += line + "\n";
    }
    return found;
}

// One window: formulas compiled once, as items keep their trees; each paint lays their programs
// out anew and samples each `runs` times in rows, as the curve drawer does.
struct Scene {
    explicit Scene(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) trees.push_back(CompileTree(w.e, t.c_str()));
    }
    // The programs of one paint that ran as machine code.
    int Paint(int runs) {
        std::vector<Real> xs(static_cast<std::size_t>(runs)), ys(xs.size());
        std::vector<std::uint8_t> flags(xs.size());
        for (int i = 0; i < runs; ++i) xs[std::size_t(i)] = -3 + 0.0371L * i;
        int native = 0;
        for (const ExprTree& t : trees) {
            EvalProgram code(t.get());
            for (std::size_t at = 0; at < xs.size(); at += 64) {
                const std::size_t n = std::min<std::size_t>(64, xs.size() - at);
                code.RunRow(w.e, ParamIndexX, xs.data() + at, n, ys.data() + at, flags.data() + at);
            }
            native += code.RunsNative() ? 1 : 0;
        }
        return native;
    }
    Engine w;
    std::vector<ExprTree> trees;
};

TEST(NativeCodeCache, LargeProgramsKeepAFewMegabytesOfCodeAndFreeTheRestWithTheirPrograms) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code on this build";
    NativeAfter way(0);
    EvalProgram::ClearNativeCache();
    const std::size_t before = ExecutableCode::RoomInUse();
    {
        std::vector<std::string> texts;
        for (int k = 0; k < 256; ++k) texts.push_back(LongFormula(550, k));
        Scene scene(texts);
        // (the programs, about 1,100 steps each, all run as machine code)
        EXPECT_EQ(256, scene.Paint(3));
        EXPECT_LE(EvalProgram::NativeCacheBytes(), kCacheBound);
        EXPECT_EQ("", WritableAndExecutable());
    }
    // The programs are gone: what is left is the cache's, within its bound, in mappings of about
    // that size.
    EXPECT_LE(EvalProgram::NativeCacheBytes(), kCacheBound);
    EXPECT_LE(ExecutableCode::RoomInUse() - before, kCacheBound);
    EXPECT_LE(ExecutableCode::BytesMapped(), kCacheBound + 4 * kMB);
    // With the cache emptied, no code is left at all.
    EvalProgram::ClearNativeCache();
    EXPECT_EQ(before, ExecutableCode::RoomInUse());
}

TEST(NativeCodeCache, SmallProgramsShareTheirMappingsAndFreeTheirCodeWithTheLastProgram) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code on this build";
    NativeAfter way(0);
    EvalProgram::ClearNativeCache();
    const std::size_t mappings = ExecutableCode::Mappings(), room = ExecutableCode::RoomInUse();
    Engine w;
    std::vector<ExprTree> trees;
    std::vector<std::unique_ptr<EvalProgram>> programs;
    for (int k = 0; k < 200; ++k) {
        trees.push_back(CompileTree(w.e, ("sin(x)*" + std::to_string(k + 2) + "+x^2").c_str()));
        programs.push_back(std::make_unique<EvalProgram>(trees.back().get()));
        Real v = 0;
        programs.back()->RunAt(w.e, ParamIndexX, 0.5L, v);
        ASSERT_TRUE(programs.back()->RunsNative()) << k;
    }
    // 200 pieces of code in a mapping or two, not a mapping each.
    EXPECT_LE(ExecutableCode::Mappings(), mappings + 2);
    EXPECT_GT(ExecutableCode::RoomInUse() - room, 200u * 64);
    EXPECT_EQ("", WritableAndExecutable());
    // The cache let go: the code lives as long as its programs, and goes with the last of them.
    EvalProgram::ClearNativeCache();
    EXPECT_GT(ExecutableCode::RoomInUse(), room);
    programs.clear();
    EXPECT_EQ(room, ExecutableCode::RoomInUse());
    // Equal programs share one code: a second program of a formula takes the first one's.
    ExprTree t = CompileTree(w.e, "sin(x)*7+x^2");
    EvalProgram first(t.get()), second(t.get());
    Real v = 0;
    first.RunAt(w.e, ParamIndexX, 0.5L, v);
    const std::int64_t translations = EvalProgram::Translations();
    const std::size_t held = ExecutableCode::RoomInUse();
    second.RunAt(w.e, ParamIndexX, 0.5L, v);
    EXPECT_TRUE(second.RunsNative());
    EXPECT_EQ(translations, EvalProgram::Translations());
    EXPECT_EQ(held, ExecutableCode::RoomInUse());
}

// A forked process (a helper started by the program) that frees the code it inherited and runs
// a formula of its own leaves its parent's code as it was: the parent's programs still give the
// tree's values.
TEST(NativeCodeCache, AForkedProcessLeavesItsParentsCodeAlone) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code on this build";
    NativeAfter way(0);
    EvalProgram::ClearNativeCache();
    Engine w;
    std::vector<ExprTree> trees;
    std::vector<std::unique_ptr<EvalProgram>> programs;
    for (int k = 0; k < 50; ++k) {
        trees.push_back(CompileTree(w.e, ("x^2/" + std::to_string(k + 2) + "-x").c_str()));
        programs.push_back(std::make_unique<EvalProgram>(trees.back().get()));
        Real v = 0;
        programs.back()->RunAt(w.e, ParamIndexX, 0.5L, v);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        programs.clear();
        EvalProgram::ClearNativeCache();
        ExprTree own = CompileTree(w.e, "x^3/7+x");
        EvalProgram code(own.get());
        Real v = 0;
        code.RunAt(w.e, ParamIndexX, 2, v);
        _exit(SameBytes(v, 8.0L / 7 + 2) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (std::size_t k = 0; k < programs.size(); ++k) {
        ASSERT_TRUE(programs[k]->RunsNative()) << k;
        for (const Real x : {0.5L, -3.25L, 7.0L}) {
            Real want = 0, got = 0;
            ASSERT_TRUE(w.e.EvaluateAt(trees[k].get(), ParamIndexX, x, want));
            ASSERT_TRUE(programs[k]->RunAt(w.e, ParamIndexX, x, got));
            EXPECT_TRUE(SameBytes(want, got)) << k << " at " << Show(x);
        }
    }
}

// A scene with more formulas than the cache holds: the first paints translate what runs often
// enough, later paints take the code the cache kept and run the steps for the rest, without
// translating every program again.
TEST(NativeCodeCache, AScenePastTheCachesSizeIsNotTranslatedAgainAtEveryPaint) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code on this build";
    NativeAfter way(32);
    EvalProgram::ClearNativeCache();
    std::vector<std::string> texts;
    for (int k = 0; k < 12000; ++k) texts.push_back("sin(x)*" + std::to_string(k + 2) + "+x^2/" + std::to_string(k + 3));
    Scene scene(texts);
    std::vector<std::int64_t> translated;
    for (int paint = 0; paint < 4; ++paint) {
        const std::int64_t before = EvalProgram::Translations();
        scene.Paint(200);
        translated.push_back(EvalProgram::Translations() - before);
        EXPECT_LE(EvalProgram::NativeCacheBytes(), kCacheBound) << "paint " << paint;
    }
    EXPECT_EQ(12000, translated[0]);
    EXPECT_EQ(0, translated[3]) << "translations at the fourth paint";
    // Programs that fit keep running as machine code.
    EXPECT_GT(scene.Paint(200), 1000);
}

}  // namespace native_code_cache
