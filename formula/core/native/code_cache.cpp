// Code shared by equal programs.
#include "formula/core/native/emitter.h"

#include <bit>
#include <mutex>
#include <string_view>

#ifdef MARLITH_NATIVE_X87

namespace marlith {

namespace {

// Recently made code, shared by equal programs (a program laid out anew for every integral, a
// window's items rebuilt after an edit).
struct NativeCacheEntry {
    std::size_t hash;
    std::vector<unsigned char> key;
    std::shared_ptr<NativeSteps> code;  // null: the program has no code
};
// Room for the formulas of a full scene, so a repaint finds the code its items' programs had.
constexpr std::size_t kNativeCacheSize = 256;
std::mutex nativeCacheMutex;
std::vector<NativeCacheEntry>& NativeCacheEntries() {
    static std::vector<NativeCacheEntry> entries;
    return entries;
}

// A hash of a key, eight bytes at a time in two independent lanes (a lookup hashes the whole key
// of a program at its first run; a match is confirmed on the key itself).
std::size_t KeyHash(const unsigned char* key, std::size_t size) {
    constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ull, kOdd2 = 0xc2b2ae3d27d4eb4full;
    std::uint64_t h0 = size, h1 = ~static_cast<std::uint64_t>(size);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        std::uint64_t w0, w1;
        std::memcpy(&w0, key + i, 8);
        std::memcpy(&w1, key + i + 8, 8);
        h0 = std::rotl((h0 ^ w0) * kOdd, 29);
        h1 = std::rotl((h1 ^ w1) * kOdd2, 31);
    }
    std::uint64_t tail[2] = {0, 0};
    std::memcpy(tail, key + i, size - i);
    h0 = std::rotl((h0 ^ tail[0]) * kOdd, 29);
    h1 = std::rotl((h1 ^ tail[1]) * kOdd2, 31);
    std::uint64_t h = h0 ^ (h1 * kOdd);
    h ^= h >> 32;
    h *= kOdd2;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

}  // namespace

std::shared_ptr<NativeSteps> EvalProgram::Translate(const EvalProgram& p, bool cachedOnly) {
    if (!p.flat_ || p.steps_.empty()) return nullptr;
    // What the code of a program depends on: its steps as marked (the code reads the slots, the
    // branch memory and the program through registers, so programs with equal steps share it).
    // The key is written into a buffer kept from one lookup to the next: programs laid out again
    // for every integral look their code up at each first run.
    constexpr std::size_t kStepBytes = sizeof(Code) + sizeof(std::uint8_t) + 5 * sizeof(std::uint16_t) +
                                       sizeof(std::int32_t) + 4 * sizeof(double) + sizeof(std::uint8_t) + sizeof(bool);
    const std::size_t size = p.steps_.size() * kStepBytes + sizeof p.markedFor_ + sizeof p.powerMemoSlot_ +
                             p.letters_.size() * 4 +
                             p.constants_.size() * (sizeof(std::uint16_t) + 10);
    thread_local std::vector<unsigned char> buffer;
    if (buffer.size() < size) buffer.resize(size);
    unsigned char* at = buffer.data();
    const auto put = [&at](const void* v, std::size_t n) {
        std::memcpy(at, v, n);
        at += n;
    };
    for (const Step& st : p.steps_) {
        put(&st.code, sizeof st.code);
        put(&st.flag, sizeof st.flag);
        put(&st.dst, sizeof st.dst);
        put(&st.a, sizeof st.a);
        put(&st.b, sizeof st.b);
        put(&st.c, sizeof st.c);
        put(&st.d, sizeof st.d);
        put(&st.k, sizeof st.k);
        put(&st.leftConstant, sizeof st.leftConstant);
        put(&st.rightConstant, sizeof st.rightConstant);
        put(&st.switchKinds, sizeof st.switchKinds);
        put(&st.switchConstant, sizeof st.switchConstant);
        put(&st.thresholdConstant, sizeof st.thresholdConstant);
        // (the code calls ARCTAN's and TAN's routines itself; the other routines through the program's step)
        const bool arctan = st.fn == static_cast<ComplexFn>(&FormulaArithmetic::EvalArctan) ||
                            st.quotient == &FormulaArithmetic::EvalTan;
        put(&arctan, sizeof arctan);
    }
    // The ranges the code assumes come from the constants and the letters as well.
    put(&p.markedFor_, sizeof p.markedFor_);
    put(&p.powerMemoSlot_, sizeof p.powerMemoSlot_);
    for (const Letter& l : p.letters_) {
        put(&l.param, sizeof l.param);
        put(&l.slot, sizeof l.slot);
    }
    for (const std::uint16_t c : p.constants_) {
        put(&c, sizeof c);
        put(&p.slots_[c], 10);
    }
    const std::string_view key(reinterpret_cast<const char*>(buffer.data()), size);
    const std::size_t hash = KeyHash(buffer.data(), size);
    const std::lock_guard<std::mutex> lock(nativeCacheMutex);
    std::vector<NativeCacheEntry>& cache = NativeCacheEntries();
    for (std::size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].hash == hash && cache[i].key.size() == size &&
            std::memcmp(cache[i].key.data(), key.data(), size) == 0) {
            std::shared_ptr<NativeSteps> code = cache[i].code;
            if (i + 1 < cache.size()) {  // most recent last
                NativeCacheEntry entry = std::move(cache[i]);
                cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
                cache.push_back(std::move(entry));
            }
            return code;
        }
    }
    if (cachedOnly) return nullptr;
    std::shared_ptr<NativeSteps> code = NativeEmitter::Translate(p);
    if (cache.size() >= kNativeCacheSize) cache.erase(cache.begin());
    cache.push_back({hash, std::vector<unsigned char>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)), code});
    return code;
}

}  // namespace marlith

#endif
