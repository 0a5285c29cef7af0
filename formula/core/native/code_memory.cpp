// Memory where the programs' machine code runs: see code_memory.h.

#include "formula/core/native/code_memory.h"

#if defined(__linux__)
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace marlith {

// The fork handlers: a fork waits until no thread works on the memory, and the child takes the
// mappings as its parent's (it runs, writes and gives back nothing of them).
struct ExecutableCodeFork {
    static void Before();
    static void InParent();
    static void InChild();
};

namespace {

constexpr std::size_t kGranule = 64;
// A shared mapping's size; a larger piece gets a mapping of its own size.
constexpr std::size_t kMappingBytes = std::size_t(1) << 20;

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

struct Mapping {
    int fd = -1;  // the memory file; -1: pages of one piece, written before they were made executable
    // A mapping a forked process inherited: its file is shared with the parent, so nothing is
    // written into it (nor its pages given back) here, and none of its code runs.
    bool inherited = false;
    std::uint8_t* base = nullptr;
    std::size_t size = 0;
    std::size_t inUse = 0;  // room handed out
    // Free room, by offset, no two ranges adjacent.
    std::vector<std::pair<std::size_t, std::size_t>> free;
};

struct Memory {
    std::mutex mutex;
    std::vector<std::unique_ptr<Mapping>> mappings;
    std::size_t roomInUse = 0;
    std::size_t bytesMapped = 0;
    bool filesRun = true;  // memory files can be mapped executable here
};

Memory& TheMemory() {
    static Memory* memory = [] {
        auto* made = new Memory;  // (never destroyed: code may run until the process ends)
        pthread_atfork(ExecutableCodeFork::Before, ExecutableCodeFork::InParent, ExecutableCodeFork::InChild);
        return made;
    }();
    return *memory;
}

// A mapping of `size` bytes backed by a memory file, readable and executable only; null where
// the system does not allow it.
std::unique_ptr<Mapping> FileMapping(std::size_t size) {
    const int fd = memfd_create("marlith-code", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return nullptr;
    }
    void* at = mmap(nullptr, size, PROT_READ | PROT_EXEC, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    auto m = std::make_unique<Mapping>();
    m->fd = fd;
    m->base = static_cast<std::uint8_t*>(at);
    m->size = size;
    m->free.emplace_back(0, size);
    return m;
}

bool WriteAll(int fd, const void* bytes, std::size_t size, std::size_t offset) {
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = pwrite(fd, from, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        from += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::size_t>(n);
    }
    return true;
}

void Unmap(Memory& memory, Mapping* m) {
    munmap(m->base, m->size);
    if (m->fd >= 0) close(m->fd);
    memory.bytesMapped -= m->size;
    auto& list = memory.mappings;
    list.erase(std::find_if(list.begin(), list.end(), [m](const auto& p) { return p.get() == m; }));
}

}  // namespace

void ExecutableCodeFork::Before() { TheMemory().mutex.lock(); }

void ExecutableCodeFork::InParent() { TheMemory().mutex.unlock(); }

// A forked child: the parent goes on giving back the pages of its memory files and writing other
// code into them, so no code the child inherited is its own to run. The child runs the steps and
// makes no code; what it inherited stays mapped until its programs let go of it.
void ExecutableCodeFork::InChild() {
    Memory& memory = TheMemory();
    ExecutableCode::forked_ = true;
    for (const auto& m : memory.mappings) {
        if (m->fd < 0) continue;
        m->inherited = true;
        m->free.clear();
    }
    memory.mutex.unlock();
}

ExecutableCode ExecutableCode::Copy(const void* bytes, std::size_t size) {
    ExecutableCode code;
    if (size == 0 || forked_) return code;
    const std::size_t room = RoundUp(size, kGranule);
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> lock(memory.mutex);
    if (memory.filesRun) {
        // The first free range that takes the piece, else a new mapping.
        Mapping* into = nullptr;
        std::size_t at = 0;
        for (const auto& m : memory.mappings) {
            if (m->fd < 0 || m->inherited) continue;
            for (auto& [offset, length] : m->free) {
                if (length >= room) {
                    into = m.get();
                    at = offset;
                    break;
                }
            }
            if (into) break;
        }
        if (!into) {
            std::unique_ptr<Mapping> m = FileMapping(std::max(kMappingBytes, RoundUp(room, PageSize())));
            if (m) {
                into = m.get();
                at = 0;
                memory.bytesMapped += m->size;
                memory.mappings.push_back(std::move(m));
            } else {
                memory.filesRun = false;
            }
        }
        if (into) {
            if (!WriteAll(into->fd, bytes, size, at)) {
                if (into->inUse == 0) Unmap(memory, into);
                return code;
            }
            auto range = std::find_if(into->free.begin(), into->free.end(),
                                      [at](const auto& r) { return r.first == at; });
            range->first += room;
            range->second -= room;
            if (range->second == 0) into->free.erase(range);
            into->inUse += room;
            memory.roomInUse += room;
            code.data_ = into->base + at;
            code.room_ = room;
            code.mapping_ = into;
            return code;
        }
    }
    // Pages of its own: written, then made executable (never both at once).
    const std::size_t pages = RoundUp(room, PageSize());
    void* at = mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return code;
    std::memcpy(at, bytes, size);
    if (mprotect(at, pages, PROT_READ | PROT_EXEC) != 0) {
        munmap(at, pages);
        return code;
    }
    auto m = std::make_unique<Mapping>();
    m->base = static_cast<std::uint8_t*>(at);
    m->size = pages;
    m->inUse = room;
    code.data_ = m->base;
    code.room_ = room;
    code.mapping_ = m.get();
    memory.bytesMapped += pages;
    memory.roomInUse += room;
    memory.mappings.push_back(std::move(m));
    return code;
}

ExecutableCode& ExecutableCode::operator=(ExecutableCode&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        room_ = std::exchange(other.room_, 0);
        mapping_ = std::exchange(other.mapping_, nullptr);
    }
    return *this;
}

void ExecutableCode::release() {
    if (!data_) return;
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> lock(memory.mutex);
    auto* m = static_cast<Mapping*>(mapping_);
    memory.roomInUse -= room_;
    m->inUse -= room_;
    // One shared mapping that holds nothing is kept for the next pieces (its pages given back).
    const bool another = std::any_of(memory.mappings.begin(), memory.mappings.end(), [m](const auto& other) {
        return other.get() != m && other->fd >= 0 && !other->inherited && other->inUse == 0;
    });
    if (m->inUse == 0 && (m->fd < 0 || m->inherited || another)) {
        Unmap(memory, m);
    } else if (m->inherited) {
        // (the parent's file: left as it is)
    } else if (m->inUse == 0) {
        m->free.assign(1, {0, m->size});
        fallocate(m->fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(m->size));
    } else {
        // The room back into the free list, joined with its neighbours.
        const std::size_t at = static_cast<std::size_t>(data_ - m->base);
        auto next = std::lower_bound(m->free.begin(), m->free.end(), std::make_pair(at, std::size_t(0)));
        next = m->free.insert(next, {at, room_});
        if (next + 1 != m->free.end() && next->first + next->second == (next + 1)->first) {
            next->second += (next + 1)->second;
            m->free.erase(next + 1);
        }
        if (next != m->free.begin() && (next - 1)->first + (next - 1)->second == next->first) {
            (next - 1)->second += next->second;
            next = m->free.erase(next) - 1;
        }
        // Whole pages of the free range go back to the system.
        const std::size_t page = PageSize();
        const std::size_t from = RoundUp(next->first, page), to = (next->first + next->second) / page * page;
        if (to > from) {
            fallocate(m->fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                      static_cast<off_t>(to - from));
        }
    }
    data_ = nullptr;
    room_ = 0;
    mapping_ = nullptr;
}

std::size_t ExecutableCode::RoomInUse() {
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> lock(memory.mutex);
    return memory.roomInUse;
}

std::size_t ExecutableCode::BytesMapped() {
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> lock(memory.mutex);
    return memory.bytesMapped;
}

std::size_t ExecutableCode::Mappings() {
    Memory& memory = TheMemory();
    const std::lock_guard<std::mutex> lock(memory.mutex);
    return memory.mappings.size();
}

}  // namespace marlith

#else

namespace marlith {

ExecutableCode ExecutableCode::Copy(const void*, std::size_t) { return {}; }
ExecutableCode& ExecutableCode::operator=(ExecutableCode&&) noexcept { return *this; }
void ExecutableCode::release() {}
std::size_t ExecutableCode::RoomInUse() { return 0; }
std::size_t ExecutableCode::BytesMapped() { return 0; }
std::size_t ExecutableCode::Mappings() { return 0; }

}  // namespace marlith

#endif
