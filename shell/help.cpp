/*
 * Loads a help page from the program's resources into a text window, creating the window on first
 * use, bringing it forward and, with a topic, selecting that topic; a failed load returns its code
 * early.
 */
#include "shell/help.h"

#include "shell/file_msg_win.h"
#include "shell/messages.h"
#include "shell/text_win.h"

namespace marlith {

namespace {
constexpr std::size_t kHelpBufferSize = 100000;
}

int ShowHelpPage(TPreTextWin& helpWindow, TWindow* messageOwner, const std::string& page,
                 const std::string& topic) {
    std::string text;
    const int code = LoadTextResource(page, text, kHelpBufferSize);
    // Returning before the window is touched leaves any page it already shows in place.
    if (code != 0) {
        ShowError(messageOwner, code);
        return code;
    }
    if (!helpWindow.IsCreated()) helpWindow.Create();
    helpWindow.SetBufferText(ControlToBufferText(BufferToControlText(text)));
    // In front, and usable while a dialog whose help button asked for it waits.
    helpWindow.ShowInFront();
    helpWindow.ClearClosed();
    if (!topic.empty()) {
        helpWindow.FindText(topic, true);
        helpWindow.SetFindString(topic);
    }
    return 0;
}

}  // namespace marlith
