#pragma once
// Sine and cosine of an extended real, the one routine of the formula engine for them.
//
// The C runtime's 80-bit sine and cosine reduce every argument above pi/4 with a general method
// that is correct for any size but slow. Below ReducedSinCosBound these routines reduce the
// argument themselves, x = n·pi/2 + r with |r| about pi/4 at most, carrying pi/2 in pieces so
// that r comes out correctly rounded, and give r to the runtime (which then takes its short path)
// with the quadrant chosen by n. Larger, infinite and undefined arguments, and arguments below
// pi/4 (no reduction needed), go to the runtime as they are. The results stay within a unit in
// the last place of the runtime's own.

#include "base/vectors.h"

namespace marlith {

// Arguments of magnitude below this are reduced here (2^24).
inline constexpr Real ReducedSinCosBound = 16777216.0L;

Real RealSin(Real x);
Real RealCos(Real x);
// Both at once (one reduction, one runtime call); the values equal RealSin's and RealCos's.
void RealSinCos(Real x, Real& sine, Real& cosine);

}  // namespace marlith
