/*
 * Steps the n-body system of an orbital item through time and keeps its body table (Points,
 * Numbers) in step with its body records (SubCurves). NewRandomSystem or RebuildBodyTable fill the
 * initial arrays P0, V0 and the masses; ComputeMassFractions must then run before
 * ComputeCentreOfGravity, because the centre is weighted by the fractions. RunIntervals resets P
 * and V from the initial state and calls Calculate repeatedly. Each step takes pair coefficients
 * from the current positions and increments from the old velocities, then updates the velocities
 * and advances the positions; display positions are made only on the last step of an interval.
 * DeleteBody and AddBody edit the record chain and the table together, keeping slot n for the
 * centre of gravity.
 */
#include "plot2d/core/nbody_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "base/text_helpers.h"

namespace marlith::nbody {

namespace {

Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 operator*(const Vec3& a, Real f) { return Vec3(a.x * f, a.y * f, a.z * f); }

// Radius and speed of the random start: each body sits on the circle of radius 2.4 with a velocity
// of length 0.3 tangent to it.
constexpr Real kRandomRadius = 2.4L;
constexpr Real kRandomSpeed = 0.3L;
constexpr int kRandomBodies = 3;
// Largest 32-bit int value, stored as the asked number of intervals of a random system, so its run
// goes on until it is stopped or leaves the view.
constexpr Real kEndless = 2147483647;

// True when the buffers hold at least the ten arrays of 12 slots (120 points), the 12 x 12
// coefficients (144 numbers) and 12 pixels that Slot and Coefficient index into.
bool Usable(PlotItem& it) {
    return it.Points.size() >= std::size_t(10 * kSlots) && it.Numbers.size() >= std::size_t(kSlots * kSlots) &&
           it.Pixels.size() >= std::size_t(kSlots);
}

// A plain number of a velocity text; 0 when it is not one.
Real PlainNumber(const std::optional<std::string>& text) {
    // An absent or empty text, text not starting with a number, a non-finite value, or anything
    // but spaces after the number all give 0; "1.5  " gives 1.5, "1.5x" gives 0.
    if (!text || text->empty()) return 0;
    const char* s = text->c_str();
    char* end = nullptr;
    const Real v = std::strtold(s, &end);
    if (end == s || !std::isfinite(v)) return 0;
    while (*end == ' ') ++end;
    return *end == '\0' ? v : 0;
}

}  // namespace

std::int64_t IntervalsToRun(PlotItem& it) {
    // A drawn count of 0 or more (from a finished run) wins over the asked number; -1 means no run
    // counts.
    const Real drawn = DrawnCount(it);
    const Real n = drawn >= 0 ? drawn : Positions(it);
    // The negated test also sends NaN to 0.
    if (!(n > 0)) return 0;
    return std::int64_t(RoundToInt(n));
}

std::int64_t CalculationsPerInterval(PlotItem& it) {
    // Rounded, then clamped: 0.4 rounds to 0 and becomes 1, 250000 becomes 100000.
    const std::int32_t k = RoundToInt(Calculations(it));
    return std::clamp<std::int64_t>(k, 1, kMaxCalculations);
}

InitialPoint* BodyRecord(PlotItem& it, int k) {
    InitialPoint* p = it.SubCurves.get();
    // Walks k links from the head; a chain shorter than k + 1 records gives null.
    for (int i = 0; p && i < k; ++i) p = p->Next;
    return p;
}

Real RandomBetween(const RandomSource& r, Real a, Real b) {
    // k picks one of a million equal cells of [a, b] and the result is that cell's centre: k = 0
    // gives a + (b - a) / 2000000, k = 999999 gives b - (b - a) / 2000000.
    const int k = r() % 1000000;
    return a + Real(2 * k + 1) * (b - a) * Real(5e-7);
}

std::string BodyName(const std::string& bodyWord, int k) { return bodyWord + " " + std::to_string(k); }

void NewRandomSystem(PlotItem& it, const RandomSource& r, const std::function<std::string(Real)>& format,
                     const std::string& bodyWord, const std::string& centreName) {
    // Buffers too small for the table are allocated before any Slot write.
    if (!Usable(it)) AllocPlotItemBuffers(it);
    it.Option8 = kRandomBodies;
    Gravity(it) = 1;
    Interval(it) = 0.002L;
    Positions(it) = kEndless;
    Calculations(it) = 100;
    DrawnCount(it) = -1;
    WindowLimit(it) = 1;
    Watch(it) = 1;
    OriginFlag(it) = 0;
    EndMarkers(it) = 1;
    OriginBody(it) = kRandomBodies;
    PointSize(it) = 3;
    // 0.002 / 100 = 0.00002 per calculation.
    StepSize(it) = Interval(it) / Real(RoundToInt(Calculations(it)));
    // The old records are dropped; the loop makes three body records and a fourth for the centre
    // (i == 3), with pens 4 to 7.
    it.SubCurves.reset();
    InitialPoint* last = nullptr;
    for (int i = 0; i <= kRandomBodies; ++i) {
        auto rec = std::make_unique<InitialPoint>();
        InitInitialPoint(*rec, kBodyRecordKind, kNoSelector, kNoSelector, kNoSelector, 0, 0, 0);
        AllocInitialPointTexts(*rec);
        rec->Pen = ItemPen{std::int16_t(i + 4), 1, 0};
        rec->Step = 1;
        Slot(it, kMass, i) = Vec3(1, 0, 0);
        // Body i's angle lies in (2i + 0.7, 2i + 1.2), so the bodies are about two radians apart;
        // the velocity 0.3 (-sin, cos) is the counter-clockwise tangent.
        const Real theta = RandomBetween(r, 2 * i + 0.7L, 2 * i + 1.2L);
        const Vec3 p(kRandomRadius * std::cos(theta), kRandomRadius * std::sin(theta), 0);
        const Vec3 v(-kRandomSpeed * std::sin(theta), kRandomSpeed * std::cos(theta), 0);
        rec->Start = p;
        Slot(it, kPos, i) = p;
        Slot(it, kPos0, i) = p;
        Slot(it, kVel, i) = v;
        Slot(it, kVel0, i) = v;
        rec->Texts[0] = format(v.x);
        rec->Texts[1] = format(v.y);
        rec->Texts[2] = std::string("0.0");
        rec->Texts[kNameText] = i < kRandomBodies ? BodyName(bodyWord, i) : centreName;
        last = AppendToChain(it.SubCurves, last, std::move(rec));
    }
    // With unit masses each fraction is 1/3 and slot 3 of the mass array gets the total 3; the
    // centre of gravity then replaces the random point written into slot 3 of P0 and V0.
    ComputeMassFractions(it);
    ComputeCentreOfGravity(it, true);
}

void ComputeMassFractions(PlotItem& it) {
    const int n = BodyCount(it);
    Real total = 0;
    for (int i = 0; i < n; ++i) total += Slot(it, kMass, i).x;
    // Masses 1, 1, 2 give fractions 0.25, 0.25, 0.5 and a total of 4 in slot n; a zero total gives
    // fractions of 0.
    for (int i = 0; i < n; ++i) Slot(it, kMass, i).y = total != 0 ? Slot(it, kMass, i).x / total : 0;
    Slot(it, kMass, n).x = total;
}

void ComputeCentreOfGravity(PlotItem& it, bool initial) {
    const int n = BodyCount(it);
    // The weights are the mass fractions (y), so ComputeMassFractions must already have run on the
    // current masses; the weighted sums are the centre's position and velocity.
    const int pa = initial ? kPos0 : kPos, va = initial ? kVel0 : kVel;
    Vec3 c(0, 0, 0), v(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const Real f = Slot(it, kMass, i).y;
        c = c + Slot(it, pa, i) * f;
        v = v + Slot(it, va, i) * f;
    }
    Slot(it, pa, n) = c;
    Slot(it, va, n) = v;
}

int ComputePairCoefficients(PlotItem& it) {
    const int n = BodyCount(it);
    const Real g = Gravity(it);
    int code = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const Vec3 d = Slot(it, kPos, j) - Slot(it, kPos, i);
            const Real r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // A pair closer than kCollisionDistance skips its update, so its coefficients keep the
            // previous step's value, and the whole call reports kCollision; the other pairs are
            // still computed.
            if (r < kCollisionDistance) {
                code = kCollision;
                continue;
            }
            // One G / r^3 per unordered pair, mirrored so Coefficient(i, j) equals Coefficient(j,
            // i); G = 1 and r = 2 give 0.125.
            Coefficient(it, i, j) = g / (r * r * r);
            Coefficient(it, j, i) = Coefficient(it, i, j);
        }
    return code;
}

