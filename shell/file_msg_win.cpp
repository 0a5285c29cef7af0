/*
 * Implements TFileMsgWin, the frame window that gives a document window its open, save, save-as,
 * close, recent-file and help commands. Derived windows supply ReadFile, WriteFile and LoadFile,
 * and this class wraps them. SaveDocument asks for a name and calls WriteFile, then commits
 * whatever the writer holds in one atomic save. LoadNamed installs a new name, calls LoadFile and
 * puts the old name back on failure. The flags named_, modified_ and documentUntouched_ decide
 * whether saving needs a name, whether closing asks, and what a failed load leaves behind; Destroy
 * gives the window's slot back to the program table.
 */
#include "resources/core/string_ids.h"
#include "shell/file_msg_win.h"

#include "base/codepage.h"
#include "base/file_io.h"
#include "base/random.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "shell/core/counted_text.h"
#include "shell/core/messages.h"
#include "base/text_helpers.h"
#include "shell/frame.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Height of a menu bar plus a caption bar, in pixels.
constexpr int kMenuAndCaptionHeight = 42;

// Documents above this size are not ours; reading stops there (message 11).
constexpr std::size_t kMaxDocumentBytes = std::size_t(256) << 20;

// A document name (a file name, or a title made from the program's texts) as window texts hold it.
std::string ShownName(const std::string& fileName) { return NameAsWin1252(fileName); }

}  // namespace

// The recent-file ids and the run of help ids each go to one handler, which works out its index
// from the command id.
DEFINE_RESPONSE_TABLE(TFileMsgWin, TFrameWindow)
    EV_COMMAND(kCmFileOpen, CmFileOpen),
    EV_COMMAND_ENABLE(kCmFileOpen, CeFileOpen),
    EV_COMMAND(kCmFileSave, CmFileSave),
    EV_COMMAND_ENABLE(kCmFileSave, CeFileSave),
    EV_COMMAND(kCmFileSaveAs, CmFileSaveAs),
    EV_COMMAND_ENABLE(kCmFileSaveAs, CeFileSaveAs),
    EV_COMMAND(kCmHideAsClosed, CmHideAsClosed),
    EV_COMMAND(kCmCloseDocument, CmCloseDocument),
    EV_COMMAND_AND_ID(kCmRecentFile1 + 0, CmRecentFile),
    EV_COMMAND_AND_ID(kCmRecentFile1 + 1, CmRecentFile),
    EV_COMMAND_AND_ID(kCmRecentFile1 + 2, CmRecentFile),
    EV_COMMAND_AND_ID(kCmRecentFile1 + 3, CmRecentFile),
    EV_COMMAND_AND_ID(kCmRecentFile1 + 4, CmRecentFile),
    EV_COMMAND_AND_ID(kCmRecentFile1 + 5, CmRecentFile),
    EV_COMMAND(kCmProgramHelp, CmProgramHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 1, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 2, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 3, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 4, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 5, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 6, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 7, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 8, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 9, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 10, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpFirst + 11, CmHelp),
    EV_COMMAND_AND_ID(kCmHelpLast, CmHelp),
END_RESPONSE_TABLE;

TFileMsgWin::TFileMsgWin(TWindow* parent, const std::string& title, TWindow* client)
    : TFrameWindow(parent, title, client) {
    // The default placement is a square of two-thirds the screen height, so a screen 900 high
    // gives 600 × 600, at a random offset below the menu and caption height.
    const TSize screen = ScreenSize();
    screenWidth = screen.cx;
    screenHeight = screen.cy;
    twoThirdsHeight = screenHeight * 2 / 3;
    menuCaptionHeight = kMenuAndCaptionHeight;
    placement.x = Rand() % 80;
    placement.y = menuCaptionHeight + Rand() % 30;
    placement.width = twoThirdsHeight;
    placement.height = twoThirdsHeight;
    placement.maximised = false;
    protection.Reset();
}

TFileMsgWin::~TFileMsgWin() = default;

// ---------------------------------------------------------------- virtual operations

int TFileMsgWin::ReadFile() { return 0; }

// WriteFile here reports failure, so a window that does not override it cannot save.
bool TFileMsgWin::WriteFile() { return false; }

// An unmodified document never asks before it is closed or replaced.
bool TFileMsgWin::QuerySave() { return !modified_ || AskSaveChanges(); }

