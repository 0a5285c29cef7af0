/*
 * Builds message and input dialogs from string-table texts or given texts, runs each modally and
 * maps the dialog's result to the codes callers expect; texts taken from the string table are cut
 * to fixed lengths first.
 */
#include "resources/core/string_ids.h"
#include "shell/messages.h"

#include "platform/window.h"
#include "resources/core/resources.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

namespace {

// Truncates to at most n characters; shorter strings come back unchanged.
std::string Cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

}  // namespace

int ShowError(TWindow* window, int code, const char* caption) {
    const std::string cap = caption ? std::string(caption) : res::LoadString(kStringQuestionMark);
    // The message text is held to 255 characters; the dialog's own result is ignored and kResultOk
    // is returned.
    const std::string text = Cut(res::LoadString(MessageStringId(code)), 255);
    TMsgDlg dlg(window, MsgBoxTemplate(kMsgOk), cap, text);
    dlg.Execute();
    return kResultOk;
}

int ShowMsgBox(TWindow* window, const std::string& caption, const std::string& text, int kind) {
    TMsgDlg dlg(window, MsgBoxTemplate(kind), caption, text);
    return dlg.Execute();
}

int ShowTextBox(TWindow* window, const std::string& caption, const std::string& text) {
    const res::DialogTemplate* box = res::FindDialog(MsgBoxTemplate(kMsgOk));
    // Without the OK template to measure against, the unsized message box of the same kind is
    // shown instead.
    if (!box) return ShowMsgBox(window, caption, text, kMsgOk);
    TMsgDlg dlg(window, FitMessageTemplate(*box, text), caption, text);
    dlg.Execute();
    return kResultOk;
}

int InputText(TWindow* window, int captionId, int promptId, std::string& buffer, int size,
              const TFont* font) {
    const std::string caption = Cut(res::LoadString(captionId), 80);
    const std::string prompt = Cut(res::LoadString(promptId), 80);
    TInpDlg dlg(window, caption, prompt, buffer, size, font);
    // Any result other than IDOK is reported as IDCANCEL.
    return dlg.Execute() == IDOK ? IDOK : IDCANCEL;
}

int InputInt(TWindow* window, int captionId, int promptId, std::int32_t lowest, std::int32_t highest,
             std::int32_t& value, bool showRange) {
    const std::string caption = Cut(res::LoadString(captionId), 50);
    std::string prompt = Cut(res::LoadString(promptId), 30);
    if (showRange) prompt = RangePrompt(lowest, prompt, highest);
    std::string text = std::to_string(value);
    TInpDlg dlg(window, caption, prompt, text, 20, nullptr);
    if (dlg.Execute() != IDOK) return kInputCancelled;
    // The parsed number is stored before the range check, so an entry outside the range still
    // replaces value: e.g. 150 with range 1..100 stores 150 and returns kInputOutOfRange.
    value = LeadingInteger(text);
    return (value < lowest || value > highest) ? kInputOutOfRange : kInputInRange;
}

void ShowStatusInTitle(TWindow& window, int kind, int, int) {
    window.SetCaption(Cut(res::LoadString(TitleStatusStringId(kind)), 255));
}

void CheckMenuItemById(TWindow& window, int commandId, bool mark) {
    // A window without a frame gets no change.
    if (TFrameWindow* frame = window.GetFrame()) frame->GetMenu().CheckItem(commandId, mark);
}

std::string CurrentValueText(char letter, std::size_t bufferSize) {
    return CurrentValueText(res::LoadString(kStringCurrentValue), letter, bufferSize);
}

}  // namespace marlith