void ComputePositionIncrements(PlotItem& it) {
    const int n = BodyCount(it);
    const Real h = StepSize(it);
    // Uses the velocities from before UpdateVelocities, so positions advance with the old
    // velocity; Calculate keeps this order.
    for (int i = 0; i < n; ++i) Slot(it, kIncrement, i) = Slot(it, kVel, i) * h;
}

void UpdateVelocities(PlotItem& it) {
    const int n = BodyCount(it);
    const Real h = StepSize(it);
    for (int i = 0; i < n; ++i) {
        Vec3 a(0, 0, 0);
        const Vec3 pi = Slot(it, kPos, i);
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            // The acceleration on i sums m_j G / r^3 (P_j - P_i) over the others, a pull of G m_j
            // / r^2 towards each j; positions are still those at the step's start.
            a = a + (Slot(it, kPos, j) - pi) * (Slot(it, kMass, j).x * Coefficient(it, i, j));
        }
        Slot(it, kVel, i) = Slot(it, kVel, i) + a * h;
    }
}

void AdvancePositions(PlotItem& it, bool lastOfInterval) {
    const int n = BodyCount(it);
    for (int i = 0; i < n; ++i) Slot(it, kPos, i) = Slot(it, kPos, i) + Slot(it, kIncrement, i);
    // The centre of gravity in slot n of P and V is refreshed after every step.
    ComputeCentreOfGravity(it, false);
    // Display positions serve only the drawing, so they are made once per interval.
    if (lastOfInterval) ComputeDisplayPositions(it);
}