bool TFileMsgWin::SaveDocument() {
    if (!AskSaveName()) return false;
    SetTitle(true);
    BusyDelay(500);
    // Drops any reader or writer left open so WriteFile starts fresh; everything is closed again
    // after the write, whatever the outcome.
    CloseDocumentFile();
    bool ok = WriteFile();
    // A WriteFile that succeeds without opening a writer commits nothing, and the save still
    // counts.
    if (ok && writer_) ok = CommitDocumentWrite(DocumentName());
    CloseDocumentFile();
    if (!ok) {
        ShowError(this, kMsgCannotSaveFile);
        return false;
    }
    // The file is saved; only its folder could not be flushed to the disk: said, but a save.
    if (folderNotSynced_) ShowError(this, kMsgSavedFolderNotSynced);
    SetTitle(false);
    if (frame_) ReportRecentFile(DocumentName(), false);
    // Set only after a successful write, so later saves go straight to DocumentName.
    named_ = true;
    ClearModified();
    return true;
}

void TFileMsgWin::ClearModified() { modified_ = false; }

bool TFileMsgWin::CanOpen() { return true; }
bool TFileMsgWin::CanSave() { return true; }
bool TFileMsgWin::CanSaveAs() { return true; }

// A protected document gets a trailing "+" after any suffix; the caption shown while saving has
// neither.
void TFileMsgWin::SetTitle(bool saving, const char* suffix) {
    const std::string namePart = ShownName(
        titleWithoutDirectory ? FileNamePart(DocumentName(), titleWithoutExtension) : DocumentName());
    std::string title;
    if (saving) {
        title = res::LoadString(kStringSaveChangesIn) + " " + namePart;
    } else {
        title = namePart;
        if (suffix) title += suffix;
        if (protection.IsProtected()) title += "+";
    }
    SetCaption(title);
}

void TFileMsgWin::OpenFile() {
    if (!QuerySave()) return;
    const std::string kept = DocumentName();
    // The dialog writes its choice into fileData_, so the old name is put back and LoadNamed
    // installs the chosen one, restoring the old one again if loading fails.
    if (!RunFileOpenDialog(this, fileData_)) return;
    const std::string chosen = DocumentName();
    fileData_.fileName = kept;
    const int code = LoadNamed(chosen);
    // Positive codes are message numbers shown to the user; 0 means success.
    if (code > 0) ShowError(this, code);
}

int TFileMsgWin::LoadFile() { return 0; }

bool TFileMsgWin::CloseDocument() {
    if (!QuerySave()) return false;
    // Once the user has saved or declined, modified_ is cleared and the window is hidden, not
    // destroyed.
    ClearModified();
    HideAsClosed();
    return true;
}

void TFileMsgWin::HideAsClosed() {
    Show(TShowCmd::Hide);
    closed_ = true;
}

void TFileMsgWin::ShowHelp(const std::string&, const std::string&) {}

// Example: 3 decimals give a width of 5.
void TFileMsgWin::AdjustNumberFormat() { numberFormat.width = std::int16_t(numberFormat.decimals + 2); }

void TFileMsgWin::SetupWindow() {
    TFrameWindow::SetupWindow();
    SetIconByName(res::LoadString(kStringProgramIcon));
}

void TFileMsgWin::Destroy() {
    CloseDocumentFile();
    recentList_ = nullptr;
    // Release ignores an index outside 0..11, so a window that never took a slot is harmless here.
    ProgramWindowSlots().Release(slotIndex_);
    if (TWindow* p = Parent()) p->SetForeground();
    TFrameWindow::Destroy();
}

// ---------------------------------------------------------------- document operations

int TFileMsgWin::LoadNamed(const std::string& name) {
    const std::string kept = DocumentName();
    const bool wasNamed = named_;
    // LoadFile sees the new name through fileData_.
    fileData_.fileName = name;
    // LoadFile may set this to say it failed before changing the document; it is cleared again
    // before returning.
    documentUntouched_ = false;
    const int code = LoadFile();
    if (code > 0) {
        fileData_.fileName = kept;
        if (documentUntouched_) {
            named_ = wasNamed;
        } else {
            // The old document is gone: an empty or partly read one must never be saved over
            // the good file without asking for a name.
            named_ = false;
            modified_ = false;
        }
        // During startup loading the caption is left as it is.
        if (!loadingAtStartup_) SetTitle(false);
    }
    documentUntouched_ = false;
    return code;
}

