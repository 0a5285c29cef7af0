#pragma once
// The n-body system item (219) and its simulation: up to eleven point masses attracting each
// other with an inverse-square law, integrated from their initial state by explicit Euler with a
// fixed step, several steps per drawn interval.
//
// Where the item keeps its state:
// - Option8 the body count n (2..11); the body records (SubCurves) hold n + 1 records in order:
//   the bodies 0..n-1, then the centre of gravity. A body record: its initial position in Start,
//   its mass in Step, its pen, texts 0..2 the initial velocity components, text 3 its name.
// - Points: ten arrays of twelve slots (array k, slot s at k * 12 + s): 0 positions P, 1
//   velocities V, 2 mass (x) and mass fraction (y), 3 display positions, 4 position increments,
//   5 initial positions P0, 6 initial velocities V0, 8 a copy of 3. Slot n holds the centre of
//   gravity (total mass in array 2).
// - Numbers: the pair coefficients G / r^3, 12 x 12.
// - Pixels: the last pixel drawn of each body (x = -1 outside the drawing area).
// - Values r0 G, r1 the interval, r2 the step (interval / calculations), r3 the number of
//   intervals of the last run (below 0 when no run counts: the next drawing runs the length
//   asked for); RangeTo.re the number of intervals asked for ("posiciones"), RangeTo.im the
//   calculations per interval.
// - Count28 the origin body (0..n, n the centre of gravity), Count30 the point size; Flag51 the
//   origin flag, Flag52 the end markers, Flag53 "mirar", Flag54 "límite de ventana".

#include <cstdint>
#include <functional>
#include <string>

#include "document/core/plot_item.h"

