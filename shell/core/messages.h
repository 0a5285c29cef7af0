#pragma once
// Pure pieces of the message, question and input helpers: result codes, string ids of the
// message table and the title status, and the text work of the integer input and key polling.

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/core/message_ids.h"
#include "resources/core/resources.h"

namespace marlith {

// Results of message boxes, questions and entry dialogs.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;

// InputInt results.
constexpr int kInputInRange = 0;
constexpr int kInputOutOfRange = 17;
constexpr int kInputCancelled = -12;

// PollKey's answer for an accelerator key: the code of 'S', so every loop stops on it.
constexpr int kPollStop = 83;

// Message box kinds of ShowMsgBox: OKMBOX, YNMBOX, YNCMBOX.
enum MsgBoxKind { kMsgOk = 0, kMsgYesNo = 1, kMsgYesNoCancel = 2 };
const char* MsgBoxTemplate(int kind);

// A standard message box sizes itself to its text: the message box template `box` (OKMBOX) with
// its static 231 as wide as the longest line of `text` (Windows-1252, lines ended by CR LF) and
// as tall as its lines, the buttons below it and the box around them; never smaller than the
// template. (Texts of several lines, such as the author box, do not fit the template's two.)
res::DialogTemplate FitMessageTemplate(const res::DialogTemplate& box, std::string_view text);

// Title status kinds of ShowStatusInTitle.
enum TitleStatusKind {
    kStatusPressS = 1,
    kStatusBusy = 2,
    kStatusSpinKeys = 3,
    kStatusAnimationKeys = 5,
    kStatusAnyKey = 8,
};

constexpr int MessageStringId(int code) { return 400 + code; }
constexpr int TitleStatusStringId(int kind) { return 600 + kind; }

// The whole number from the leading decimal digits of a text, after optional blanks and a
// sign; 0 when there are none. Values beyond the int32 range saturate.
std::int32_t LeadingInteger(std::string_view text);

// InputInt's prompt with its range: "lo .. prompt .. hi".
std::string RangePrompt(std::int32_t lowest, std::string_view prompt, std::int32_t highest);

// A polled key's code as loops compare it: the letters a..z read as A..Z.
int FoldPolledKey(int code);

// String 86 ("valor actual de x") with the letter at index 16, cut to at most maxChars
// characters. The letter is put in only when the text reaches index 16.
std::string CurrentValueText(std::string_view text, char letter, std::size_t maxChars);

// The text of a text resource as windows show it: 20 when a buffer of bufferSize bytes cannot hold
// it (it needs the resource's size + 10), else 0 with `out` ending at the first "???" and after at
// most 64000 characters.
int TextFromResource(std::string_view resource, std::size_t bufferSize, std::string& out);

}  // namespace marlith
