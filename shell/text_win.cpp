/*
 * Text document windows built on a multiline edit control. TPreTextWin keeps the document in
 * buffer_ in its file form, with CR LF line ends, and shows it in the control with bare LF.
 * RefreshBuffer copies the control back, cut to limit_, before each step that needs the current
 * text: search, print, write and minus-sign replacement. ShowText resets the control, its modified
 * flag and the search state, and saving writes buffer_ plus one zero byte that loading strips.
 * TTextWin adds a hidden child TPreTextWin in which its help pages are shown.
 */
#include "resources/core/string_ids.h"
#include "shell/text_win.h"


#include <algorithm>
#include <vector>

#include "platform/common_dialogs.h"
#include "base/random.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/clipboard.h"
#include "resources/core/resources.h"
#include "shell/help.h"
#include "shell/messages.h"
#include "shell/printing.h"

namespace marlith {

namespace {
constexpr int kErrCannotSave = 12;  // "no se puede guardar el archivo"
// Strings of the input boxes.
constexpr int kMinusSignCaption = 3;  // "guiones largos"
constexpr int kMinusSignPrompt = 4;   // "valor ASCII del nuevo signo menos"
constexpr int kInputCaption = 5;      // "input"
constexpr int kFindPrompt = 6;        // "buscar"
}  // namespace

// ---------------------------------------------------------------- text helpers

std::string BufferToControlText(std::string_view buffer) {
    std::string out;
    out.reserve(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // Only a CR directly followed by LF is dropped, so "a\r\nb" becomes "a\nb" and a lone CR
        // stays.
        if (buffer[i] == '\r' && i + 1 < buffer.size() && buffer[i + 1] == '\n') continue;
        out += buffer[i];
    }
    return out;
}

std::string ControlToBufferText(std::string_view control) {
    std::string out;
    out.reserve(control.size() + control.size() / 16);
    for (char c : control) {
        // Every LF gets a CR in front, so "a\nb" becomes "a\r\nb".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

namespace {

// Folds by byte value alone, mapping each byte to one byte, so equal-length strings compare
// position by position.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Strings of different lengths never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// With firstSearch true the start position itself is tested. Otherwise each step moves one
// position before testing, so a search that starts at the previous match finds the next one. Trace
// with text "abcab", what "ab" and start 0: the first call returns 0. The next call tests 1 and 2,
// then returns 3.
long FindInText(std::string_view text, std::string_view what, long selStart, bool& firstSearch, bool exact) {
    if (what.empty()) return -1;
    const long length = long(text.size());
    // A selection start outside the text is clamped to its ends.
    long s = std::clamp(selStart, 0L, length);
    long e = s + long(what.size());
    while (e < length) {
        if (!firstSearch) {
            ++s;
            ++e;
        }
        firstSearch = false;
        const std::string_view piece = text.substr(std::size_t(s), what.size());
        if (piece.size() == what.size() && (exact ? piece == what : EqualsIgnoringCase(piece, what))) return s;
    }
    // Reset on a miss, so the next search, which FindText starts at 0, tests position 0 itself.
    firstSearch = true;
    return -1;
}

// ---------------------------------------------------------------- TPreTextWin

DEFINE_RESPONSE_TABLE(TPreTextWin, TFontWin)
    EV_COMMAND(kCmTextTop, CmTextTop),
    EV_COMMAND(kCmMinusSign, CmMinusSign),
    EV_COMMAND(kCmPrinterSetup, CmPrinterSetup),
    EV_COMMAND(kCmTextPrint, CmPrint),
    EV_COMMAND(kCmEditCopy, CmCopy),
    EV_COMMAND_ENABLE(kCmEditCopy, CeSelection),
    EV_COMMAND(kCmEditCut, CmCut),
    EV_COMMAND_ENABLE(kCmEditCut, CeSelection),
    EV_COMMAND(kCmEditPaste, CmPaste),
    EV_COMMAND_ENABLE(kCmEditPaste, CePaste),
    EV_COMMAND(kCmSelectAll, CmSelectAll),
    EV_COMMAND(kCmFind, CmFind),
    EV_COMMAND(kCmFindNext, CmFindNext),
    EV_COMMAND_ENABLE(kCmFindNext, CeFindNext),
    EV_COMMAND(kCmSearchHelp, CmSearchHelp),
END_RESPONSE_TABLE;

TPreTextWin::TPreTextWin(TWindow* parent, const std::string& title, const std::string& fileName,
                         const std::string& initialText, int fontSlot, const char* menuName)
    : TFontWin(parent, title, new TTextControl(nullptr, kTextLimit)),
      title_(title.substr(0, 255)),
      fontSlot_(std::clamp(fontSlot, 0, kFontSlotCount - 1)) {
    // control_ is the client control made in the initializer, cast back to its own type.
    control_ = static_cast<TTextControl*>(GetClientWindow());
    buffer_ = initialText.substr(0, kTextLimit);
    fileData_.filter = res::LoadString(kStringTextFilter);
    fileData_.defaultExt = "TXT";
    fileData_.fileName = fileName;
    fileData_.mustExist = true;
    // Mode 0 makes the print-specifications dialog show only the corner fields.
    printDialogMode = 0;
    markModifiedOnPrintFormat = false;
    // A new font is no change of the text.
    markModifiedOnFontChange = false;
    // Placement: S = two thirds of the screen height.
    const int s = twoThirdsHeight;
    // Height and top vary from window to window. With S = 600 and Rand() % 20 = 10, the height is
    // 600 * 85 / 100 = 510.
    const int heightPercent = 75 + Rand() % 20;
    placement.x = s / 2;
    placement.y = menuCaptionHeight + Rand() % 50;
    placement.width = s;
    placement.height = s * heightPercent / 100;
    placement.maximised = false;
    AttachMenu(menuName);
    SetAccelerators(menuName);
}

TPreTextWin::~TPreTextWin() = default;

void TPreTextWin::SetupWindow() {
    // The control exists only after the base setup, so limit, font, text, placement and caption
    // follow it.
    TFontWin::SetupWindow();
    control_->SetLimit(limit_);
    control_->SetFont(Font(), FontPoints());
    ShowText();
    MoveWindow(TRect(placement.x, placement.y, placement.x + placement.width, placement.y + placement.height));
    SetCaption(title_);
}

bool TPreTextWin::CanClose() {
    // Only edits recorded by the control prompt a save; the answer to AskSaveChanges decides
    // whether the window closes.
    if (control_->IsModified()) return AskSaveChanges();
    return true;
}

bool TPreTextWin::CloseWindow(int result) {
    // A window with a parent, such as the help window TTextWin creates, is only hidden and returns
    // false, so it stays for the next help page.
    if (!Parent()) return TFontWin::CloseWindow(result);
    if (IsCreated()) HideAsClosed();
    return false;
}

bool TPreTextWin::QuerySave() {
    // Copies the control's edit state into modified_, so the base check also sees edits made in
    // the control.
    if (control_->IsModified()) modified_ = true;
    return TFontWin::QuerySave();
}

void TPreTextWin::ClearModified() {
    // Both flags are cleared, the base one and the control's, so CanClose and CanSave stop
    // reporting changes.
    TFontWin::ClearModified();
    control_->SetModified(false);
}

void TPreTextWin::ApplyFont() {
    // Only the font changes: the text being edited, its selection and its modified state stay.
    control_->SetFont(Font(), FontPoints());
}

void TPreTextWin::CmDefaultFont() {
    // fontSlot_ was clamped in the constructor to a valid slot.
    if (ChooseFont(fontSlot_)) ApplyFont();
}

void TPreTextWin::ShowText() {
    control_->SetText(BufferToControlText(buffer_));
    // A freshly shown text counts as unchanged, and the next search begins at its top.
    control_->SetModified(false);
    control_->ScrollToTop();
    control_->SetSelection(0, 0);
    firstSearch_ = true;
}

void TPreTextWin::RefreshBuffer() {
    // Before the control is created, buffer_ keeps what was loaded or given.
    if (!control_->IsCreated()) return;
    std::string text = ControlToBufferText(control_->GetText());
    // The cut applies to the file form, which is one byte longer for each line than the control
    // text.
    if (text.size() > limit_) text.resize(limit_);
    buffer_ = std::move(text);
}

void TPreTextWin::SetBufferText(const std::string& fileFormText) {
    buffer_ = fileFormText.substr(0, limit_);
    // Before creation only buffer_ changes; SetupWindow shows it later.
    if (control_->IsCreated()) ShowText();
}

bool TPreTextWin::FindText(const std::string& what, bool exact) {
    if (what.empty()) return false;
    RefreshBuffer();
    const std::string text = control_->GetText();
    long s = 0, e = 0;
    // The selection start is where the search begins. A hit is selected, so the next call steps
    // past it.
    control_->GetSelection(s, e);
    const long found = FindInText(text, what, s, firstSearch_, exact);
    if (found < 0) {
        // A miss puts the caret at 0, and FindInText has reset firstSearch_, so the next search
        // starts over from the top.
        control_->SetSelection(0, 0);
        return false;
    }
    control_->SetSelection(found, found + long(what.size()));
    control_->ScrollToCaret(4);
    return true;
}

void TPreTextWin::CmCut() {
    control_->Cut();
    // Cut and paste change the text, so buffer_ is refreshed at once.
    RefreshBuffer();
}

void TPreTextWin::CmFind() {
    std::string text = findText_;
    // The box allows two characters beyond kFindTextSize, and the answer is cut back to that size.
    if (InputText(this, kInputCaption, kFindPrompt, text, int(kFindTextSize) + 2) != 1) return;
    findText_ = text.substr(0, kFindTextSize);
    if (findText_.empty()) {
        ShowError(this, kMsgNothingToDo);
        return;
    }
    // Searches from the menu always fold case.
    if (!FindText(findText_, false)) ShowError(this, kMsgNotFound);
}

void TPreTextWin::CmFindNext() {
    if (!FindText(findText_, false)) ShowError(this, kMsgNotFound);
}

// Codes outside 2..255 are refused. Replacing with '-' itself changes nothing.
bool TPreTextWin::ReplaceMinusSign(int code) {
    if (code < 2 || code > 255) return false;
    RefreshBuffer();
    // Read before ShowText, which clears the control's modified flag.
    const bool wasModified = control_->IsModified() || modified_;
    const std::size_t before = std::count(buffer_.begin(), buffer_.end(), '-');
    std::replace(buffer_.begin(), buffer_.end(), '-', char(code));
    ShowText();
    // A replacement is a change of the text like any other.
    if (wasModified || (before > 0 && code != '-')) control_->SetModified(true);
    return true;
}

void TPreTextWin::CmMinusSign() {
    std::string text = "150";
    if (InputText(this, kMinusSignCaption, kMinusSignPrompt, text, 11) != 1) return;
    char* end = nullptr;
    const long code = std::strtol(text.c_str(), &end, 10);
    // Clamped before the int cast, so huge input cannot wrap into range: 70000 becomes 256 and is
    // refused. Text after the digits is ignored, so "151x" reads 151.
    if (end == text.c_str() || !ReplaceMinusSign(int(std::clamp(code, -1L, 256L))))
        ShowError(this, kMsgNotUnderstood);
}

void TPreTextWin::CmTextTop() {
    control_->ScrollToTop();
    control_->SetSelection(0, 0);
    // Also resets the search start, so the next search begins at the top.
    firstSearch_ = true;
}

void TPreTextWin::CmPrinterSetup() {
    TPrintChoice choice;
    RunPrintDialog(this, choice);
}

void TPreTextWin::CmPrint() {
    RefreshBuffer();
    // The title is the name without its folder, cut to 31 characters; "docs/notes.txt" gives
    // "notes.txt".
    std::string name = DocumentName();
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    TTextout job;
    job.title = name.substr(0, 31);
    // buffer_ is printed in its file form, with CR LF line ends, and the margins come from the
    // corner of printSpecs.
    job.text = buffer_;
    job.font = Font();
    job.points = FontPoints();
    job.leftInches = double(printSpecs.cornerX);
    job.topInches = double(printSpecs.cornerY);
    job.outputFile = printOutputFile;
    // A printer that fails ends the command quietly; a file that cannot be written is reported
    // like any other save.
    if (!PrintTextJob(job) && !job.outputFile.empty()) ShowError(this, kErrCannotSave);
}

void TPreTextWin::CmCopy() { control_->Copy(); }

void TPreTextWin::CmPaste() {
    control_->Paste();
    RefreshBuffer();
}

void TPreTextWin::CmSelectAll() {
    control_->SetSelection(0, long(control_->GetText().size()));
}

void TPreTextWin::CmSearchHelp() {
    std::string text;
    // Strings 8 to 11 are joined into one box, separated by CR LF.
    for (int id = 8; id <= 11; ++id) {
        if (id > 8) text += "\r\n";
        text += res::LoadString(id);
    }
    ShowTextBox(this, res::LoadString(kStringSearching), text);
}

// Cut and copy need a selection; paste needs clipboard text and a writable control.
void TPreTextWin::CeSelection(TCommandEnabler& ce) { ce.Enable(control_->HasSelection()); }
void TPreTextWin::CePaste(TCommandEnabler& ce) {
    ce.Enable(ClipboardHasText() && !control_->IsReadOnly());
}
void TPreTextWin::CeFindNext(TCommandEnabler& ce) { ce.Enable(!findText_.empty()); }

// Returns 0 on success, 11 when the file cannot be read or holds a zero byte inside, and 20 when
// it is longer than limit_. Only one trailing zero is dropped, so a file ending in two zeros
// fails.
int TPreTextWin::ReadFile() {
    std::vector<std::uint8_t> data;
    if (!readWholeFile(DocumentName(), data)) return 11;
    // Our own files end in one zero byte.
    if (!data.empty() && data.back() == 0) data.pop_back();
    // A longer text or one holding zero bytes would be cut without notice and written back
    // shorter: refuse it instead.
    if (data.size() > limit_) return 20;
    if (std::find(data.begin(), data.end(), std::uint8_t(0)) != data.end()) return 11;
    // buffer_ changes only on success, so a failed read leaves it as it was.
    buffer_.assign(data.begin(), data.end());
    return 0;
}

int TPreTextWin::LoadFile() {
    const int code = ReadFile();
    if (code != 0) {
        NoteDocumentUntouched();
        return code;
    }
    // Only a window linked to a frame reports the file to the recent lists.
    if (FrameLink()) ReportRecentFile(DocumentName(), false);
    ShowText();
    named_ = true;
    modified_ = false;
    return 0;
}

bool TPreTextWin::WriteFile() {
    // Refreshes first, so edits still in the control are written.
    RefreshBuffer();
    OpenDocumentForWriting();
    ByteWriter* w = DocumentWriter();
    if (!w) return false;
    w->bytes(buffer_.data(), buffer_.size());
    // The zero byte that ReadFile strips.
    w->u8(0);
    return true;
}

// Save needs an edit in the control; Save As needs only a created control.
bool TPreTextWin::CanSave() { return control_->IsCreated() && control_->IsModified(); }
bool TPreTextWin::CanSaveAs() { return control_->IsCreated(); }

void TPreTextWin::ShowHelp(const std::string& page, const std::string& topic) {
    // A plain text window shows help pages in itself.
    ShowHelpPage(*this, this, page, topic);
}

// ---------------------------------------------------------------- TTextWin

TTextWin::TTextWin(TWindow* parent, const std::string& title, const std::string& fileName,
                   const std::string& initialText, int fontSlot, const char* menuName)
    : TPreTextWin(parent, title, fileName, initialText, fontSlot, menuName) {}

void TTextWin::SetupWindow() {
    TPreTextWin::SetupWindow();
    const std::string name = res::LoadString(kStringHelpFileName);
    // The same loaded string serves as title, file name and initial text. Because the window has a
    // parent, closing it only hides it.
    help_ = new TPreTextWin(this, name, name, name, fontSlot_);
    help_->Create();
    help_->Show(TShowCmd::Hide);
}

void TTextWin::ShowHelp(const std::string& page, const std::string& topic) {
    // Pages go to the hidden help window; when help_ is null the call does nothing.
    if (help_) ShowHelpPage(*help_, this, page, topic);
}

}  // namespace marlith
