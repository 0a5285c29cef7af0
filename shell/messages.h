#pragma once
// Program-wide helpers through which a window reports an error code, asks a question, asks for a
// text or a whole number, shows the state of a long computation in its title and sets a menu
// check mark. Long loops take pending keys with PollKey (platform/key_poll.h): it takes one
// queued key for its window, and an accelerator key gives 83 ('S') with its command run only
// after the loop has returned.

#include <cstdint>
#include <string>

#include "platform/key_poll.h"
#include "shell/core/messages.h"

namespace marlith {

class TWindow;
class TFont;

// Shows the text of error `code` (string 400 + code; empty when there is none) in a message box
// with an OK button owned by `window`, under `caption` or "?" when none is given. Returns 1.
int ShowError(TWindow* window, int code, const char* caption = nullptr);

// A modal question or message box on OKMBOX (kind 0), YNMBOX (1) or YNCMBOX (2). Returns 6 yes,
// 7 no, 2 cancel (also Esc and the close box), 1 ok.
int ShowMsgBox(TWindow* window, const std::string& caption, const std::string& text, int kind);
// A standard message box with an "ok" button, sized to its text (texts of several lines, such as
// the author box). Returns 1.
int ShowTextBox(TWindow* window, const std::string& caption, const std::string& text);

// One text on ONEINPUT with caption and prompt from the string table (at most 80 characters
// each). Returns 1 on "ok", with the text (at most size - 2 characters) in `buffer`, else 2.
int InputText(TWindow* window, int captionId, int promptId, std::string& buffer, int size,
              const TFont* font = nullptr);

// A whole number: 0 when in lowest..highest, 17 when outside (the value is stored all the same),
// -12 when cancelled (value unchanged). With showRange the prompt reads "lo .. prompt .. hi".
int InputInt(TWindow* window, int captionId, int promptId, std::int32_t lowest, std::int32_t highest,
             std::int32_t& value, bool showRange);

// Sets the window's title to the status text of `kind` (string 600 + kind).
void ShowStatusInTitle(TWindow& window, int kind, int first = 0, int second = 1);

// Sets or clears the check mark of a command in the menu bar of the window's frame.
void CheckMenuItemById(TWindow& window, int commandId, bool mark);

// "valor actual de x" with `letter` in place of the x, at most bufferSize characters.
std::string CurrentValueText(char letter, std::size_t bufferSize);

}  // namespace marlith