void ComputeDisplayPositions(PlotItem& it) {
    const int n = BodyCount(it);
    Vec3 o(0, 0, 0);
    // With the origin flag set, every body is shown relative to the origin body's current position
    // (n is the centre of gravity); an origin outside 0..n is clamped.
    if (OriginFlag(it)) o = Slot(it, kPos, std::clamp<int>(OriginBody(it), 0, n));
    for (int i = 0; i < n; ++i) {
        Slot(it, kDisplay, i) = Slot(it, kPos, i) - o;
        Slot(it, kDisplayCopy, i) = Slot(it, kDisplay, i);
    }
}

int Calculate(PlotItem& it, bool lastOfInterval) {
    // Order matters: coefficients and increments read the step's starting positions and velocities
    // before UpdateVelocities and AdvancePositions change them.
    const int code = ComputePairCoefficients(it);
    ComputePositionIncrements(it);
    UpdateVelocities(it);
    AdvancePositions(it, lastOfInterval);
    return code;
}

Vec3 InitialDisplayPosition(PlotItem& it, int k) {
    const int n = BodyCount(it);
    Vec3 p = Slot(it, kPos0, k);
    // Same origin rule as ComputeDisplayPositions, applied to the initial positions P0.
    if (OriginFlag(it)) p = p - Slot(it, kPos0, std::clamp<int>(OriginBody(it), 0, n));
    return p;
}

void ResetToInitialState(PlotItem& it) {
    const int n = BodyCount(it);
    // i runs up to n so the centre-of-gravity slot is restored too; display positions cover only
    // the bodies.
    for (int i = 0; i <= n; ++i) {
        Slot(it, kPos, i) = Slot(it, kPos0, i);
        Slot(it, kVel, i) = Slot(it, kVel0, i);
    }
    for (int i = 0; i < n; ++i) {
        Slot(it, kDisplay, i) = InitialDisplayPosition(it, i);
        Slot(it, kDisplayCopy, i) = Slot(it, kDisplay, i);
    }
}

