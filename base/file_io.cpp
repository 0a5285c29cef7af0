#include "base/file_io.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace marlith {

namespace {

std::function<int(TSaveStep)>& saveFault() {
    static std::function<int(TSaveStep)> fault;
    return fault;
}

// The error a test makes this step fail with, or 0.
int injected(TSaveStep step) {
    const auto& f = saveFault();
    return f ? f(step) : 0;
}

// Opens a regular file for reading without waiting: -1 (errno set) for anything else.
int openRegular(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // A first look before opening, so that nothing but a regular file is ever opened; the
    // second, on the open descriptor, closes the gap between the two.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save of `path` replaces: symbolic links followed to their end (a link to a file
// that does not exist yet gives that file). Empty after too many links.
std::string resolveTarget(const std::string& path) {
    std::string p = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n <= 0 || std::size_t(n) >= link.size()) return {};
        link.resize(std::size_t(n));
        p = link.front() == '/' ? link : folderOf(p) + "/" + link;
    }
    return {};
}

// The first part of the temporary names of a save of the file `name`: names stay within the
// file system's 255 bytes.
std::string temporaryPrefix(const std::string& name) { return "." + name.substr(0, 200) + kSaveTemporaryMark; }

bool isHex8(const std::string& s, std::size_t at) {
    if (s.size() < at + 8) return false;
    for (std::size_t i = at; i < at + 8; ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Whether the folder entry `entry` is a temporary file name of a save whose names begin with
// `prefix`.
bool isTemporaryOf(const std::string& entry, const std::string& prefix) {
    return entry.size() == prefix.size() + 8 + 4 && entry.compare(0, prefix.size(), prefix) == 0 &&
           isHex8(entry, prefix.size()) && entry.compare(prefix.size() + 8, 4, ".tmp") == 0;
}

// Whether the folder entry `entry` is named as the temporary file of a save of some file.
bool isAnyTemporary(const std::string& entry) {
    const std::size_t mark = std::char_traits<char>::length(kSaveTemporaryMark);
    if (entry.size() < 1 + mark + 8 + 4 || entry.front() != '.') return false;
    const std::size_t at = entry.size() - 4 - 8 - mark;
    return entry.compare(at, mark, kSaveTemporaryMark) == 0 && isTemporaryOf(entry, entry.substr(0, at + mark));
}

// The entries of `folder` for which `keep` says true (none when it cannot be read).
template <typename Keep>
std::vector<std::string> entriesOf(const std::string& folder, Keep keep) {
    std::vector<std::string> found;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return found;
    while (const dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (keep(entry)) found.push_back(std::move(entry));
    }
    ::closedir(d);
    return found;
}

// Removes the file `folder`/`entry` when it is a regular file.
void removeTemporary(const std::string& folder, const std::string& entry) {
    const std::string p = folder + "/" + entry;
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(p.c_str());
}

// Removes the temporary files that earlier, interrupted saves of `name` left in `folder`.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    const std::string prefix = temporaryPrefix(name);
    for (const std::string& e : entriesOf(folder, [&](const std::string& e) { return isTemporaryOf(e, prefix); }))
        removeTemporary(folder, e);
}

// Syncs a folder after a rename in it. File systems that cannot sync a folder say so with
// EINVAL; that is no failure of the save.
int syncFolder(const std::string& folder) {
    if (const int e = injected(TSaveStep::SyncFolder)) return e;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    ::close(fd);
    return error;
}

// Starts the disk's write of everything written to `fd`, without waiting for it.
void startWriteback(int fd) {
#if defined(__linux__)
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

}  // namespace

std::string FullPathName(const std::string& name) {
    if (name.empty()) return name;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(name), error);
    if (error) return name;
    return full.lexically_normal().string();
}

