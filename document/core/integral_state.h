#pragma once
// The integrals a window keeps between runs of its integral dialogs: the limits and the
// subdivisions of the one-variable, line and flux integrals, and the results of the last
// one-variable integral (the six sum rules, their texts, Simpson's value).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/core/numeric_integrals.h"

namespace marlith {

constexpr int kIntegralResultCount = 6;
constexpr std::size_t kIntegralResultBytes = 31;  // the terminator included

struct IntegralState {
    // The limits of the integral dialogs (their counts are IntegralSubdivisions: one-variable,
    // line, flux t, flux u) and the one-variable result.
    Real IntegralLower = 0;
    Real IntegralUpper = 5;
    Real LineIntegralFrom = 0;
    Real LineIntegralTo = 5;
    Real FluxFromT = 0;
    Real FluxToT = 5;
    Real FluxFromU = 0;
    Real FluxToU = 5;
    std::array<std::int32_t, 4> IntegralSubdivisions{1000, 1000, 100, 100};
    // The six sum rules' results as texts (at most 30 characters).
    std::array<std::string, kIntegralResultCount> IntegralResults;
    IntervalSums IntegralSums;
    Real IntegralValue = 0;
    bool IntegralValueDefined = false;
    // The sum rules the Riemann dialogs show (bits 0..6 of the display mask) and their method.
    std::array<std::uint8_t, 7> RiemannFlags{};
    std::int16_t RiemannMethod = 0;

    SimpsonRange LineIntegralRange() const { return {IntegralSubdivisions[1], LineIntegralFrom, LineIntegralTo}; }
    SimpsonGrid FluxGrid() const {
        return {{IntegralSubdivisions[2], FluxFromT, FluxToT}, {IntegralSubdivisions[3], FluxFromU, FluxToU}};
    }
};

}  // namespace marlith
