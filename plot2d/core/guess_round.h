#pragma once
// What the guess-my-equation window asks for and where a round stands: the families and degree
// range a new hidden function is drawn from, and the hidden function's asymptotes with the last
// guess checked against it and the generator it was drawn with.

#include <array>
#include <string>
#include <vector>

#include "plot2d/core/guess_generator.h"

namespace marlith::guess {

// Family flags (Family order) and the degree range.
struct GuessChoices {
    std::array<bool, kFamilyCount> flags{};
    int degreeMin = 2, degreeMax = 2;
};

struct GuessRound {
    std::vector<Real> horizontalAsymptotes, verticalAsymptotes;
    std::string lastGuess;
    // The generator the hidden functions and their test points are drawn with (the program's by
    // default).
    RandomSource random;
};

}  // namespace marlith::guess
