#pragma once
// The notebook of a plot document: a text window that belongs to the plot window, is saved
// inside the plot document as one counted string and only hides when closed.

#include <string>

#include "shell/text_win.h"

namespace marlith {

class ByteReader;
class ByteWriter;

// A counted string of the document holds at most this many characters (int16 length + 1).
constexpr std::size_t kNotebookLimit = 32766;

class TNoteWin : public TPreTextWin {
public:
    TNoteWin(TFileMsgWin* owner, const std::string& title, const std::string& fileName,
             const std::string& initialText, int fontSlot);

    // The notebook never asks to save: its text goes with the document.
    bool CanClose() override;
    // Hides the window and marks the owner's document modified.
    void HideAsClosed() override;
    // Empties the text and updates the caption.
    void Clear();
    // "cuaderno [name]" with the owner's document name without directory and extension.
    void UpdateTitle();

    // The document's notebook section: the text as a counted string; writing clears the
    // control's modified flag.
    bool WriteNotebook(ByteWriter& w);
    // Reads the counted string, shows it and updates the caption; false on a damaged section.
    bool ReadNotebook(ByteReader& r);
    // Whether the text was changed since it was shown, read or written.
    bool IsTextChanged() const { return control_->IsCreated() && control_->IsModified(); }

    TFileMsgWin* Owner() const { return owner_; }

private:
    TFileMsgWin* owner_;
};

}  // namespace marlith
