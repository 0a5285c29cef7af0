/*
 * Wraps a QPlainTextEdit created in CreateWidget. Before that, every method does nothing or
 * returns an empty or zero value. Texts cross between Windows-1252 and Qt strings. After each
 * edit, EnforceLimit cuts the inserted text back until the file-form length fits the limit.
 */
#include "platform/text_control.h"

#include <QApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "platform/gdi/gdi_objects.h"
#include "platform/qt_text.h"

namespace marlith {

std::size_t BufferLengthOf(std::string_view control) {
    // Example: "a\nb" is 3 characters plus 1 for the newline, so 4.
    return control.size() + std::size_t(std::count(control.begin(), control.end(), '\n'));
}

TTextControl::TTextControl(TWindow* parent, std::size_t limit) : TWindow(parent), limit_(limit) {}

QWidget* TTextControl::CreateWidget(QWidget* parentWidget) {
    edit_ = new QPlainTextEdit(parentWidget);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setFrameShape(QFrame::NoFrame);
    QObject::connect(edit_->document(), &QTextDocument::contentsChange, edit_,
                     [this](int position, int, int added) { EnforceLimit(position, added); });
    return edit_;
}

// The enforcing_ flag keeps its own removal from re-entering here. Only insertions trigger the
// check.
void TTextControl::EnforceLimit(int position, int added) {
    if (enforcing_ || added <= 0 || !edit_) return;
    const std::string text = GetText();
    const std::size_t length = BufferLengthOf(text);
    if (length <= limit_) return;
    // Take back the end of what just came in until the text fits again.
    std::size_t over = length - limit_;
    int end = std::min(position + added, int(text.size()));
    int start = end;
    // Steps back through the inserted range only, so text present before the edit is never cut.
    // Example: 3 over with "ab\n" just typed: '\n' frees 2 and 'b' frees 1, so "b\n" goes.
    // Removing a newline when only 1 is over leaves the text one under the limit.
    while (over > 0 && start > position) {
        --start;
        over -= std::min<std::size_t>(over, text[std::size_t(start)] == '\n' ? 2 : 1);
    }
    enforcing_ = true;
    QTextCursor cursor(edit_->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    enforcing_ = false;
    QApplication::beep();
}

std::string TTextControl::GetText() const {
    if (!edit_) return {};
    QString s = edit_->toPlainText();
    // Any U+2029 paragraph separator becomes a line feed.
    s.replace(QChar(0x2029), QChar('\n'));
    return FromQt(s);
}

void TTextControl::SetText(const std::string& controlText) {
    if (!edit_) return;
    // Setting enforcing_ here means SetText is never cut to the limit.
    enforcing_ = true;
    edit_->setPlainText(ToQt(controlText));
    enforcing_ = false;
}

void TTextControl::TypeText(const std::string& controlText) {
    // Inserting through the cursor raises contentsChange, so the limit applies as for typing.
    if (edit_) edit_->textCursor().insertText(ToQt(controlText));
}

void TTextControl::GetSelection(long& start, long& end) const {
    start = end = 0;
    if (!edit_) return;
    const QTextCursor c = edit_->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
}

void TTextControl::SetSelection(long start, long end) {
    if (!edit_) return;
    // characterCount includes one trailing paragraph separator, hence the -1; out-of-range ends
    // clamp to the text's end.
    const int count = edit_->document()->characterCount() - 1;
    QTextCursor c(edit_->document());
    c.setPosition(std::clamp(int(start), 0, count));
    c.setPosition(std::clamp(int(end), 0, count), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

bool TTextControl::IsModified() const { return edit_ && edit_->document()->isModified(); }
void TTextControl::SetModified(bool on) {
    if (edit_) edit_->document()->setModified(on);
}
void TTextControl::SetReadOnly(bool on) {
    if (edit_) edit_->setReadOnly(on);
}
bool TTextControl::IsReadOnly() const { return edit_ && edit_->isReadOnly(); }
int TTextControl::LineCount() const { return edit_ ? edit_->document()->blockCount() : 0; }
int TTextControl::FirstVisibleLine() const { return edit_ ? edit_->verticalScrollBar()->value() : 0; }

void TTextControl::ScrollToCaret(int n) {
    if (!edit_ || LineCount() < n) return;
    const int line = edit_->textCursor().blockNumber();
    edit_->verticalScrollBar()->setValue(std::max(0, line - (n - 1)));
}

void TTextControl::ScrollToTop() {
    if (edit_) edit_->verticalScrollBar()->setValue(0);
}

void TTextControl::SetFont(const LogFont& font, int points) {
    if (!edit_) return;
    TLogFont lf;
    lf.height = font.height;
    lf.weight = font.weight;
    lf.italic = font.italic != 0;
    lf.underline = font.underline != 0;
    lf.strikeOut = font.strikeOut != 0;
    lf.charSet = font.charSet;
    lf.pitchAndFamily = font.pitchAndFamily;
    // An empty face falls back to "Courier New". The size comes from points, at least 1, and
    // weight 600 or more counts as bold.
    QFont f(QString::fromStdString(InstalledFamilyFor(font.Face().empty() ? "Courier New" : font.Face())));
    f.setPointSize(std::max(1, points));
    f.setBold(font.weight >= 600);
    f.setItalic(font.italic != 0);
    f.setUnderline(font.underline != 0);
    f.setStrikeOut(font.strikeOut != 0);
    edit_->setFont(f);
}

void TTextControl::Copy() {
    if (edit_) edit_->copy();
}
void TTextControl::Cut() {
    if (edit_) edit_->cut();
}
void TTextControl::Paste() {
    if (edit_) edit_->paste();
}
bool TTextControl::CanPaste() const { return edit_ && edit_->canPaste(); }
bool TTextControl::HasSelection() const { return edit_ && edit_->textCursor().hasSelection(); }

}  // namespace marlith
