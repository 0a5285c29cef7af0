/*
 * Implements the notebook text window kept inside a plot document: its text is capped at
 * kNotebookLimit when shown and written, closing only hides it and marks the owner modified, and
 * the caption is rebuilt from the owner's document name.
 */
#include "resources/core/string_ids.h"
#include "shell/notebook_win.h"

#include "resources/core/resources.h"
#include "base/binary_codec.h"
#include "base/codepage.h"
#include "shell/core/counted_text.h"

namespace marlith {

TNoteWin::TNoteWin(TFileMsgWin* owner, const std::string& title, const std::string& fileName,
                   const std::string& initialText, int fontSlot)
    : TPreTextWin(owner, title, fileName, initialText.substr(0, kNotebookLimit), fontSlot, "NOTEMENU"),
      owner_(owner) {
    // What is typed is held to what the document can store.
    limit_ = kNotebookLimit;
}

bool TNoteWin::CanClose() { return true; }

void TNoteWin::HideAsClosed() {
    TPreTextWin::HideAsClosed();
    if (owner_) owner_->SetModified(true);
}

void TNoteWin::Clear() {
    SetBufferText("");
    UpdateTitle();
}

void TNoteWin::UpdateTitle() {
    std::string name = owner_ ? owner_->DocumentName() : std::string();
    // Strips the directory first, then the extension of what remains: "plots/wave.osb" gives
    // "wave".
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    title_ = res::LoadString(kStringNotebook) + " [" + NameAsWin1252(name) + "]";
    SetCaption(title_);
}

bool TNoteWin::WriteNotebook(ByteWriter& w) {
    RefreshBuffer();
    const std::string text = buffer_.substr(0, kNotebookLimit);
    const bool ok = WriteCountedText(w, text, kNotebookLimit + 1);
    // This is done whether or not the write succeeded, so IsTextChanged reports false until the
    // next edit.
    if (control_->IsCreated()) control_->SetModified(false);
    return ok;
}

bool TNoteWin::ReadNotebook(ByteReader& r) {
    std::string text;
    // A failed read leaves the current text and caption as they were.
    if (!ReadCountedText(r, text, kTextLimit + 1)) return false;
    SetBufferText(text);
    UpdateTitle();
    return true;
}

}  // namespace marlith