namespace marlith::nbody {

constexpr int kMaxBodies = 11;
constexpr int kSlots = 12;
constexpr int kMinBodies = 2;

// Arrays of the body table.
enum BodyArray { kPos = 0, kVel = 1, kMass = 2, kDisplay = 3, kIncrement = 4, kPos0 = 5, kVel0 = 6, kDisplayCopy = 8 };

// Codes.
constexpr int kCollision = 130;  // string 530 "colición!"
constexpr int kStopKey = 83;
// Two bodies closer than this keep the last coefficient of their pair.
constexpr Real kCollisionDistance = 0.001L;
// Message of a damaged n-body item in a file (the reader's "archivo dañado").
constexpr int kDamagedItem = 11;

// Kind of the body records.
constexpr std::int16_t kBodyRecordKind = 1219;
constexpr int kNameText = 3;

// ---- fields ----
inline int BodyCount(const PlotItem& it) { return it.Option8; }
inline Vec3& Slot(PlotItem& it, int array, int slot) { return it.Points[std::size_t(array * kSlots + slot)]; }
inline const Vec3& Slot(const PlotItem& it, int array, int slot) {
    return it.Points[std::size_t(array * kSlots + slot)];
}
inline Real& Coefficient(PlotItem& it, int i, int j) { return it.Numbers[std::size_t(i * kSlots + j)]; }
inline Real& Gravity(PlotItem& it) { return it.Values[0]; }
inline Real& Interval(PlotItem& it) { return it.Values[1]; }
inline Real& StepSize(PlotItem& it) { return it.Values[2]; }
inline Real& DrawnCount(PlotItem& it) { return it.Values[3]; }
inline Real& Positions(PlotItem& it) { return it.RangeTo.re; }
inline Real& Calculations(PlotItem& it) { return it.RangeTo.im; }
inline std::int16_t& OriginBody(PlotItem& it) { return it.Count28; }
inline std::int16_t& PointSize(PlotItem& it) { return it.Count30; }
inline std::uint8_t& OriginFlag(PlotItem& it) { return it.Flag51; }
inline std::uint8_t& EndMarkers(PlotItem& it) { return it.Flag52; }
inline std::uint8_t& Watch(PlotItem& it) { return it.Flag53; }
inline std::uint8_t& WindowLimit(PlotItem& it) { return it.Flag54; }

// Calculations per interval at most ("número de cálculos" takes 1..kMaxCalculations).
constexpr std::int64_t kMaxCalculations = 100'000;
// Within an interval, the key poll comes after every so many calculations as well.
constexpr std::int64_t kCalculationsPerPoll = 1'000;

// The number of intervals the next drawing runs: those of the last run while it counts, else
// the number asked for; never below 0.
std::int64_t IntervalsToRun(PlotItem& it);
// Calculations per interval, rounded, 1..kMaxCalculations.
std::int64_t CalculationsPerInterval(PlotItem& it);

// The body record of line k (0..n), null when missing.
InitialPoint* BodyRecord(PlotItem& it, int k);

// ---- the system ----
// A random generator giving 0 .. kRandMax.
using RandomSource = std::function<int()>;
// A real in [a, b] on a grid of one million cells, from `r`.
Real RandomBetween(const RandomSource& r, Real a, Real b);

// Three bodies of mass 1 on the circle of radius 2.4, at random angles in (0.7, 1.2),
// (2.7, 3.2) and (4.7, 5.2), moving counter-clockwise with speed 0.3, and their centre of
// gravity; G 1, interval 0.002, 100 calculations, endless positions; "mirar" and the window
// limit on, absolute coordinates, end markers of size 3. `format` writes a velocity text,
// `bodyName` the name of body k ("" for the centre: `centreName`).
void NewRandomSystem(PlotItem& it, const RandomSource& r, const std::function<std::string(Real)>& format,
                     const std::string& bodyWord, const std::string& centreName);
// The name of body k: bodyWord + " " + k.
std::string BodyName(const std::string& bodyWord, int k);

void ComputeMassFractions(PlotItem& it);
// The centre of gravity and its velocity into slot n of P and V (initial: of P0 and V0).
void ComputeCentreOfGravity(PlotItem& it, bool initial);
// 0, or 130 when a pair is closer than 0.001 (its coefficient is then kept).
int ComputePairCoefficients(PlotItem& it);
void ComputePositionIncrements(PlotItem& it);
void UpdateVelocities(PlotItem& it);
void AdvancePositions(PlotItem& it, bool lastOfInterval);
void ComputeDisplayPositions(PlotItem& it);
// One integration step; 0 or 130.
int Calculate(PlotItem& it, bool lastOfInterval);
// P = P0, V = V0; the display positions of the initial state.
void ResetToInitialState(PlotItem& it);
// The initial display position of body k (relative to the origin's initial position when the
// origin flag is set).
Vec3 InitialDisplayPosition(PlotItem& it, int k);

// After reading a file: P0, masses and V0 from the body records, the mass fractions and the
// initial centre of gravity; calculations above kMaxCalculations are read as that many. 0, or
// kDamagedItem (nothing of the table touched) when the body count is outside 2..11, records are
// missing, the calculations are below 1, the interval or G is not a positive number, or the
// origin body is outside 0..n.
int RebuildBodyTable(PlotItem& it);
// Whether the item's counts can be simulated (as RebuildBodyTable checks).
bool ValidSystem(PlotItem& it);

// Writes the initial positions, velocities (as texts by `format`) and masses of the bodies from
// the table into their records.
void StoreBodiesInRecords(PlotItem& it, const std::function<std::string(Real)>& format);

// ---- the run ----
struct RunHooks {
    // After each interval: draws (or records) the display positions; false when some body left
    // the view.
    std::function<bool(int drawn)> interval;
    // One key of the window's queue: 83 for S or an accelerator, another key, 0 none.
    std::function<int()> pollKey;
};
struct RunResult {
    int key = 0;             // the key that ended the run (83), or 0
    std::int64_t drawn = 0;  // intervals drawn
    bool collided = false;   // some pair came closer than 0.001
    bool leftView = false;   // stopped by the window limit
};
// Runs `intervals` intervals of `calculations` steps from the initial state. The key poll comes
// after each interval and, within a longer interval, after every kCalculationsPerPoll
// calculations. The run stops after the interval in which S (or an accelerator) was taken, or
// at once when it was taken within an interval (which then is not drawn and does not count), or,
// with the window limit on, after the interval in which a body left the view; other keys change
// nothing. A collision never stops the run. The poll's own count of steps bounds the run.
RunResult RunIntervals(PlotItem& it, std::int64_t intervals, std::int64_t calculations, const RunHooks& hooks);

// ---- editing ----
// Deletes body `line` (0..n-1, n > 2): its record and table slots; later bodies move up; the
// origin flag is cleared. False when not allowed.
bool DeleteBody(PlotItem& it, int line, const std::string& bodyWord);
// A new body (n <= 10): the old centre record becomes body n with the centre's values, a new
// centre record follows. False when not allowed.
bool AddBody(PlotItem& it, const std::string& bodyWord);

}  // namespace marlith::nbody
