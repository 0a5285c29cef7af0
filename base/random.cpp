#include "base/random.h"

#include <random>

namespace marlith {

namespace {
// Park and Miller's minimal standard generator: 31-bit values with a full period.
std::minstd_rand& generator() {
    static std::minstd_rand g(1);
    return g;
}
}  // namespace

void SeedRandom(std::uint32_t seed) { generator().seed(seed % 2147483647u == 0 ? 1u : seed % 2147483647u); }

int Rand() { return int(generator()()); }

}  // namespace marlith
