#pragma once
// Reading and saving whole files, the one way every reader and every save of the program goes.
//
// Readers open only regular files, and never wait on the way: a named pipe, a device or a folder
// is refused at once, like a file that does not exist.
//
// Saves write a temporary file beside the target and rename it over the target only when every
// byte was written and synced; the folder is synced after the rename. A save whose only trouble
// is that last sync has put the new file in place: it is a save, told apart from a clean one. A symbolic link is written
// through to its target and stays a link; the target keeps its permissions. On every failure the
// old file stays as it was and the temporary file is removed; temporaries of this naming that an
// interrupted save left beside a target are removed at the next save of that target. A target
// that exists but is not a regular file (a folder, a pipe, a device) is never replaced. Within a
// series of saves (below) the folder is looked through for such temporaries once, at the series'
// first save into it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlith {

enum class TReadResult {
    Ok,
    CannotOpen,  // missing, not permitted, or not a regular file
    TooLarge,    // more than the reader's limit
    ReadError,
};

// The full path of the file `name`: a relative name is taken from the working folder, and "."
// and ".." steps and repeated separators are taken out of the text (symbolic links are not
// followed). An empty name stays empty.
std::string FullPathName(const std::string& name);

// Whether `path` names a regular file that opens for reading (it is closed again).
bool FileOpensForReading(const std::string& path);

// Whether a file of any kind but a folder stands at `path` (a link followed to what it names),
// whether or not it can be read: what a save there would put something in place of.
bool FileStandsAt(const std::string& path);

// The whole file into `out` when it is a regular file of at most maxBytes bytes; `out` is left
// as it was otherwise.
TReadResult ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes);

// A save in progress. The temporary file is created by the constructor (IsOpen tells whether it
// was); Write adds bytes to it; Commit syncs it and renames it over the target. Without a
// successful Commit the temporary file is removed when the object goes.
//
// Writers that fill the file themselves by its name (a PDF printer) write to TemporaryPath()
// between the constructor and Commit.
class TAtomicFile {
public:
    explicit TAtomicFile(const std::string& path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The file the save replaces: the target of the link when the path names a symbolic link.
    const std::string& TargetPath() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }
    bool Write(const void* data, std::size_t size);
    // True once the new file has replaced the target, even when the folder could not be synced
    // afterwards (FolderSynced then says false, and Error the reason). Within a TSaveSeries the folder
    // is left to the series and FolderSynced says true.
    bool Commit();
    bool FolderSynced() const { return folderSynced_; }
    // Gives the save up: the temporary file goes, the target stays as it was.
    void Discard();
    // The system's error number of the step that failed (0 when none did).
    int Error() const { return error_; }

private:
    bool fail(int error);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int error_ = 0;
    bool failed_ = false;
    bool keepMode_ = false;
    bool folderSynced_ = false;
    unsigned mode_ = 0;
};

enum class TSaveOutcome {
    Failed,                // the old file stays as it was
    Saved,                 // the new file is in place and its folder synced
    SavedFolderNotSynced,  // the new file is in place, but its folder could not be synced
};
TSaveOutcome SaveFileAtomically(const std::string& path, const void* data, std::size_t size);
// True when the new file is in place (either kind of save).
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);

// ---- series of saves (the frames of an exported animation) ----
// While a TSaveSeries lives on a thread, every save on that thread still writes its temporary
// file, syncs it, and renames it over its target only when it is whole (a failed save leaves the
// old file as it was), but the sync of the folder after the rename waits for the series: each
// folder the series saved into is synced once, by Finish or when the series goes. Until then a
// crash of the system may bring a file back as its old version, never as a part of the new one.
// Such a save counts as Saved; a folder that cannot be synced is told by Finish. Series nest: an
// inner one hands its folders on to the outer one.
//
// How the files of a series are synced:
//   EachFile    a save syncs its file and renames it before it returns;
//   Overlapped  a save writes its temporary file whole, starts its write to the disk and returns
//               Saved at once; the file is synced and renamed over its target later, with the
//               others that wait: when too many wait, before another save of the same target, at
//               CommitPending, at Finish, or when the series goes (also when an exception leaves
//               its scope). The disk writes the files while the program goes on (drawing the next
//               frame), and a thread of the series syncs them as they come, so that little is left
//               to wait for when they go in place. A file that
//               cannot be synced or renamed then keeps its old version; the save after that failure
//               fails with its error (without touching its own target), and CommitPending and
//               Finish tell it too. Files waiting at the same time are put in place in the order
//               they were saved.
enum class TSeriesSyncs { EachFile, Overlapped };

class TSaveSeries {
public:
    explicit TSaveSeries(TSeriesSyncs syncs = TSeriesSyncs::EachFile);
    ~TSaveSeries();
    TSaveSeries(const TSaveSeries&) = delete;
    TSaveSeries& operator=(const TSaveSeries&) = delete;
    // Puts every waiting file in place (synced, then renamed): false when one of them, now or
    // before, could not be (its old file stays).
    bool CommitPending();
    // Puts the waiting files in place, then syncs each folder once (or hands them to the outer
    // series): true when every file was put in place and every folder synced. Saves after Finish
    // sync their folders themselves again.
    bool Finish();
    // The system error of the first waiting file that could not be put in place (0 when none).
    int LostFileError() const { return lostError_; }
    // Called by a save's commit: whether the series takes the folder's sync over.
    static bool DeferFolderSync(const std::string& folder);

    // At most this many files wait for their sync.
    static constexpr std::size_t kMaxWaitingFiles = 32;

private:
    friend class TAtomicFile;
    struct TWaiting {
        int fd;
        std::string temporary;
        std::string target;
    };
    // The running series whose saves wait for their sync (null: a save syncs at once).
    static TSaveSeries* Overlapping();
    // Before a save of `target` (in this series or one it runs inside): commits the waiting files
    // of each series where one is a save of `target`, and those of the running series when they
    // are too many. The error of a waiting file that this lost (0 when none).
    static int MakeRoomFor(const std::string& target);
    // Syncs and renames the waiting files: the error of the first one lost (0 when none).
    int CommitWaiting();
    // Takes a whole file to wait for its sync and rename: true when the series' thread syncs it.
    bool Wait(int fd, std::string temporary, std::string target);
    void AddFolder(const std::string& folder);
    // Before a save of the file `name` in `folder`: removes the temporaries that interrupted saves
    // of it left there. A series looks through each folder once and remembers what it found.
    static void RemoveStaleTemporaries(const std::string& folder, const std::string& name);

    // Syncs the waiting files on a thread of its own, in the order they wait.
    class TSyncer;
    struct TFolderTemporaries {
        std::string folder;
        std::vector<std::string> names;  // temporaries found there, not yet removed
    };

    TSaveSeries* outer_;
    TSeriesSyncs syncs_;
    bool finished_ = false;
    int lostError_ = 0;
    std::vector<std::string> folders_;
    std::vector<TWaiting> waiting_;
    std::unique_ptr<TSyncer> syncer_;
    std::vector<TFolderTemporaries> temporaries_;
};

// The temporary files a save of `path` uses are named "." + the target's name + this mark + eight
// hexadecimal digits + ".tmp", in the target's folder.
constexpr const char* kSaveTemporaryMark = ".marlith-";

// ---- test seam ----
// The steps of a save at which a test can make it fail.
enum class TSaveStep { CreateTemporary, Write, SyncFile, Rename, SyncFolder };
// From now on each step first asks `fault`: a nonzero answer is the system error the step fails
// with. An empty function returns to the real file system.
void SetSaveFaultForTesting(std::function<int(TSaveStep)> fault);

}  // namespace marlith