bool ValidSystem(PlotItem& it) {
    if (it.Type != kItemOrbital || !Usable(it)) return false;
    const int n = BodyCount(it);
    // Rejected: a body count outside kMinBodies..kMaxBodies, fewer than n + 1 records,
    // calculations below 0.5 (which round to 0), a non-positive interval, or a non-finite G,
    // interval or asked count; the negated comparisons also reject NaN.
    if (n < kMinBodies || n > kMaxBodies) return false;
    if (CountInitialPoints(it.SubCurves.get()) < n + 1) return false;
    if (!(Calculations(it) >= 0.5L) || !std::isfinite(Calculations(it))) return false;
    if (!(Interval(it) > 0) || !std::isfinite(Interval(it)) || !std::isfinite(Gravity(it))) return false;
    if (!std::isfinite(Positions(it))) return false;
    // An origin body outside 0..n is not rejected but set to n, the centre of gravity.
    if (OriginBody(it) < 0 || OriginBody(it) > n) OriginBody(it) = std::int16_t(n);
    return true;
}

int RebuildBodyTable(PlotItem& it) {
    if (!ValidSystem(it)) return kDamagedItem;
    const int n = BodyCount(it);
    InitialPoint* p = it.SubCurves.get();
    // Reads n + 1 records, the centre's included; its start and mass land in slot n and are then
    // replaced by ComputeMassFractions and ComputeCentreOfGravity.
    for (int i = 0; i <= n && p; ++i, p = p->Next) {
        Slot(it, kPos0, i) = p->Start;
        Slot(it, kMass, i).x = p->Step;
        // Velocity texts that are not plain numbers read as 0.
        Slot(it, kVel0, i) = Vec3(PlainNumber(p->Texts[0]), PlainNumber(p->Texts[1]), PlainNumber(p->Texts[2]));
    }
    if (Calculations(it) > Real(kMaxCalculations)) Calculations(it) = Real(kMaxCalculations);
    // 250 calculations with an interval of 0.002 give a step of 0.000008.
    StepSize(it) = Interval(it) / Real(CalculationsPerInterval(it));
    // -1 makes IntervalsToRun use the asked number of intervals at the next drawing.
    DrawnCount(it) = -1;
    ComputeMassFractions(it);
    ComputeCentreOfGravity(it, true);
    ResetToInitialState(it);
    return 0;
}

void StoreBodiesInRecords(PlotItem& it, const std::function<std::string(Real)>& format) {
    const int n = BodyCount(it);
    InitialPoint* p = it.SubCurves.get();
    // Only the n bodies are written; the centre record keeps what it has.
    for (int i = 0; i < n && p; ++i, p = p->Next) {
        if (!p->HasTexts()) AllocInitialPointTexts(*p);
        p->Start = Slot(it, kPos0, i);
        const Vec3 v = Slot(it, kVel0, i);
        p->Texts[0] = format(v.x);
        p->Texts[1] = format(v.y);
        p->Texts[2] = format(v.z);
        p->Step = Slot(it, kMass, i).x;
    }
}

