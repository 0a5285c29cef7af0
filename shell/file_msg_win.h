#pragma once
// TFileMsgWin, the base of every document window: the document's file name and the common file
// dialogs; opening, saving and saving under a new name with the overwrite and save-changes
// questions; the modified flag and the title built from the file name; the recent-file entries of
// the File menu; document protection, print specifications and number format; the window's slot
// and its help commands.
//
// Reading and writing the document itself are the derived windows' ReadFile and WriteFile. They
// work on the window's open document file:
//   - ReadFile calls OpenDocumentForReading (the whole file is read into memory), then reads
//     with DocumentReader() / ReadCountedString. A derived LoadFile calls ReadDocument(), which
//     runs ReadFile, turns a read past the end or a bad length into code 11 and closes the file.
//   - WriteFile calls OpenDocumentForWriting, then writes with DocumentWriter() /
//     WriteCountedString, and returns true. SaveDocument then writes the bytes to a temporary
//     file in the target's folder and renames it over the target, so a failed save leaves the
//     old file as it was.
// A LoadFile that fails without having touched the current document calls
// NoteDocumentUntouched(); otherwise the window, after a failed load, keeps no claim on the old
// file: it stops being "named", so a later save asks for a name instead of writing over it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/window.h"
#include "base/binary_codec.h"
#include "shell/core/print_specs.h"
#include "shell/core/protection.h"
#include "shell/core/recent_files.h"
#include "shell/core/window_slots.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TOsbFrame;

constexpr int kHelpNameCount = 13;

class TFileMsgWin : public TFrameWindow {
public:
    TFileMsgWin(TWindow* parent, const std::string& title, TWindow* client = nullptr);
    ~TFileMsgWin() override;

    // ---- virtual operations, in the order the layers rely on ----
    // Reads the document named in the file data; 0 or an error code. The base reads nothing.
    virtual int ReadFile();
    // Writes the document (see the header comment); the base writes nothing and fails.
    virtual bool WriteFile();
    // True when the document is unmodified, else the answer of AskSaveChanges.
    virtual bool QuerySave();
    virtual bool SaveDocument();
    virtual void ClearModified();
    virtual bool CanOpen();
    virtual bool CanSave();
    virtual bool CanSaveAs();
    // Rebuilds the title; `suffix` may be null.
    virtual void SetTitle(bool saving, const char* suffix = nullptr);
    // Command 59.
    virtual void OpenFile();
    // Loads the document named in the file data and shows it; 0 or an error code. Base: 0.
    virtual int LoadFile();
    // Command 361: the save question, then hide.
    virtual bool CloseDocument();
    // Command 357: hides the window and sets the closed flag; everything stays alive.
    virtual void HideAsClosed();
    virtual void ShowHelp(const std::string& resourceName, const std::string& topic);
    // The base sets the field width to decimals + 2.
    virtual void AdjustNumberFormat();

    void SetupWindow() override;
    void Destroy() override;

    // ---- document operations ----
    // At setup: the startup file, or else (open last file) the newest recent file. 0, or 11
    // with the kept name back and an empty document; no message.
    int LoadStartupFile();
    // The reader's code for the file named at the start (0 when none was named or it loaded),
    // for windows that report it.
    int StartupFileCode() const { return startupFileCode_; }
    // The save dialog when the document is not yet named, with the overwrite question.
    bool AskSaveName();
    // "guardar cambios en <name>?": yes saves, no discards the changes, cancel keeps them.
    bool AskSaveChanges();
    // The protection's password question for operations guarded by `mask`; true when allowed.
    virtual bool CheckPassword(int mask);

    // Recent-file entries of the File menu (the first popup of the menu bar): removes the old
    // entries when hadEntries, then, with show and a non-empty list, inserts at `position` a
    // separator, the entries newest first, and a separator.
    void BuildRecentMenu(bool hadEntries, int position, const RecentFileList* list, int count, bool show);
    // Reports a saved or loaded document to the frame's recent-file lists (AddRecentFile with
    // this window's slot); `fresh` while the menu has no entries yet. Nothing without a frame.
    void ReportRecentFile(const std::string& name, bool fresh);
    // Opens recent entry 0..5 in this window.
    void LoadRecentFile(int index);

    // Tolerance = 10^-decimals of the number format.
    void UpdateTolerance() { numberFormat.UpdateTolerance(); }
    // No protection, empty author texts.
    void ResetProtection() { protection.Reset(); }
    // The protection section of the window's document file: the stored password and the author
    // texts. ReadProtection restores them; false (nothing changed) on a damaged section.
    void WriteProtection(ByteWriter& w) const { protection.Write(w); }
    bool ReadProtection(ByteReader& r) { return protection.Read(r); }

