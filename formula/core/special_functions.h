#pragma once
// Initialised tables of the special functions.

#include "base/vectors.h"

namespace marlith {

// B0, B2, B4, ..., B28.
extern const Real BernoulliTable[15];
// 0!, 1!, ..., 12!.
extern const Real FactorialTable[13];
// Coefficients c1..c5 of the continued fraction of the gamma routine (entry 0 unused).
extern const Real GammaFractionCoefficients[6];

}  // namespace marlith
