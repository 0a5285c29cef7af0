#pragma once
// Text windows: TPreTextWin shows and edits one plain text (help window, the plot windows' text
// windows, the notebook); TTextWin adds its own hidden help window. A text window is a font
// window: its text uses one of its ten font slots.
//
// The text lives in an edit control (TTextControl) while it is edited. The window's buffer is the
// copy that files, searches and printing work on; it holds the text as the file holds it
// (Windows-1252, carriage return and line feed), the control shows line feeds only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"
#include "base/log_font.h"
#include "platform/text_control.h"
#include "shell/font_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

constexpr std::size_t kTextLimit = 64000;
constexpr std::size_t kFindTextSize = 255;

// ---- text helpers (no window involved) ----

// The file form (CR LF) to the control form (LF) and back. A lone CR stays as it is.
std::string BufferToControlText(std::string_view buffer);
std::string ControlToBufferText(std::string_view control);
// Case-insensitive equality of Windows-1252 texts.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// One search step of the text window: from the selection start `selStart`, returns the start of
// the next occurrence of `what` in `text` or -1. With `firstSearch` the occurrence may start at
// selStart itself; the flag is cleared by a search and set again when nothing is found.
long FindInText(std::string_view text, std::string_view what, long selStart, bool& firstSearch,
                bool exact);

// ---- the text window ----

class TPreTextWin : public TFontWin {
public:
    TPreTextWin(TWindow* parent, const std::string& title, const std::string& fileName,
                const std::string& initialText, int fontSlot, const char* menuName = "TEXTMENU");
    ~TPreTextWin() override;

    // Close query: the save question when the control holds changes.
    bool CanClose() override;
    // A text window that belongs to another window (help, text window, notebook) only hides when
    // asked to close, as with "&Cerrar": its owner keeps it until the owner goes.
    bool CloseWindow(int result = 0) override;
    // Re-creates the control's font from the font slot. The text, the selection and the
    // modified state stay as they are.
    virtual void ApplyFont();
    // Command 61: the font dialog for the text's slot, then ApplyFont when confirmed.
    void CmDefaultFont() override;
    // Fills the control from the buffer: view and caret at the start, not modified.
    virtual void ShowText();
    virtual void CmCut();
    virtual void CmFind();
    virtual void CmFindNext();

    int ReadFile() override;
    bool WriteFile() override;
    bool CanSave() override;
    bool CanSaveAs() override;
    int LoadFile() override;
    bool QuerySave() override;
    void ClearModified() override;
    void ShowHelp(const std::string& page, const std::string& topic) override;

    void SetupWindow() override;

    // Finds `what` from the current selection; selects it and scrolls it to the fourth line.
    bool FindText(const std::string& what, bool exact);
    // Buffer from the control (at most the limit).
    void RefreshBuffer();
    // The text in its file form: refreshed buffer.
    const std::string& Buffer() { RefreshBuffer(); return buffer_; }
    // Replaces the buffer (cut at the limit) and shows it.
    void SetBufferText(const std::string& fileFormText);
    // Minus-sign replacement with a character code 2..255; false (nothing changed) otherwise.
    bool ReplaceMinusSign(int code);

    TTextControl& Control() { return *control_; }
    const std::string& FindString() const { return findText_; }
    void SetFindString(const std::string& s) { findText_ = s.substr(0, kFindTextSize); }
    const std::string& Title() const { return title_; }
    int FontSlot() const { return fontSlot_; }
    // The record and point size of the text's font slot.
    LogFont& Font() { return fonts.fonts[std::size_t(fontSlot_)]; }
    std::int32_t& FontPoints() { return fonts.points[std::size_t(fontSlot_)]; }
    // Counts the window as closed (a companion created hidden).
    void MarkClosed() { closed_ = true; }
    bool FirstSearch() const { return firstSearch_; }
    // Set when the last file read had to be refused or opened read-only.
    bool IsReadOnlyText() const { return control_->IsReadOnly(); }

    // Commands.
    void CmTextTop();
    void CmMinusSign();
    void CmPrinterSetup();
    void CmPrint();
    void CmCopy();
    void CmPaste();
    void CmSelectAll();
    void CmSearchHelp();
    void CeSelection(TCommandEnabler& ce);
    void CePaste(TCommandEnabler& ce);
    void CeFindNext(TCommandEnabler& ce);

    // Where printing goes instead of the default printer (a PDF file); empty: the printer.
    std::string printOutputFile;

    DECLARE_RESPONSE_TABLE(TPreTextWin);

protected:
    std::string title_;
    std::string findText_;
    std::string buffer_;
    TTextControl* control_;
    int fontSlot_;
    bool firstSearch_ = true;
    std::size_t limit_ = kTextLimit;
};

// A text window with its own hidden help window.
class TTextWin : public TPreTextWin {
public:
    TTextWin(TWindow* parent, const std::string& title, const std::string& fileName,
             const std::string& initialText, int fontSlot, const char* menuName = "TEXTMENU");
    void SetupWindow() override;
    void ShowHelp(const std::string& page, const std::string& topic) override;
    TPreTextWin* HelpWindow() const { return help_; }

private:
    TPreTextWin* help_ = nullptr;
};

}  // namespace marlith