int TFileMsgWin::LoadStartupFile() {
    loadingAtStartup_ = true;
    int code = 11;
    startupFileCode_ = 0;
    // startupFileCode_ keeps the first attempt's code, or 0 when no startup file was named.
    if (!startupFileName_.empty()) code = startupFileCode_ = LoadNamed(startupFileName_);
    // Falls back to the most recent file when there was no startup file or it failed, and
    // openLastFile is set; any failure collapses to 11.
    if (code != 0 && openLastFile && recentList_ && !recentList_->names[0].empty())
        code = LoadNamed(recentList_->names[0]);
    loadingAtStartup_ = false;
    return code == 0 ? 0 : 11;
}

bool TFileMsgWin::AskSaveName() {
    if (named_) return true;
    const std::string kept = DocumentName();
    // Both the save dialog and the overwrite question must succeed; otherwise the previous name is
    // restored and named_ stays false.
    if (RunFileSaveDialog(this, fileData_) && ConfirmOverwrite(*this, DocumentName())) {
        named_ = true;
    } else {
        fileData_.fileName = kept;
    }
    return named_;
}

bool TFileMsgWin::AskSaveChanges() {
    const std::string text =
        res::LoadString(kStringSaveChangesIn) + ShownName(FileNamePart(DocumentName(), titleWithoutExtension)) + "?";
    switch (ShowMsgBox(this, res::LoadString(kStringCareful), text, kMsgYesNoCancel)) {
    // Yes saves only after the password check for saving passes; if either fails, the close is
    // called off.
    case kResultYes: return CheckPassword(kProtectSaving) ? SaveDocument() : false;
    // No discards the changes by clearing modified_, so later checks do not ask again.
    case kResultNo: modified_ = false; return true;
    default: return false;
    }
}

// True when the protection needs no password for the operations in mask.
bool TFileMsgWin::CheckPassword(int mask) { return !protection.NeedsPassword(mask); }

bool ConfirmOverwrite(TFileMsgWin& window, const std::string& path) {
    // A set overwriteConfirmed skips the question altogether.
    if (window.overwriteConfirmed) return true;
    // A file that cannot be read is still there to be lost: it is asked about as well.
    if (!FileStandsAt(path)) return true;
    return ShowMsgBox(&window, res::LoadString(kStringCareful), res::LoadString(kStringOverwriteFile), kMsgYesNoCancel) == kResultYes;
}

int LoadTextResource(const std::string& resourceName, std::string& out, std::size_t bufferSize) {
    const std::string* page = res::FindHelpPage(resourceName);
    // 11 when no help page has that name; otherwise TextFromResource's result.
    if (!page) return 11;
    return TextFromResource(*page, bufferSize, out);
}

// ---------------------------------------------------------------- recent files

void TFileMsgWin::BuildRecentMenu(bool hadEntries, int position, const RecentFileList* list, int count,
                                  bool show) {
    TMenu& menu = GetMenu();
    // Leaves the menu alone unless its first top-level item has id -1; item 0 is then taken as the
    // File menu.
    if (menu.ItemCount({}) < 1 || menu.ItemIdAt({}, 0) != -1) return;  // no File menu
    const std::vector<int> file = {0};
    if (hadEntries) {
        bool removed = false;
        for (int id = kRecentFileFirstCommand; id <= kRecentFileLastCommand; ++id)
            removed = menu.RemoveItemById(id) || removed;
        if (removed) {
            // Removes the two separators that the previous build put around the list.
            for (int k = 0; k < 2; ++k)
                if (position < menu.ItemCount(file)) menu.RemoveItemAt(file, position);
        }
    }
    // Old entries go even when nothing new is shown.
    if (!list || count <= 0 || !show) return;
    count = std::min(count, kRecentFileCount);
    menu.InsertItem(file, position, 0, "");
    // Inserting each name at the same position, last to first, leaves them in order 1..count;
    // empty names are skipped, and the final insert puts a separator before them.
    for (int n = count; n >= 1; --n) {
        const std::string& name = list->names[std::size_t(n - 1)];
        if (name.empty()) continue;
        menu.InsertItem(file, position, kRecentFileFirstCommand - 1 + n, ShownName(RecentMenuText(n, name)));
    }
    menu.InsertItem(file, position, 0, "");
}