RunResult RunIntervals(PlotItem& it, std::int64_t intervals, std::int64_t calculations, const RunHooks& hooks) {
    RunResult result;
    ResetToInitialState(it);
    while (result.drawn < intervals) {
        // Counted up before the interval's steps, so hooks.interval gets the 1-based number of the
        // interval just finished.
        ++result.drawn;
        for (std::int64_t j = 1; j <= calculations; ++j) {
            if (Calculate(it, j == calculations) != 0) result.collided = true;
            // With 2500 calculations this poll comes after steps 1000 and 2000; j < calculations
            // leaves the last step to the poll after the interval, so 1000 calculations poll only
            // there. Any key other than kStopKey is passed over.
            if (j % kCalculationsPerPoll == 0 && j < calculations && hooks.pollKey && hooks.pollKey() == kStopKey) {
                // Stopped within the interval: what is drawn ends with the interval before.
                result.key = kStopKey;
                --result.drawn;
                return result;
            }
        }
        // Without an interval hook every interval counts as in view.
        const bool inView = hooks.interval ? hooks.interval(int(result.drawn)) : true;
        // Leaving the view ends the run only when the window limit flag is set; that interval
        // stays counted in drawn.
        if (WindowLimit(it) && !inView) {
            result.leftView = true;
            break;
        }
        const int key = hooks.pollKey ? hooks.pollKey() : 0;
        if (key == kStopKey) {
            result.key = key;
            break;
        }
    }
    return result;
}

bool DeleteBody(PlotItem& it, int line, const std::string& bodyWord) {
    const int n = BodyCount(it);
    // Never below kMinBodies: with n == 2 nothing is deleted.
    if (n <= kMinBodies || line < 0 || line >= n) return false;
    // The record.
    if (line == 0) {
        // The head is unlinked and its Next cleared before it is deleted; the second record
        // becomes the new head.
        InitialPoint* head = it.SubCurves.release();
        InitialPoint* next = head->Next;
        head->Next = nullptr;
        delete head;
        it.SubCurves.reset(next);
    } else {
        InitialPoint* before = BodyRecord(it, line - 1);
        InitialPoint* gone = before ? before->Next : nullptr;
        if (!gone) return false;
        before->Next = gone->Next;
        gone->Next = nullptr;
        delete gone;
    }
    // The table: later slots (the centre included) move up one.
    for (int a = 0; a < 10; ++a)
        for (int s = line; s < n; ++s) Slot(it, a, s) = Slot(it, a, s + 1);
    // With 4 bodies, deleting body 1 moves bodies 2 and 3 to slots 1 and 2 and the centre to slot
    // 3; all ten arrays shift, the coefficients do not.
    it.Option8 = std::int16_t(n - 1);
    // Indices after the deleted body have shifted, so a set origin body could now name a different
    // body.
    OriginFlag(it) = 0;
    (void)bodyWord;
    return true;
}

bool AddBody(PlotItem& it, const std::string& bodyWord) {
    const int n = BodyCount(it);
    // At most kMaxBodies bodies; the record at index n is the centre's.
    if (n >= kMaxBodies) return false;
    InitialPoint* centre = BodyRecord(it, n);
    if (!centre) return false;
    auto rec = std::make_unique<InitialPoint>();
    InitInitialPoint(*rec, kBodyRecordKind, kNoSelector, kNoSelector, kNoSelector, 0, 0, 0);
    AllocInitialPointTexts(*rec);
    // The new record becomes the centre record, taking the old centre's pen and name.
    rec->Pen = centre->Pen;
    rec->Texts[kNameText] = centre->Texts[kNameText];
    rec->Step = 1;
    rec->Texts[0] = rec->Texts[1] = rec->Texts[2] = std::string("0.0");
    // The old centre record turns into body n, named by BodyName.
    centre->Texts[kNameText] = BodyName(bodyWord, n);
    // The old centre keeps its slot's values (the centre of gravity and the total mass).
    centre->Start = Slot(it, kPos0, n);
    centre->Step = Slot(it, kMass, n).x;
    // The new record is linked after the old centre, at the end of the chain.
    AppendToChain(it.SubCurves, centre, std::move(rec));
    const int c = n + 1;
    // Slot n keeps the centre's values as the new body's data, and slot n + 1 becomes the new
    // centre with mass 1 and zero position and velocity. Three unit masses give a new body of mass
    // 3 at the old centre of gravity.
    Slot(it, kMass, c) = Vec3(1, 0, 0);
    for (int a : {kPos, kVel, kPos0, kVel0}) Slot(it, a, c) = Vec3(0, 0, 0);
    it.Option8 = std::int16_t(c);
    return true;
}

}  // namespace marlith::nbody
