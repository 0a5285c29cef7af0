#pragma once
// A multi-line edit control: the text of a text window while it is edited. Its text is a
// Windows-1252 byte string with line feeds; files hold the same text with carriage return and
// line feed, which is what the limit counts.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/log_font.h"
#include "platform/window.h"

class QPlainTextEdit;

namespace marlith {

// Length a control text takes in the file form (every line feed becomes CR LF).
std::size_t BufferLengthOf(std::string_view control);

class TTextControl : public TWindow {
public:
    explicit TTextControl(TWindow* parent = nullptr, std::size_t limit = 64000);

    // Control text (Windows-1252, LF line ends).
    std::string GetText() const;
    void SetText(const std::string& controlText);
    // Puts a text in place of the selection as if it were typed: the limit applies.
    void TypeText(const std::string& controlText);
    void GetSelection(long& start, long& end) const;
    void SetSelection(long start, long end);
    bool IsModified() const;
    void SetModified(bool on);
    void SetReadOnly(bool on);
    bool IsReadOnly() const;
    // Most characters the text may take in its file form; typing and pasting beyond it are cut.
    void SetLimit(std::size_t chars) { limit_ = chars; }
    std::size_t Limit() const { return limit_; }
    int LineCount() const;
    int FirstVisibleLine() const;
    // Scrolls so that the line holding the selection's end is the n-th visible line.
    void ScrollToCaret(int n);
    void ScrollToTop();
    void SetFont(const LogFont& font, int points);
    void Copy();
    void Cut();
    void Paste();
    bool CanPaste() const;
    bool HasSelection() const;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;

private:
    void EnforceLimit(int position, int added);
    QPlainTextEdit* edit_ = nullptr;
    std::size_t limit_;
    bool enforcing_ = false;
};

}  // namespace marlith