bool FileOpensForReading(const std::string& path) {
    const int fd = openRegular(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool FileStandsAt(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

TReadResult ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    const int fd = openRegular(path);
    if (fd < 0) return TReadResult::CannotOpen;
    std::vector<std::uint8_t> data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(std::min<std::size_t>(std::size_t(st.st_size), maxBytes));
    TReadResult result = TReadResult::Ok;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            result = TReadResult::ReadError;
            break;
        }
        if (got == 0) break;
        if (std::size_t(got) > maxBytes - data.size()) {
            result = TReadResult::TooLarge;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    ::close(fd);
    if (result == TReadResult::Ok) out.swap(data);
    return result;
}

// ---------------------------------------------------------------------------------------------

TAtomicFile::TAtomicFile(const std::string& path) {
    target_ = resolveTarget(path);
    if (target_.empty()) {
        fail(ELOOP);
        return;
    }
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return;
        }
        keepMode_ = true;
        mode_ = st.st_mode & 07777;
    }
    const std::string folder = folderOf(target_);
    const std::string name = nameOf(target_);
    if (name.empty()) {
        fail(EISDIR);
        return;
    }
    // A file of a series that still waits under a temporary name of this target goes in place
    // first: the look for stale temporaries below would take it for one.
    if (const int e = TSaveSeries::MakeRoomFor(target_)) {
        fail(e);
        return;
    }
    TSaveSeries::RemoveStaleTemporaries(folder, name);
    if (const int e = injected(TSaveStep::CreateTemporary)) {
        fail(e);
        return;
    }
    std::random_device rd;
    for (int attempt = 0; attempt < 20 && fd_ < 0; ++attempt) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", unsigned(rd()));
        temporary_ = folder + "/" + temporaryPrefix(name) + hex + ".tmp";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int e = errno;
        temporary_.clear();
        fail(e);
    }
}

TAtomicFile::~TAtomicFile() { Discard(); }

bool TAtomicFile::fail(int error) {
    if (!failed_) error_ = error;
    failed_ = true;
    Discard();
    return false;
}

void TAtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    failed_ = true;
}

bool TAtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed_) return false;
    // In pieces, so that a medium that fills up part-way fails in the middle of a save too.
    constexpr std::size_t kPiece = std::size_t(1) << 16;
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        if (const int e = injected(TSaveStep::Write)) return fail(e);
        const ssize_t w = ::write(fd_, p, std::min(size, kPiece));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return fail(w < 0 ? errno : EIO);
        p += w;
        size -= std::size_t(w);
    }
    return true;
}

bool TAtomicFile::Commit() {
    if (fd_ < 0 || failed_) return false;
    if (keepMode_ && ::fchmod(fd_, mode_) != 0) return fail(errno);
    if (TSaveSeries* series = TSaveSeries::Overlapping()) {
        // The file is whole: the series' thread syncs it while the program goes on (without that
        // thread the disk starts writing it now), and the series renames it later, with the files
        // that wait beside it.
        if (!series->Wait(fd_, std::move(temporary_), target_)) startWriteback(fd_);
        fd_ = -1;
        temporary_.clear();
        failed_ = true;  // done: nothing more goes into this object
        error_ = 0;
        folderSynced_ = true;
        return true;
    }
    if (const int e = injected(TSaveStep::SyncFile)) return fail(e);
    if (::fsync(fd_) != 0) return fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    if (const int e = injected(TSaveStep::Rename)) return fail(e);
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
    temporary_.clear();
    failed_ = true;  // done: nothing more goes into this object
    // The new file is in place whatever follows; a folder that cannot be flushed only leaves
    // it unsure whether the rename survives a crash of the system.
    const std::string folder = folderOf(target_);
    error_ = TSaveSeries::DeferFolderSync(folder) ? 0 : syncFolder(folder);
    folderSynced_ = error_ == 0;
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {
thread_local TSaveSeries* currentSeries = nullptr;

// Syncs the data of an open file: the system error, 0 when none.
int syncData(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }
}  // namespace

// The thread takes the files in the order they were added and syncs one after another, while the
// program draws its next frames. Take hands a file's outcome back: it waits while the thread
// syncs that file, and syncs a file the thread has not come to yet itself, so that at the end of a
// series the program and the thread sync side by side.
class TSaveSeries::TSyncer {
public:
    TSyncer() : thread_([this] { Run(); }) {}
    ~TSyncer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        thread_.join();
    }
    TSyncer(const TSyncer&) = delete;
    TSyncer& operator=(const TSyncer&) = delete;

    void Add(int fd) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(fd);
        }
        work_.notify_one();
    }
    // The outcome of the sync of `fd`: 0 or the system error. The thread is done with `fd` when
    // this returns.
    int Take(int fd) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (const auto d = std::find_if(done_.begin(), done_.end(), [&](const auto& o) { return o.first == fd; });
                d != done_.end()) {
                const int error = d->second;
                done_.erase(d);
                return error;
            }
            if (busy_ != fd) break;
            finished_.wait(lock);
        }
        if (const auto q = std::find(queue_.begin(), queue_.end(), fd); q != queue_.end()) queue_.erase(q);
        lock.unlock();
        return syncData(fd);
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            busy_ = queue_.front();
            queue_.pop_front();
            lock.unlock();
            const int error = syncData(busy_);
            lock.lock();
            done_.emplace_back(busy_, error);
            busy_ = -1;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, finished_;
    std::deque<int> queue_;                   // files the thread has still to sync
    std::vector<std::pair<int, int>> done_;   // files it synced, with their outcome
    int busy_ = -1;                           // the file it syncs now
    bool stop_ = false;
    std::thread thread_;  // last: it starts once the members above are made
};

