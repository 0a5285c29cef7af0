#pragma once
// Memory where the programs' machine code runs.
//
// Code is written once and never changed. Small pieces share one mapping: a mapping is a file in
// memory (memfd) mapped readable and executable only, and code goes into it through the file
// (pwrite), so no page of the process is ever writable and executable at once, and no page that
// already runs code changes its protection while another thread may run it. Where such a mapping
// cannot be made (a system that refuses to execute memory files) each piece gets pages of its
// own, written first and then made executable. A piece's room goes back to its mapping when the
// piece is freed; a mapping that holds nothing is given back to the system.
//
// A forked child shares its parent's memory files, whose pages the parent goes on giving back and
// writing anew: the child runs none of its code (RunsHere), makes none, and leaves the files alone.

#include <cstddef>
#include <cstdint>

namespace marlith {

class ExecutableCode {
public:
    ExecutableCode() = default;
    // A copy of `size` bytes where the processor may run them (empty when there is no memory
    // for it). Copies start 64 bytes apart, so alignments up to 64 within the bytes are kept.
    static ExecutableCode Copy(const void* bytes, std::size_t size);
    ~ExecutableCode() { release(); }
    ExecutableCode(ExecutableCode&& other) noexcept { *this = static_cast<ExecutableCode&&>(other); }
    ExecutableCode& operator=(ExecutableCode&& other) noexcept;
    ExecutableCode(const ExecutableCode&) = delete;
    ExecutableCode& operator=(const ExecutableCode&) = delete;

    const std::uint8_t* Data() const { return data_; }
    // The room the piece takes (its size rounded up to 64 bytes).
    std::size_t Room() const { return room_; }
    explicit operator bool() const { return data_ != nullptr; }

    // Over the process: the room of the pieces alive, and the bytes of the mappings that hold them.
    static std::size_t RoomInUse();
    static std::size_t BytesMapped();
    static std::size_t Mappings();

    // Whether code runs in this process: not in a child forked from a process that made code (the
    // code it inherited is the parent's, whose pages may be given back or hold other code by now).
    // Such a process runs the steps.
    static bool RunsHere() { return !forked_; }

private:
    friend struct ExecutableCodeFork;
    static inline bool forked_ = false;  // (set in the child only, before it has other threads)
    void release();
    const std::uint8_t* data_ = nullptr;
    std::size_t room_ = 0;
    void* mapping_ = nullptr;
};

}  // namespace marlith