    // ---- the open document file ----
    bool OpenDocumentForReading(const std::string& path);
    void OpenDocumentForWriting();
    ByteReader* DocumentReader() { return reader_.get(); }
    ByteWriter* DocumentWriter() { return writer_.get(); }
    // Writes the open write buffer to `path` through a temporary file; closes it either way.
    // True when the new file is in place; FolderNotSynced then tells whether its folder could
    // not be flushed afterwards.
    bool CommitDocumentWrite(const std::string& path);
    bool FolderNotSynced() const { return folderNotSynced_; }
    void CloseDocumentFile();
    // ReadFile with the open file's checks: a read beyond the data is a damaged file (11).
    int ReadDocument();
    // Counted strings of the open document: int16 n = length + 1, then the text and a zero.
    // Reading refuses a length outside 1..capacity or beyond the bytes left.
    bool WriteCountedString(std::string_view text, std::size_t capacity = 32767);
    bool ReadCountedString(std::string& out, std::size_t capacity);

    // ---- fields ----
    const std::string& DocumentName() const { return fileData_.fileName; }
    void SetDocumentName(const std::string& name) { fileData_.fileName = name; }
    // The file-dialog data: filter, default extension and the file name, which is the document
    // name everywhere.
    TOpenSaveData& FileData() { return fileData_; }

    int SlotIndex() const { return slotIndex_; }
    void SetSlotIndex(int slot) { slotIndex_ = slot; }
    TOsbFrame* FrameLink() const { return frame_; }
    void SetFrameLink(TOsbFrame* frame) { frame_ = frame; }
    const RecentFileList* RecentList() const { return recentList_; }
    void SetRecentList(const RecentFileList* list) { recentList_ = list; }
    void SetStartupFileName(const std::string& name) { startupFileName_ = name; }
    const std::string& StartupFileName() const { return startupFileName_; }

    bool IsModified() const { return modified_; }
    void SetModified(bool on = true) { modified_ = on; }
    bool IsNamed() const { return named_; }
    void SetNamed(bool on) { named_ = on; }
    bool IsClosed() const { return closed_; }
    void ClearClosed() { closed_ = false; }
    bool LoadingAtStartup() const { return loadingAtStartup_; }

    std::int32_t programVersion = 1;
    std::int32_t settingsLayout = 2;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::int32_t twoThirdsHeight = 0;
    std::int32_t menuCaptionHeight = 0;
    // Where derived windows put themselves when set up without a document.
    struct Placement {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        bool maximised = false;
    } placement;

    bool markModifiedOnPrintFormat = true;
    bool openLastFile = false;
    bool titleWithoutDirectory = true;
    bool titleWithoutExtension = true;
    bool defaultValues = false;
    bool overwriteConfirmed = false;

    std::string programHelpName;
    std::string settingsFileName;
    std::array<std::string, kHelpNameCount> helpNames;

    PrintSpecs printSpecs;
    std::int16_t printDialogMode = 1;
    DocumentProtection protection;
    NumberFormat numberFormat;

    // Commands.
    void CmFileOpen();
    void CmFileSave();
    void CmFileSaveAs();
    void CmHideAsClosed();
    void CmCloseDocument();
    // Commands kCmRecentFile1 .. kCmRecentFile6 (CmRecentFile1 .. CmRecentFile6): LoadRecentFile with
    // the indexes 0 to 5.
    void CmRecentFile(int id);
    void CmProgramHelp();
    void CmHelp(int id);
    void CeFileOpen(TCommandEnabler& ce);
    void CeFileSave(TCommandEnabler& ce);
    void CeFileSaveAs(TCommandEnabler& ce);

    DECLARE_RESPONSE_TABLE(TFileMsgWin);

protected:
    // For LoadFile implementations that fail before touching the current document.
    void NoteDocumentUntouched() { documentUntouched_ = true; }
    // Runs LoadFile for `name`; on failure puts back the kept name and, when the document was
    // touched, drops the claim on the old file. Returns LoadFile's code.
    int LoadNamed(const std::string& name);

    TOpenSaveData fileData_;
    bool modified_ = false;
    bool loadingAtStartup_ = false;
    int startupFileCode_ = 0;
    bool named_ = false;
    bool closed_ = false;

private:
    TOsbFrame* frame_ = nullptr;
    int slotIndex_ = kNoWindowSlot;
    const RecentFileList* recentList_ = nullptr;
    std::string startupFileName_;
    bool documentUntouched_ = false;
    bool folderNotSynced_ = false;
    std::vector<std::uint8_t> readData_;
    std::unique_ptr<ByteReader> reader_;
    std::unique_ptr<ByteWriter> writer_;
};

// A help page of the program's resources into `out`: 0, 11 when it is missing, 20 when a buffer
// of bufferSize bytes is too small for it.
int LoadTextResource(const std::string& resourceName, std::string& out, std::size_t bufferSize);

// The overwrite question for `path`: true when the window's overwrite-confirmed flag is set,
// when the file does not open for reading, or when the user answers yes.
bool ConfirmOverwrite(TFileMsgWin& window, const std::string& path);

}  // namespace marlith
