#pragma once
// One Heun step of a trajectory's field as machine code: the three components (constants,
// letters alone, or flat programs of pure arithmetic on the point's letters) are evaluated with the
// point on the FPU stack, and the step's own arithmetic runs beside them, with the very x87
// instructions the engine's C++ step compiles to, in its order: the point, step, time and flags
// come out bit for bit as the C++ step gives them. A step whose values leave the range where the
// programs' plain paths are theirs (a letter of a size outside [2^-996, 2^40), a guard that fails)
// decides nothing: the state is left as it was and the C++ step runs it.
//
// The code covers the plain step only: no stop formula, no view edge, no parameter plane, real
// arithmetic, the point's parameters real (the steps hand a complex letter to the tree). The
// caller checks those; the step writes the real parts only.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/vectors.h"
#include "formula/core/eval_program.h"

namespace marlith {

class EvalProgram;
class NativeEmitter;
class NativeSteps;

// The step's state: the point, h and T in and out (h changes where the step is cut at the end
// time), the end time, the zero tolerance and the sign of h in; the rest is the code's scratch.
struct HeunState {
    Vec3 p;
    Real h = 0;
    Real T = 0;
    Real end = 0;
    Real zeroTolerance = 0;
    int direction = 0;  // the sign of h: 1, -1, or 0 (zero or NaN)
    // scratch
    Real v1[3] = {0, 0, 0};
    Real v2[3] = {0, 0, 0};
    Real dt = 0;
    Real next = 0;
    Real hCut = 0;
    Real saved[3] = {0, 0, 0};
    Real io[4] = {0, 0, 0, 0};
};

class NativeHeunStep {
public:
    enum class PartKind : std::uint8_t { Constant, Letter, Program };
    struct Part {
        PartKind kind = PartKind::Constant;
        Real constant = 0;
        int letter = 0;                  // Letter: the parameter read
        EvalProgram* program = nullptr;  // Program
    };
    struct Rules {
        bool arcLength = false;     // dt = h / (|v| + Epsilon), else h / (|v| + 1)
        bool zeroTest = false;      // |v| below the tolerance ends the run (zero)
        bool reversalTest = false;  // v1 . v2 < 0 ends it too
        int dimension = 3;          // 3: x, y and z are the point's; else x and y
        // Tests of the moved point, as the run asks them after the step: whether it lies in the
        // box [boxMin, boxMax] (each coordinate, NaN outside), and whether its Manhattan distance
        // from `last` is below `closedTolerance`.
        bool boxTest = false;
        Vec3 boxMin, boxMax;
        bool closureTest = false;
        Vec3 last;
        Real closedTolerance = 0;
    };
    // Outcome bits of Run: no kDone when the code decided nothing.
    // kLanded: cut at the end time, which lies beyond the time the step started from. kTested:
    // the point moved, and kInBox and kClosed tell the tests' outcomes (where the rules ask them).
    // kJumped: a quotient's remembered piece changed (a jump, where jumps are watched). A step
    // handed back (outcome 0) leaves the quotients' memory as it found it and reports nothing:
    // the C++ step then reports the jumps of the whole step.
    static constexpr int kDone = 1, kZero = 4, kCut = 8, kStalled = 16, kLanded = 32, kInBox = 64, kClosed = 128,
                         kTested = 256, kJumped = 512;

    // The code for these parts (null where a part is beyond it or there is no machine code).
    // The programs must stay where they are while the code lives; they are marked for runs
    // without a sampled parameter.
    static std::unique_ptr<NativeHeunStep> Make(const std::array<Part, 3>& parts, const Rules& rules);
    ~NativeHeunStep();

    // One step from s: the parameters X, Y (and Z in space) and T as the C++ step leaves them.
    int Run(HeunState& s, Complex* params) const { return FpuAsCodeAssumes() ? entry_(&s, params) : 0; }

private:
    friend class NativeEmitter;
    using Entry = int (*)(HeunState*, Complex*);
    NativeHeunStep(std::shared_ptr<NativeSteps> code, Entry entry, std::unique_ptr<std::int32_t[]> memory)
        : code_(std::move(code)), entry_(entry), memory_(std::move(memory)) {}
    std::shared_ptr<NativeSteps> code_;
    Entry entry_;
    // The quotients' branch memory as the step found it, for the way back (the code's own).
    std::unique_ptr<std::int32_t[]> memory_;
};

}  // namespace marlith
