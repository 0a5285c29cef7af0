// Code shared by equal programs.
#include "formula/core/native/emitter.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>

#include <pthread.h>

#ifdef MARLITH_NATIVE_X87

namespace marlith {

namespace {

// Recently made code, shared by equal programs (a program laid out anew for every integral, a
// window's items rebuilt at every paint), the most recent last; and the keys whose code had to
// make room for other code, with how often.
struct NativeCacheEntry {
    std::size_t hash;
    std::vector<unsigned char> key;
    std::shared_ptr<NativeSteps> code;  // null: the program has no code
    std::size_t Bytes() const { return sizeof(NativeCacheEntry) + key.size() + (code ? code->Room() : 0); }
};
struct SharedCode {
    std::mutex mutex;
    std::list<NativeCacheEntry> entries;
    std::unordered_multimap<std::size_t, std::list<NativeCacheEntry>::iterator> byHash;
    std::size_t bytes = 0;
    std::unordered_map<std::size_t, int> evicted;  // by hash
    std::int64_t translations = 0;
};
// The cache's bound: its code, keys and entries in bytes. A scene with more formulas than fit
// keeps the code of those drawn last; the others run their steps until they have run often enough.
constexpr std::size_t kNativeCacheBytes = std::size_t(8) << 20;
constexpr std::size_t kEvictedKept = 1 << 16;  // keys remembered as having made room

SharedCode& TheSharedCode();

// A fork waits until no thread translates, so that the child finds the cache's lock free (it
// translates nothing, but may ask or empty the cache). The cache is locked before the code memory,
// as a translation takes them.
void LockForFork() { TheSharedCode().mutex.lock(); }
void UnlockAfterFork() { TheSharedCode().mutex.unlock(); }

SharedCode& TheSharedCode() {
    static SharedCode* cache = [] {
        auto* made = new SharedCode;  // (code may run until the process ends)
        // (the code memory's fork handlers are registered first: the last registered lock first)
        ExecutableCode::RoomInUse();
        pthread_atfork(LockForFork, UnlockAfterFork, UnlockAfterFork);
        return made;
    }();
    return *cache;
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

std::shared_ptr<NativeSteps> EvalProgram::Translate(const EvalProgram& p, int runs, int& wanted) {
    wanted = 0;
    // (a forked child runs the steps, and the cache's code is its parent's)
    if (!p.flat_ || p.steps_.empty() || !ExecutableCode::RunsHere()) return nullptr;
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
    const std::size_t hash = KeyHash(buffer.data(), size);
    SharedCode& cache = TheSharedCode();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    const auto [first, last] = cache.byHash.equal_range(hash);
    for (auto i = first; i != last; ++i) {
        const NativeCacheEntry& entry = *i->second;
        if (entry.key.size() == size && std::memcmp(entry.key.data(), buffer.data(), size) == 0) {
            cache.entries.splice(cache.entries.end(), cache.entries, i->second);  // most recent last
            return entry.code;
        }
    }
    if (runs < 0) return nullptr;
    // Code that had to make room for other code waits for 4 times the runs, then 16 times, and so
    // on: a scene of more formulas than fit is not translated again at every paint (its programs
    // that run more than a paint's share keep getting code; the others run their steps).
    const auto e = cache.evicted.find(hash);
    if (e != cache.evicted.end()) {
        wanted = NativeAfter() << std::min(2 * e->second, 20);
        if (runs < wanted) return nullptr;
    }
    std::shared_ptr<NativeSteps> code = NativeEmitter::Translate(p);
    ++cache.translations;
    // Code that made room before does not push out other code again when the cache is full (a
    // scene of more formulas than fit, drawn in the same order at every paint, keeps finding the
    // code the cache holds): it lives with its programs only.
    const std::size_t bytes = sizeof(NativeCacheEntry) + size + (code ? code->Room() : 0);
    if (e != cache.evicted.end() && cache.bytes + bytes > kNativeCacheBytes) {
        ++e->second;  // (and waits longer next time)
        return code;
    }
    cache.entries.push_back({hash, std::vector<unsigned char>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)), code});
    cache.byHash.emplace(hash, std::prev(cache.entries.end()));
    cache.bytes += cache.entries.back().Bytes();
    // The oldest code makes room (the newest stays, whatever its size).
    while (cache.bytes > kNativeCacheBytes && cache.entries.size() > 1) {
        const NativeCacheEntry& oldest = cache.entries.front();
        const auto [from, to] = cache.byHash.equal_range(oldest.hash);
        for (auto i = from; i != to; ++i) {
            if (i->second == cache.entries.begin()) {
                cache.byHash.erase(i);
                break;
            }
        }
        if (oldest.code) {
            if (cache.evicted.size() >= kEvictedKept) cache.evicted.clear();
            ++cache.evicted[oldest.hash];
        }
        cache.bytes -= oldest.Bytes();
        cache.entries.pop_front();
    }
    return code;
}

std::size_t EvalProgram::NativeCacheBytes() {
    SharedCode& cache = TheSharedCode();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.bytes;
}

std::int64_t EvalProgram::Translations() {
    SharedCode& cache = TheSharedCode();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.translations;
}

void EvalProgram::ClearNativeCache() {
    SharedCode& cache = TheSharedCode();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.entries.clear();
    cache.byHash.clear();
    cache.evicted.clear();
    cache.bytes = 0;
}

}  // namespace marlith

#endif
