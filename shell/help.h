#pragma once
// The help operation: a help page of the program's resources shown in a text window, optionally
// at a topic.

#include <string>

namespace marlith {

class TPreTextWin;
class TWindow;

// Shows help page `page` in `helpWindow` (view and caret at the start), in front of the program's
// windows and usable while a dialog waits (ShowInFront), and, with a topic, selects
// its first occurrence (exact case) and makes it the window's find text, so that find next goes
// to the next one. A missing page gives message 11, a page too large message 20, shown on
// `messageOwner`; the help window then keeps what it showed. Returns 0 or the message code.
int ShowHelpPage(TPreTextWin& helpWindow, TWindow* messageOwner, const std::string& page,
                 const std::string& topic);

}  // namespace marlith
