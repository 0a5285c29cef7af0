/*
 * Keeps ten font slots in a FontTable and lets the user change one at a time. The defaults are
 * loaded at construction and again after setup. ChooseFont turns a slot's stored LogFont into the
 * dialog's choice, then writes the confirmed choice back with a pixel height, a point size and,
 * only where the slot allows effects, a colour. After each change FontChanged lets derived windows
 * react. The menu commands map to slots, and the protection, print and number-format commands are
 * passed to their helper functions. LogFont converts to and from TLogFont field by field, and the
 * clipboard wrappers ignore their window argument.
 */
#include "shell/font_win.h"

#include <algorithm>
#include <new>

#include "base/text_helpers.h"
#include "platform/common_dialogs.h"
#include "platform/gdi/clipboard.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "shell/protection.h"
#include "shell/settings_dialogs.h"

namespace marlith {

// kCmFontSlot0 reaches slot 0 and kCmDefaultFont reaches slot 1 through CmDefaultFont; every other
// slot id goes through CmFontSlot's offset from kCmFontSlot2.
DEFINE_RESPONSE_TABLE(TFontWin, TFileMsgWin)
    EV_COMMAND_AND_ID(kCmFontSlot0, CmFontSlot),
    EV_COMMAND(kCmDefaultFont, CmDefaultFont),
    EV_COMMAND_AND_ID(kCmFontSlot2, CmFontSlot),
    EV_COMMAND_AND_ID(kCmFontSlot2 + 1, CmFontSlot),
    EV_COMMAND_AND_ID(kCmFontSlot2 + 2, CmFontSlot),
    EV_COMMAND_AND_ID(kCmFontSlot2 + 3, CmFontSlot),
    EV_COMMAND_AND_ID(kCmFontSlot2 + 4, CmFontSlot),
    EV_COMMAND_AND_ID(kCmFontSlot2 + 5, CmFontSlot),
    EV_COMMAND_AND_ID(kCmFontSlot2 + 6, CmFontSlot),
    EV_COMMAND_AND_ID(kCmFontSlot9, CmFontSlot),
    EV_COMMAND(kCmProtect, CmProtect),
    EV_COMMAND(kCmAuthor, CmAuthor),
    EV_COMMAND_ENABLE(kCmAuthor, CeAuthorBox),
    EV_COMMAND(kCmPrintSpecs, CmPrintSpecs),
    EV_COMMAND(kCmNumberFormat, CmNumberFormat),
END_RESPONSE_TABLE;

TFontWin::TFontWin(TWindow* parent, const std::string& title, TWindow* client)
    : TFileMsgWin(parent, title, client) {
    // Every slot starts with the same dialog caption; derived windows replace the ids for their
    // own roles.
    fontCaptionIds.fill(kFontCaptionString);
    DefaultFonts();
}

TFontWin::~TFontWin() = default;

void TFontWin::FontChanged(int) {}

// A screen that reports no positive density is treated as 96 pixels per inch.
int TFontWin::ScreenPixelsPerInch() const { return ScreenDpi() > 0 ? ScreenDpi() : 96; }

void TFontWin::DefaultFonts() {
    fonts = DefaultFontTable(ScreenPixelsPerInch());
    // Clearing the effect flags means no slot offers underline, strike-out or colour until a
    // derived window enables it.
    fontEffects.fill(false);
}

void TFontWin::SetupWindow() {
    TFileMsgWin::SetupWindow();
    // The table is rebuilt after the base setup, so the point heights use the density in effect at
    // that time.
    DefaultFonts();
}

void TFontWin::Destroy() {
    // The print-scaling copy is dropped before the base teardown.
    spareFonts.reset();
    TFileMsgWin::Destroy();
}

TLogFont ToDeviceLogFont(const LogFont& lf) {
    TLogFont t;
    t.height = lf.height;
    t.width = lf.width;
    t.escapement = lf.escapement;
    t.orientation = lf.orientation;
    t.weight = lf.weight;
    // The stored bytes become flags: any nonzero value counts as set.
    t.italic = lf.italic != 0;
    t.underline = lf.underline != 0;
    t.strikeOut = lf.strikeOut != 0;
    t.charSet = lf.charSet;
    t.outPrecision = lf.outPrecision;
    t.clipPrecision = lf.clipPrecision;
    t.quality = lf.quality;
    t.pitchAndFamily = lf.pitchAndFamily;
    t.faceName = lf.Face();
    return t;
}

LogFont FromDeviceLogFont(const TLogFont& t) {
    LogFont lf;
    lf.height = t.height;
    lf.width = t.width;
    lf.escapement = t.escapement;
    lf.orientation = t.orientation;
    lf.weight = t.weight;
    lf.italic = t.italic;
    lf.underline = t.underline;
    lf.strikeOut = t.strikeOut;
    lf.charSet = t.charSet;
    lf.outPrecision = t.outPrecision;
    lf.clipPrecision = t.clipPrecision;
    lf.quality = t.quality;
    lf.pitchAndFamily = t.pitchAndFamily;
    lf.SetFace(t.faceName);
    return lf;
}

TFont TFontWin::SlotFont(int slot) const {
    // An out-of-range slot falls back to slot 0 instead of failing.
    if (slot < 0 || slot >= kFontSlotCount) slot = 0;
    return TFont(ToDeviceLogFont(fonts.fonts[slot]));
}

bool TFontWin::ChooseFont(int slot) {
    if (slot < 0 || slot >= kFontSlotCount) return false;
    const LogFont& lf = fonts.fonts[slot];
    TFontChoice choice;
    choice.face = lf.Face();
    const int ppi = ScreenPixelsPerInch();
    // A stored height goes to the dialog as its magnitude, so -16 becomes 16; a zero height is
    // derived from the slot's point size instead.
    choice.height = lf.height != 0 ? (lf.height < 0 ? -lf.height : lf.height)
                                   : -FontHeightForPoints(fonts.points[slot], ppi);
    choice.weight = lf.weight;
    choice.italic = lf.italic != 0;
    choice.underline = lf.underline != 0;
    choice.strikeOut = lf.strikeOut != 0;
    choice.color = TColor(fonts.colours[slot]);
    std::string caption = res::LoadString(fontCaptionIds[slot]);
    // The caption is cut to 40 characters.
    if (caption.size() > 40) caption.resize(40);

    // The flag is set only while the dialog runs, so other code can tell a dialog is open.
    fontDialogOpen = true;
    const bool ok = RunFontDialog(DialogOwner(*this), choice, caption);
    fontDialogOpen = false;
    if (!ok) return false;

    LogFont chosen = lf;
    chosen.SetFace(choice.face);
    // The character set is the chosen face's: another face in the Symbol slot draws its own
    // letters, the Symbol face in any slot its symbols.
    chosen.charSet = UpperAscii(choice.face) == "SYMBOL" ? kLfSymbolCharset : kLfAnsiCharset;
    // The height is clamped to 1..32767 and stored negative, so 16 becomes -16 and 0 becomes -1.
    const int height = std::clamp(choice.height, 1, 32767);
    chosen.height = -height;
    chosen.weight = std::clamp(choice.weight, 0, 1000);
    chosen.italic = choice.italic ? 1 : 0;
    // Effects and colour are offered only for slots that allow them; others keep theirs.
    if (fontEffects[slot]) {
        chosen.underline = choice.underline ? 1 : 0;
        chosen.strikeOut = choice.strikeOut ? 1 : 0;
        // Only the low 24 bits of the colour are kept; the top byte is dropped.
        fonts.colours[slot] = choice.color.value & 0x00FFFFFFu;
    }
    fonts.fonts[slot] = chosen;
    // The point size comes from the pixel height: 16 pixels at 96 ppi gives MulDiv(16, 72, 96) =
    // 12, then it is clamped.
    fonts.points[slot] = ClampPointSize(MulDiv(height, 72, ppi));
    if (markModifiedOnFontChange) SetModified(true);
    FontChanged(slot);
    return true;
}

void TFontWin::CmDefaultFont() { ChooseFont(1); }

bool TFontWin::CheckPassword(int mask) { return AskDocumentPassword(*this, mask); }
void TFontWin::CmProtect() { RunProtectionCommand(*this); }
void TFontWin::CmAuthor() { ShowAuthorBox(*this); }
void TFontWin::CeAuthorBox(TCommandEnabler& ce) { ce.Enable(protection.ShowsAuthor()); }
void TFontWin::CmPrintSpecs() { RunPrintSpecsCommand(*this); }
void TFontWin::CmNumberFormat() { RunNumberFormatCommand(*this); }

// For example, kCmFontSlot2 + 3 maps to slot 5; ChooseFont rejects any result outside the slot
// range.
void TFontWin::CmFontSlot(int id) { ChooseFont(id == kCmFontSlot0 ? 0 : id - kCmFontSlot2 + 2); }

}  // namespace marlith

namespace marlith {

// The window is unused; each wrapper defers to the platform overload.
bool ClipboardHasText(TWindow&) { return ClipboardHasText(); }

void PutClipboardText(TWindow&, std::string_view text) { PutClipboardText(text); }

int GetClipboardText(TWindow&, std::string& out) {
    // Clearing first means every return leaves either the whole text or an empty string.
    out.clear();
    // Only text is taken; without text on the clipboard the caller gets an empty one.
    if (!ClipboardHasText()) return 0;
    try {
        std::string text;
        if (!GetClipboardText(text)) return 0;
        out = std::move(text);
    } catch (const std::bad_alloc&) {
        out.clear();
        return 3;
    }
    return 0;
}

}  // namespace marlith