void TFileMsgWin::ReportRecentFile(const std::string& name, bool fresh) {
    if (frame_) frame_->AddRecentFile(slotIndex_, name, fresh);
}

void TFileMsgWin::LoadRecentFile(int index) {
    if (!QuerySave() || !recentList_) return;
    // A zero-based index from CmRecentFile; an index out of range, or one whose entry is empty,
    // does nothing, though QuerySave has already run.
    if (index < 0 || index >= kRecentFileCount || recentList_->names[std::size_t(index)].empty()) return;
    const int code = LoadNamed(recentList_->names[std::size_t(index)]);
    if (code > 0) ShowError(this, code);
}

// ---------------------------------------------------------------- open document file

bool TFileMsgWin::OpenDocumentForReading(const std::string& path) {
    CloseDocumentFile();
    // Reads the whole file into readData_; files larger than kMaxDocumentBytes are refused.
    if (!readWholeFile(path, readData_, kMaxDocumentBytes)) {
        readData_.clear();
        return false;
    }
    reader_ = std::make_unique<ByteReader>(readData_);
    return true;
}

void TFileMsgWin::OpenDocumentForWriting() {
    CloseDocumentFile();
    writer_ = std::make_unique<ByteWriter>();
}

bool TFileMsgWin::CommitDocumentWrite(const std::string& path) {
    folderNotSynced_ = false;
    if (!writer_) return false;
    const std::vector<std::uint8_t>& bytes = writer_->data();
    // Only a failed outcome returns false; saved with the folder not synced still counts as a
    // save. The writer is dropped either way.
    const TSaveOutcome outcome = SaveFileAtomically(path, bytes.data(), bytes.size());
    writer_.reset();
    folderNotSynced_ = outcome == TSaveOutcome::SavedFolderNotSynced;
    return outcome != TSaveOutcome::Failed;
}

void TFileMsgWin::CloseDocumentFile() {
    reader_.reset();
    writer_.reset();
    readData_.clear();
    // Asks to give back the buffer of a large document instead of only emptying it.
    readData_.shrink_to_fit();
}

int TFileMsgWin::ReadDocument() {
    CloseDocumentFile();
    int code = ReadFile();
    // A reader left in a failed state turns a success from ReadFile into code 11.
    if (code == 0 && reader_ && !reader_->ok()) code = 11;
    CloseDocumentFile();
    return code;
}

bool TFileMsgWin::WriteCountedString(std::string_view text, std::size_t capacity) {
    // False when no writer is open.
    return writer_ && WriteCountedText(*writer_, text, capacity);
}

bool TFileMsgWin::ReadCountedString(std::string& out, std::size_t capacity) {
    out.clear();
    return reader_ && ReadCountedText(*reader_, out, capacity);
}

// ---------------------------------------------------------------- commands

void TFileMsgWin::CmFileOpen() { OpenFile(); }

void TFileMsgWin::CmFileSave() {
    if (CanSave()) {
        // An unnamed document skips the password check because the save will ask for a name; when
        // saving is disabled, only an unnamed document is saved.
        if (!named_ || CheckPassword(kProtectSaving)) SaveDocument();
    } else if (!named_) {
        SaveDocument();
    }
}

void TFileMsgWin::CmFileSaveAs() {
    if (!CheckPassword(kProtectSaving)) return;
    // Clearing named_ makes SaveDocument ask for a name; if the user cancels, named_ stays false.
    named_ = false;
    SaveDocument();
}

void TFileMsgWin::CmHideAsClosed() { HideAsClosed(); }
void TFileMsgWin::CmCloseDocument() { CloseDocument(); }
void TFileMsgWin::CmRecentFile(int id) { LoadRecentFile(id - kRecentFileFirstCommand); }
void TFileMsgWin::CmProgramHelp() { ShowHelp(programHelpName, ""); }
// helpNames is indexed by the id's position in the run of help commands.
void TFileMsgWin::CmHelp(int id) { ShowHelp(helpNames[std::size_t(id - kCmHelpFirst)], ""); }

void TFileMsgWin::CeFileOpen(TCommandEnabler& ce) { ce.Enable(CanOpen()); }
void TFileMsgWin::CeFileSave(TCommandEnabler& ce) { ce.Enable(CanSave()); }
void TFileMsgWin::CeFileSaveAs(TCommandEnabler& ce) { ce.Enable(CanSaveAs()); }

}  // namespace marlith
