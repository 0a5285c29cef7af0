#pragma once
// The box of each item of a 3D window and the sampled grid of each surface.
//
// Every item has its own axis-parallel box (BoxMin, BoxMax), computed from the item while its
// automatic-box flag (Flag54) is set, fixed otherwise. A surface sampled into a mesh keeps
// (nu + 1) x (nv + 1) grid points in Points, the point of the i-th value of the first parameter
// and the j-th of the second at index i (nv + 1) + j, nu = MeshT and nv = MeshU intervals over
// the parameter rectangle (RangeFrom.re .. RangeTo.re by RangeFrom.im .. RangeTo.im).
//
// A grid point whose formulas cannot be evaluated there is stored as (u, v, 0) and marked failed
// in Flags (kGridPointFailed at the point's index): it widens no box, and the patches and mesh
// lines that use it are left out. Bit kPatchSide of Flags at index j + i nv is the side flag of
// patch (i, j) that the painter keeps (painted_surfaces.h).

#include <cstdint>

#include "base/vectors.h"
#include "document/core/plot_item.h"

namespace marlith {

class FormulaEngine;
struct LoopControl;

inline constexpr std::uint8_t kPatchSide = 1;
inline constexpr std::uint8_t kGridPointFailed = 2;
// The item-box check's factor: an axis longer than this times the sum of the other two is cut.
inline constexpr Real kItemBoxCheckFactor = 3;
// The most grid points a surface is sampled into (the entry dialog allows 6000; a grid read from
// a damaged file may ask for far more).
inline constexpr std::size_t kMaxGridPoints = 1'000'000;
// Steps an intrinsic curve's box may take (both directions together).
inline constexpr std::int64_t kIntrinsicBoxStepBudget = 10'000'000;

// Surfaces sampled into a mesh: 301, 302, 303, 306, 315, 316, and 307 unless made from an
// implicit curve.
bool IsMeshedSurface(const PlotItem& item);
// The grid points of a surface's counts (0 when a count is below 1 or the grid would exceed
// kMaxGridPoints).
std::size_t MeshPointCount(const PlotItem& item);
bool IsGridPointValid(const PlotItem& item, std::size_t index);

// Widens the box by a tenth of its extent on every side.
void PadBox(Vec3& lo, Vec3& hi);
// Widens [lo, hi] by `margin` on each side when hi < lo + 1e-13.
void WidenInterval(Real& lo, Real& hi, Real margin);

// Fills the grid of a meshed surface, each point through flat evaluation programs of the item's
// trees, with the parameter values saved before and restored after. An automatic box becomes the
// box of the valid points (a thin axis widened by 1e-5 on each side); with a fixed box every
// coordinate beyond it is moved to 1e-13 outside it. The buffers are grown to hold the grid when
// they are smaller. Nothing happens for counts below 1. Without a loop control the programs run a
// whole row at a time. With one, a key is polled before each point's run of the formulas and
// every point spends a step of its budget: S, or a spent budget, leaves the points not sampled
// yet failed (not drawn) and the box as it was, and gives kStopKey; 0 otherwise.
int SampleSurfaceMesh(FormulaEngine& engine, PlotItem& item, LoopControl* loop = nullptr);

// The automatic box of a point (309: the point +- 0.25), a space curve (304: 101 samples) or a
// segment (308: its two ends), each widened to 0.5 on a thin axis and padded, or an intrinsic
// curve (325: the points it passes through). Other kinds, and fixed boxes, stay as they are. With
// `loop`, a curve's or a segment's samples each take a key before their run and a step of its
// budget: S, or a spent budget, leaves the box as it was and kStopKey is returned. An intrinsic
// curve is traced in at most kIntrinsicBoxStepBudget steps, taken from the budget of `loop` when
// given, with a key polled after each step: S ends the trace and the box frames the points traced
// so far (a curve without a step keeps the box it had) and kStopKey is returned; 0 otherwise.
int ComputeItemBox(FormulaEngine& engine, PlotItem& item, LoopControl* loop = nullptr);

// Cuts back a box far too long on one axis: the first of z, y, x whose extent exceeds `factor`
// times the sum of the other two is set to its centre +- 1.5 times that sum; false then. A
// family passes.
bool CheckItemBox(PlotItem& item, Real factor = kItemBoxCheckFactor);

// The item's part of a change of its geometry: the mesh (meshed surfaces) or the box; an
// automatic box padded and checked (a box cut back becomes fixed and the item is sampled again
// into it); with the axes shown the box takes in the origin. The window then recomputes the scene
// box and the fit. A mesh is sampled, and a box computed, under `loop` (see SampleSurfaceMesh and
// ComputeItemBox): where S ends them, a surface's or a curve's box stays as it was (automatic or
// fixed, neither padded nor checked), and an intrinsic curve's frames the steps traced, padded but
// not checked. kStopKey when S (or a spent budget) ended them, 0 otherwise.
int RecomputeItemGeometry(FormulaEngine& engine, PlotItem& item, bool axesShown, Real factor = kItemBoxCheckFactor,
                          LoopControl* loop = nullptr);

}  // namespace marlith
