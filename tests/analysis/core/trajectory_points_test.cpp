// Every point a trajectory or an n-th order run draws, lists and ends on, to the last bit: a
// table of runs (Heun steps in the plane and in space, time and arc-length mode, stop formulas,
// the view edge, fields undefined part of the way, backward runs cut at their end, the
// stroboscope, tables; Euler, modified Euler and Runge-Kutta on n-th order equations) whose
// canvas calls, data lines and end state are folded into one fingerprint each. The fingerprints
// were taken from the step-by-step engine; a faster step that moves one bit of one point changes
// them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "tests/analysis/core/solution_fixture.h"

namespace marlith {
namespace {

// FNV-1a over the bytes of what a run produced (80-bit values by their ten significant bytes).
class Fingerprint {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ b[i]) * 1099511628211ull;
    }
    void Add(Real v) { Bytes(&v, 10); }
    void Add(const Vec2& v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(std::int64_t v) { Bytes(&v, sizeof v); }
    void Add(const std::string& s) {
        Add(std::int64_t(s.size()));
        Bytes(s.data(), s.size());
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

class TrajectoryPoints : public test::SolutionFixture {
public:
    // The canvas calls of the last run, in order.
    void AddCalls(Fingerprint& f) {
        f.Add(std::int64_t(canvas.calls.size()));
        for (const auto& c : canvas.calls) {
            f.Add(std::int64_t(c.kind));
            f.Add(c.a);
            f.Add(c.b);
            f.Add(c.q);
            f.Add(c.t);
            f.Add(std::int64_t(c.value));
        }
    }
};

struct TrajectoryCase {
    const char* name;
    int dimension;
    const char* f[3];
    const char* stop;  // plane runs only
    bool arcLength, edgeStop, stroboscope, table;
    Vec3 start;
    Real end;
    std::size_t calls;   // canvas calls of the run
    std::uint64_t print;  // the fingerprint; 0 where the run goes through ln, whose last bit is the
                          // processor's own fyl2x and differs between makers: there the machine
                          // code must give what the steps gave on this processor
};

// Each run twice: the programs laid out and run step by step, then as machine code where the
// processor has it (the code is made at the first run): both give the same points.
TEST_F(TrajectoryPoints, EveryPointOfEveryRunIsTheRecordedOneToTheLastBit) {
    const TrajectoryCase kCases[] = {
        {"Van der Pol, time", 2, {"y", "(1-x^2)y-x", ""}, "", false, false, false, false, {2, 0, 0}, 6, 1773, 0xaa52a77de28851c4ull},
        {"Van der Pol, backward, cut", 2, {"y", "(1-x^2)y-x", ""}, "", false, false, false, false, {2, 0, 0}, -2.1L, 801, 0xd2f7987927314317ull},
        {"spiral, arc length", 2, {"-y-x/10", "x-y/10", ""}, "", true, false, false, false, {1, 0, 0}, 5, 397, 0x4c31260fd4226075ull},
        {"stop formula", 2, {"x/5-y", "x+y/5", ""}, "4-x^2-y^2", false, false, false, false, {0.5L, 0, 0}, 40, 1459, 0x4c7619f5fbb6ddd4ull},
        {"view edge", 2, {"1+y/3", "sin(x)", ""}, "", false, true, false, false, {-4, 0, 0}, 40, 1591, 0xb146193c372659a3ull},
        {"undefined part-way", 2, {"1", "sqrt(1-x)", ""}, "", false, false, false, false, {0, 0, 0}, 3, 425, 0x1a0ed2fd51d5ccafull},
        {"stroboscope", 2, {"-y", "x", ""}, "", false, false, true, false, {1, 0, 0}, 20, 10, 0x579a9194f716d6bfull},
        {"table", 2, {"y", "-sin(x)", ""}, "", false, false, false, true, {1, 0, 0}, 2, 1, 0x6bc5547cb2d858c6ull},
        {"Lorenz, arc length", 3, {"10(y-x)", "x(28-z)-y", "xy-8z/3"}, "", true, false, false, false, {1, 1, 1}, 0.5L, 426, 0xbbac527910a0b0c0ull},
        {"helix, time", 3, {"-y", "x", "0.5"}, "", false, false, false, false, {1, 0, 0}, 6, 1273, 0x879ddf2934faee2cull},
        {"space, undefined part-way", 3, {"1", "y/2", "sqrt(1.5-x)"}, "", false, false, false, false, {0, 0.1L, 0}, 3, 501, 0x1f6fc1783b77f3e7ull},
        {"space, ln undefined part-way", 3, {"1", "y/2", "ln(1.5-x)"}, "", false, false, false, false, {0, 0.1L, 0}, 3, 507, 0},
    };
    std::uint64_t stepPrints[std::size(kCases)] = {};
    const int nativeAfter = EvalProgram::NativeAfter();
    for (const int after : {-1, 0}) {
        EvalProgram::SetNativeAfter(after);
        for (std::size_t i = 0; i < std::size(kCases); ++i) {
            const TrajectoryCase& c = kCases[i];
            SCOPED_TRACE(std::string(c.name) + (after < 0 ? ", steps" : ", machine code"));
            settings.dimension = win.Dimension = 2;
            win.ProjectionMode = 3;
            PlotItem& item = c.dimension == 3 ? Field3(c.f[0], c.f[1], c.f[2]) : Field(c.f[0], c.f[1], c.stop);
            item.Flag53 = c.arcLength;
            item.Flag52 = c.edgeStop;
            win.Stroboscope = c.stroboscope;
            InitialPoint& r = Record(c.start, 0, c.end, 0, 1, c.dimension == 3 ? 2 : -1);
            canvas.calls.clear();
            std::string data;
            const int key = Integrate(r, c.table ? &data : nullptr);
            Fingerprint f;
            AddCalls(f);
            f.Add(data);
            f.Add(std::int64_t(key));
            f.Add(last);
            f.Add(time);
            f.Add(r.End);
            f.Add(T());
            f.Add(std::int64_t(closed));
            EXPECT_EQ(c.calls, canvas.calls.size());
            if (c.print != 0)
                EXPECT_EQ(c.print, f.Value()) << std::hex << "0x" << f.Value();
            else if (after < 0)
                stepPrints[i] = f.Value();
            else
                EXPECT_EQ(stepPrints[i], f.Value()) << std::hex << "0x" << f.Value();
            win.Stroboscope = false;
        }
    }
    EvalProgram::SetNativeAfter(nativeAfter);
}

// Runs whose quotients cross a pole or come near one on the way, and whose products reach 0
// (where machine code gives up and the steps decide, stopping the run as always): with the
// programs translated at their first run, every call, point and end the same as step by step.
TEST_F(TrajectoryPoints, RunsNearPolesAndZerosEndAsStepByStep) {
    // (their fingerprints are not recorded: the two ways are compared with each other)
    const TrajectoryCase kCases[] = {
        {"a pole ahead", 2, {"1/(1-x)", "x-y", ""}, "", false, false, false, false, {0, 0, 0}, 4, 0, 0},
        {"a pole ahead, arc length", 2, {"1/(1-x)", "y/(x-1)", ""}, "", true, false, false, false, {0, 1, 0}, 4, 0, 0},
        {"across the pole", 2, {"1/(x-1)", "1", ""}, "", false, false, false, false, {0.5L, 0, 0}, -3, 0, 0},
        {"Lorenz on its axis", 3, {"10(y-x)", "x(28-z)-y", "xy-8z/3"}, "", true, false, false, false, {0, 0, 1}, 0.2L, 0, 0},
        {"Lorenz, a quotient by z", 3, {"10(y-x)", "x(28-z)-y", "xy-8/(z-5)"}, "", false, false, false, false, {1, 1, 1}, 3, 0, 0},
    };
    const int nativeAfter = EvalProgram::NativeAfter();
    for (const TrajectoryCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::uint64_t prints[2] = {0, 0};
        int keys[2] = {0, 0};
        std::size_t calls[2] = {0, 0};
        for (const int after : {-1, 0}) {
            EvalProgram::SetNativeAfter(after);
            PlotItem& item = c.dimension == 3 ? Field3(c.f[0], c.f[1], c.f[2]) : Field(c.f[0], c.f[1]);
            item.Flag53 = c.arcLength;
            InitialPoint& r = Record(c.start, 0, c.end, 0, 1, c.dimension == 3 ? 2 : -1);
            canvas.calls.clear();
            const int key = Integrate(r);
            Fingerprint f;
            AddCalls(f);
            f.Add(last);
            f.Add(time);
            f.Add(r.End);
            f.Add(T());
            const std::size_t k = after < 0 ? 0 : 1;
            prints[k] = f.Value();
            keys[k] = key;
            calls[k] = canvas.calls.size();
        }
        EXPECT_EQ(prints[0], prints[1]);
        EXPECT_EQ(keys[0], keys[1]);
        EXPECT_EQ(calls[0], calls[1]);
        EXPECT_GT(calls[0], 10u);
    }
    EvalProgram::SetNativeAfter(nativeAfter);
}

// Plain runs step in machine code of the whole Heun step (the field's programs, the step's own
// arithmetic, the cut at the end time, the zero and reversal rules, the item's box and the closing
// test) once the programs would run as machine code; steps it cannot decide (a letter out of the
// ordinary range, a guard near a pole, a complex parameter) run step by step. Each run is made
// both ways and must draw, end and leave the parameters the same to the last bit; where the code
// does not cover the run (a field reading t, a plane field reading z), no step is taken by it.
TEST_F(TrajectoryPoints, PlainRunsInTheStepsMachineCodeDrawWhatTheStepsDraw) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code here";
    struct Case {
        const char* name;
        int dimension;
        const char* f[3];
        bool arcLength, reversal;
        Vec3 start;
        Real end;
        bool coded;   // the step's machine code takes steps
        bool closes;  // the run ends closed
        Real imaginaryX = 0;  // of the parameter x during the run
        int stepDivisor = 1;  // the item's
    } kCases[] = {
        {"Lorenz, leaving its box", 3, {"10(y-x)", "x(28-z)-y", "xy-8z/3"}, true, false, {1, 1, 1}, 0.5L, true, false},
        {"helix, cut at the end", 3, {"-y", "x", "0.5"}, false, false, {1, 0, 0}, 2.9L, true, false},
        {"letter, constant and quotients", 3, {"y", "0.5", "x/(z+2)-z/4"}, false, false, {1, 2, 0.5L}, 3, true, false},
        {"Van der Pol, backward, cut", 2, {"y", "(1-x^2)y-x", ""}, false, false, {2, 0, 0}, -2.1L, true, false},
        {"circle, closing", 2, {"-y", "x", ""}, true, false, {1, 0, 0}, 100, true, true},
        {"sink, a vanishing field", 2, {"-x", "-y/2", ""}, true, false, {1, 1, 0}, 50, true, false},
        {"overshoot, reversal", 2, {"1-x", "0.001", ""}, true, true, {0, 0.5L, 0}, 50, true, false},
        {"a pole ahead", 2, {"1/(1-x)", "x-y", ""}, false, false, {0, 0, 0}, 4, true, false},
        {"across a pole, jumps watched", 2, {"1", "1/(x-1)+y/9", ""}, false, false, {0, 0.5L, 0}, 3, true, false},
        {"square root running out", 2, {"1", "sqrt(1-x)", ""}, false, false, {0, 0, 0}, 3, true, false},
        {"forced: reads t", 2, {"y", "cos(t)-x/4", ""}, false, false, {1, 0, 0}, 3, false, false},
        {"the time alone", 2, {"-y", "t", ""}, false, false, {1, 0, 0}, 3, false, false},
        {"z in the plane", 2, {"y", "z-x", ""}, false, false, {1, 0, 0}, 3, false, false},
        {"complex x", 2, {"y", "-x", ""}, false, false, {1, 0, 0}, 3, false, false, 0.5L},
        // (its last step the code hands back: across the pole of z/x, SQR(y/x) undefined; the
        // crossing is beyond the band where jumps are watched, so no jump is reported)
        {"across a pole, handed back", 3, {"-y", "z/x", "sqr(y/x)"}, true, false,
         {0.93807606793109322L, 4.7532674122226348L, -1.0047114493928284L}, 10, true, false, 0, -3},
    };
    const int nativeAfter = EvalProgram::NativeAfter();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::uint64_t prints[2] = {0, 0};
        std::int64_t coded[2] = {0, 0};
        std::size_t calls[2] = {0, 0}, steps = 0;
        for (const int after : {-1, 0}) {
            EvalProgram::SetNativeAfter(after);
            settings.dimension = win.Dimension = 2;
            win.ProjectionMode = 3;
            PlotItem& item = c.dimension == 3 ? Field3(c.f[0], c.f[1], c.f[2]) : Field(c.f[0], c.f[1]);
            item.Flag53 = c.arcLength;
            item.StepDivisor = std::int16_t(c.stepDivisor);
            win.StopOnReversal = c.reversal;
            InitialPoint& r = Record(c.start, 0, c.end, 0, 1, c.dimension == 3 ? 2 : -1);
            auto& v = engine.Params.values;
            v[ParamIndexX] = Complex(0, c.imaginaryX);
            v[ParamIndexY] = v[ParamIndexZ] = Complex(0, 0);
            canvas.calls.clear();
            engine.JumpSeen = false;
            const int key = Integrate(r);
            Fingerprint f;
            AddCalls(f);
            f.Add(std::int64_t(key));
            f.Add(std::int64_t(engine.JumpSeen));
            f.Add(last);
            f.Add(time);
            f.Add(r.End);
            f.Add(std::int64_t(closed));
            for (const int n : {ParamIndexX, ParamIndexY, ParamIndexZ, ParamIndexT}) {
                f.Add(v[std::size_t(n)].re);
                f.Add(v[std::size_t(n)].im);
            }
            const std::size_t k = after < 0 ? 0 : 1;
            prints[k] = f.Value();
            coded[k] = machineCodeSteps;
            calls[k] = canvas.calls.size();
            steps = canvas.Of("T").size();
            EXPECT_EQ(c.closes, closed);
            win.StopOnReversal = false;
        }
        EXPECT_EQ(prints[0], prints[1]);
        EXPECT_EQ(calls[0], calls[1]);
        EXPECT_GT(calls[0], 10u);
        EXPECT_EQ(0, coded[0]);
        if (c.coded) {
            EXPECT_GT(coded[1], std::int64_t(steps / 2));
        } else {
            EXPECT_EQ(0, coded[1]);
        }
    }
    EvalProgram::SetNativeAfter(nativeAfter);
}

// The field at one point: each component by its kind (constant, letter alone, program, no tree),
// in order; the first that fails gives the zero vector after those before it ran. Selectors: 0..2
// the item's trees, 8..10 their negatives, 7 no tree, -1 the constant 0.
TEST_F(TrajectoryPoints, TheFieldAtAPointIsWhatItsComponentsGiveInOrder) {
    struct Case {
        const char* name;
        const char* f[3];
        std::int16_t sel[3];
        Vec3 at;
        bool ok;
        Vec3 expected;
    } kCases[] = {
        {"letter, program, constant", {"y", "x^2+y", "3"}, {0, 1, 2}, {2, 5, 7}, true, {5, 9, 3}},
        {"negated, zero", {"z", "x*y", ""}, {8, 9, -1}, {2, 5, 7}, true, {-7, -10, 0}},
        {"undefined program last", {"x", "y", "ln(z)"}, {0, 1, 2}, {2, 5, -1}, false, {0, 0, 0}},
        {"no tree first", {"x", "y", "z"}, {7, 1, 2}, {2, 5, 7}, false, {0, 0, 0}},
        {"a letter read from its parameter", {"t", "1", "y"}, {0, 1, 2}, {2, 5, 7}, true, {0.25L, 1, 5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Field3(c.f[0], c.f[1], c.f[2]);
        InitialPoint& r = Record(Vec3(0, 0, 0), 0, 1, c.sel[0], c.sel[1], c.sel[2]);
        SolutionEngine e = Engine();
        TrajectoryField field;
        e.BuildTrajectoryField(Last(), r, false, field);
        engine.Params.values[ParamIndexT] = Complex(0.25L, 0);
        Vec3 v(9, 9, 9);
        EXPECT_EQ(c.ok, e.EvaluateField3D(c.at, field, v));
        EXPECT_EQ(c.expected.x, v.x);
        EXPECT_EQ(c.expected.y, v.y);
        EXPECT_EQ(c.expected.z, v.z);
        // The letter components before a failing one took their parameter's value.
        if (const ExprNode* first = field.Components[0].get(); first && field.Letter[0] >= 0) {
            EXPECT_EQ(engine.Params.values[std::size_t(field.Letter[0])].re, first->value.re);
        }
    }
    // A field whose programs were never laid out is undefined.
    TrajectoryField empty;
    Vec3 v(9, 9, 9);
    EXPECT_FALSE(Engine().EvaluateField3D(Vec3(1, 2, 3), empty, v));
    EXPECT_EQ(0, v.x + v.y + v.z);
}

// The field with machine code (programs translated at their first run, reading their letters
// themselves) against the field without: the same success, values and root nodes at every point
// of a walk through poles, zeros, huge values and NaN, letters and constants mixed with the
// programs.
TEST_F(TrajectoryPoints, TheFieldWithMachineCodeIsTheFieldStepByStep) {
    const std::vector<std::array<const char*, 3>> fields = {
        {"x", "1/(y-1)", "z*y"},
        {"1/(x-1)", "y", "x*z*1e300"},
        {"10(y-x)", "x(28-z)-y", "xy-8z/3"},
        {"(1-x^2)y-x", "2", "y/(z+1)"},
    };
    const Real values[] = {2, 1, 0, -1, 3, 1e300L, -1e-300L, 0.5L, std::numeric_limits<Real>::quiet_NaN(), 1, 7.25L};
    const int nativeAfter = EvalProgram::NativeAfter();
    for (const auto& texts : fields) {
        SCOPED_TRACE(texts[0]);
        std::uint64_t prints[2] = {0, 0};
        for (const int after : {0, -1}) {
            EvalProgram::SetNativeAfter(after);
            Field3(texts[0], texts[1], texts[2]);
            InitialPoint& r = Record(Vec3(0, 0, 0), 0, 1, 0, 1, 2);
            SolutionEngine e = Engine();
            TrajectoryField field;
            e.BuildTrajectoryField(Last(), r, false, field);
            Fingerprint f;
            const std::size_t n = std::size(values);
            for (std::size_t i = 0; i < 3 * n; ++i) {
                const Vec3 at(values[i % n], values[(i * 5 + 1) % n], values[(i * 7 + 2) % n]);
                Vec3 v(9, 9, 9);
                const bool ok = e.EvaluateField3D(at, field, v);
                f.Add(std::int64_t(ok));
                f.Add(v);
                // (the roots of components after a failing one keep what they held before)
                for (const ExprTree& c : field.Components) {
                    if (ok) f.Add(c->value.re);
                }
            }
            prints[after < 0 ? 0 : 1] = f.Value();
            if (after >= 0 && EvalProgram::NativeAvailable()) {
                for (const EvalProgram& p : field.ComponentPrograms) {
                    if (p.IsFlat()) {
                        EXPECT_TRUE(p.RunsNative());
                    }
                }
            }
        }
        EXPECT_EQ(prints[0], prints[1]);
    }
    EvalProgram::SetNativeAfter(nativeAfter);
}

struct XdotCase {
    const char* name;
    const char* rightSide;
    int order, method;
    const char* values;
    Real h;
    int steps;
    std::uint64_t print;
};

TEST_F(TrajectoryPoints, EveryValueOfEveryNthOrderRunIsTheRecordedOneToTheLastBit) {
    const XdotCase kCases[] = {
        {"Euler", "-xdot(0)", 2, 0, "1;0;", 0.01L, 500, 0x751b848c665b6006ull},
        {"modified Euler", "-xdot(0)", 2, 1, "1;0;", 0.01L, 500, 0xc529c252a5244b2dull},
        {"Runge-Kutta", "-xdot(0)", 2, 2, "1;0;", 0.01L, 500, 0x4619a5e4c08b7bb4ull},
        {"Runge-Kutta, third order", "-x-xdot(1)/4", 3, 2, "1;0;0;", 0.01L, 500, 0x3a2540449e54e48eull},
        {"undefined part-way", "sqrt(1-t)", 1, 2, "0;", 0.01L, 500, 0xca6f2c4a38b49f56ull},
    };
    const int nativeAfter = EvalProgram::NativeAfter();
    for (const int after : {-1, 0}) {
        EvalProgram::SetNativeAfter(after);
        for (const XdotCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (after < 0 ? ", steps" : ", machine code"));
            // Entries the start values do not set keep what they held: each case starts from an
            // empty table, as after the program's start.
            engine.XdotValues.fill(0);
            PlotItem& it = Add(kItemOdeOrderN, {"", "", c.rightSide});
            it.Order = std::int16_t(c.order);
            it.Flag52 = 0;
            Compile(Last(), settings);
            InitialPoint& r = Engine().NewXdotRecord(Last(), c.values, nullptr, 0, c.h, c.order, c.method, 1);
            r.End = c.steps;
            std::string data;
            canvas.calls.clear();
            const int tableKey = Engine().PlotXdotSolution(Last(), r, &data, 10, 5);
            const int drawnKey = Engine().PlotXdotSolution(Last(), r, nullptr, 10, 5);
            Fingerprint f;
            f.Add(data);
            AddCalls(f);
            f.Add(std::int64_t(tableKey));
            f.Add(std::int64_t(drawnKey));
            for (Real v : engine.XdotValues) f.Add(v);
            f.Add(T());
            EXPECT_EQ(c.print, f.Value()) << std::hex << "0x" << f.Value();
        }
    }
    EvalProgram::SetNativeAfter(nativeAfter);
}

}  // namespace
}  // namespace marlith
