#pragma once
// The 27 parameters '@' and A..Z of a window, with their animation bounds and the saved copies
// that computations restore.

#include <array>
#include <vector>

#include "base/vectors.h"

namespace marlith {

constexpr int ParamCount = 27;       // '@' = 0, A = 1 .. Z = 26
constexpr int ExtraComplexCount = 6; // variable indices 27..32
constexpr int ExtraRealCount = 9;
constexpr int XdotValueCount = 11;
constexpr int ParamIndexT = 20;
constexpr int ParamIndexX = 24;
constexpr int ParamIndexY = 25;
constexpr int ParamIndexZ = 26;

class ParamTable {
public:
    using Values = std::array<Complex, ParamCount>;

    // Lower bounds -10, upper bounds +10, values 0 except E = e (and I = i in a complex window).
    explicit ParamTable(bool complexWindow = false);

    Values lower;
    Values values;
    Values upper;

    // Saves all values. Saves nest: each RestoreParams takes back the most recent save that was
    // not yet restored, so a computation inside another's save/restore bracket cannot lose the
    // outer values. A restore without a pending save restores the last values saved.
    void SaveParams();
    void RestoreParams();
    std::size_t SavedDepth() const { return saved_.size(); }

private:
    std::vector<Values> saved_;
    Values lastSaved_{};
};

// Restores the parameters when it goes out of scope.
class ParamGuard {
public:
    explicit ParamGuard(ParamTable& p) : p_(p) { p_.SaveParams(); }
    ~ParamGuard() { p_.RestoreParams(); }
    ParamGuard(const ParamGuard&) = delete;
    ParamGuard& operator=(const ParamGuard&) = delete;

private:
    ParamTable& p_;
};

}  // namespace marlith