TSaveSeries::TSaveSeries(TSeriesSyncs syncs) : outer_(currentSeries), syncs_(syncs) { currentSeries = this; }

TSaveSeries::~TSaveSeries() { Finish(); }

bool TSaveSeries::DeferFolderSync(const std::string& folder) {
    TSaveSeries* s = currentSeries;
    if (!s) return false;
    s->AddFolder(folder);
    return true;
}

void TSaveSeries::AddFolder(const std::string& folder) {
    for (const std::string& f : folders_)
        if (f == folder) return;
    folders_.push_back(folder);
}

TSaveSeries* TSaveSeries::Overlapping() {
    TSaveSeries* s = currentSeries;
    return s && s->syncs_ == TSeriesSyncs::Overlapped ? s : nullptr;
}

int TSaveSeries::MakeRoomFor(const std::string& target) {
    int error = 0;
    for (TSaveSeries* s = currentSeries; s; s = s->outer_) {
        bool commit = s == currentSeries && s->waiting_.size() >= kMaxWaitingFiles;
        for (const TWaiting& w : s->waiting_) commit = commit || w.target == target;
        if (!commit) continue;
        const int e = s->CommitWaiting();
        if (error == 0) error = e;
    }
    return error;
}

bool TSaveSeries::Wait(int fd, std::string temporary, std::string target) {
    waiting_.push_back({fd, std::move(temporary), std::move(target)});
    // Without a thread (none could be started) the files are synced when they go in place.
    if (!syncer_) {
        try {
            syncer_ = std::make_unique<TSyncer>();
        } catch (const std::system_error&) {
            return false;
        }
    }
    syncer_->Add(fd);
    return true;
}

void TSaveSeries::RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    TSaveSeries* const s = currentSeries;
    if (!s) {
        removeStaleTemporaries(folder, name);
        return;
    }
    auto f = std::find_if(s->temporaries_.begin(), s->temporaries_.end(),
                          [&](const TFolderTemporaries& t) { return t.folder == folder; });
    if (f == s->temporaries_.end()) {
        s->temporaries_.push_back({folder, entriesOf(folder, isAnyTemporary)});
        f = s->temporaries_.end() - 1;
    }
    const std::string prefix = temporaryPrefix(name);
    std::erase_if(f->names, [&](const std::string& e) {
        if (!isTemporaryOf(e, prefix)) return false;
        removeTemporary(folder, e);
        return true;
    });
}

int TSaveSeries::CommitWaiting() {
    // The thread has synced most of them while the program went on; the rest are synced here.
    std::vector<TWaiting> waiting;
    waiting.swap(waiting_);
    int first = 0;
    for (TWaiting& w : waiting) {
        const int synced = syncer_ ? syncer_->Take(w.fd) : syncData(w.fd);
        int error = injected(TSaveStep::SyncFile);
        if (error == 0) error = synced;
        if (::close(w.fd) != 0 && error == 0) error = errno;
        if (error == 0) error = injected(TSaveStep::Rename);
        if (error == 0 && std::rename(w.temporary.c_str(), w.target.c_str()) != 0) error = errno;
        if (error != 0) {
            ::unlink(w.temporary.c_str());
            if (first == 0) first = error;
            continue;
        }
        AddFolder(folderOf(w.target));
    }
    if (lostError_ == 0) lostError_ = first;
    return first;
}

bool TSaveSeries::CommitPending() {
    CommitWaiting();
    return lostError_ == 0;
}

bool TSaveSeries::Finish() {
    if (finished_) return lostError_ == 0;
    bool ok = CommitPending();
    syncer_.reset();
    finished_ = true;
    if (currentSeries == this) currentSeries = outer_;
    // A series inside another hands its folders on; the outermost syncs them.
    for (const std::string& f : folders_) ok = (currentSeries ? DeferFolderSync(f) : syncFolder(f) == 0) && ok;
    folders_.clear();
    return ok;
}

TSaveOutcome SaveFileAtomically(const std::string& path, const void* data, std::size_t size) {
    TAtomicFile f(path);
    if (!f.IsOpen() || !f.Write(data, size) || !f.Commit()) return TSaveOutcome::Failed;
    return f.FolderSynced() ? TSaveOutcome::Saved : TSaveOutcome::SavedFolderNotSynced;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
    return SaveFileAtomically(path, data, size) != TSaveOutcome::Failed;
}

void SetSaveFaultForTesting(std::function<int(TSaveStep)> fault) { saveFault() = std::move(fault); }

}  // namespace marlith
