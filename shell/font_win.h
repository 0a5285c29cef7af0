#pragma once
// TFontWin: the document window with ten font slots. Each slot is a logical font with a point
// size and a colour that the user changes through the font dialog; derived windows give the slots
// their roles, their dialog captions and whether colour and effects are offered. The three
// plain-text clipboard helpers used by the text windows and tables live here too.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/gdi_objects.h"
#include "base/log_font.h"
#include "shell/file_msg_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

constexpr int kFontCaptionString = 63;  // "ventana de texto"

class TFontWin : public TFileMsgWin {
public:
    TFontWin(TWindow* parent, const std::string& title, TWindow* client = nullptr);
    ~TFontWin() override;

    // ---- virtual operations, in slot order ----
    // A slot changed through the font dialog or by another part of the program. Base: nothing.
    virtual void FontChanged(int slot);
    // The font dialog for one slot; true when the user confirmed.
    virtual bool ChooseFont(int slot);
    // Command 61: the dialog for slot 1 (text windows use their current slot).
    virtual void CmDefaultFont();

    void SetupWindow() override;
    void Destroy() override;

    // The device font of a slot (faces mapped to installed families by the device layer).
    TFont SlotFont(int slot) const;
    // Logical pixels per inch of the screen, for point sizes.
    int ScreenPixelsPerInch() const;
    // Loads the ten default slots (black, no effects).
    void DefaultFonts();

    // ---- fields ----
    FontTable fonts;  // records, point sizes and colours of the ten slots
    std::array<std::int32_t, kFontSlotCount> fontCaptionIds{};
    std::int32_t textWindowFontSlot = 4;
    std::int32_t tableFontSlot = 6;
    std::array<bool, kFontSlotCount> fontEffects{};
    bool markModifiedOnFontChange = true;
    bool fontDialogOpen = false;
    // A copy of the font table kept while the fonts are scaled for printing; null otherwise.
    std::unique_ptr<FontTable> spareFonts;

    void CmFontSlot(int id);

    // The document commands whose dialogs belong to this layer's neighbours: protection (76),
    // author box (77), print specifications (304) and number format (105), and the password
    // question that guards saving, the inventory and the notebook.
    bool CheckPassword(int mask) override;
    void CmProtect();
    void CmAuthor();
    void CeAuthorBox(TCommandEnabler& ce);
    void CmPrintSpecs();
    void CmNumberFormat();

    DECLARE_RESPONSE_TABLE(TFontWin);
};

// Conversions between the stored font record and the device layer's logical font.
TLogFont ToDeviceLogFont(const LogFont& lf);
LogFont FromDeviceLogFont(const TLogFont& lf);

// Clipboard helpers for plain text (Windows-1252 byte strings).
bool ClipboardHasText(TWindow& window);
// Replaces the clipboard's contents with the text (an empty text leaves an empty text there).
void PutClipboardText(TWindow& window, std::string_view text);
// The clipboard's text in `out` and 0; an empty text when the clipboard holds none; 3 when no
// memory could be had for it.
int GetClipboardText(TWindow& window, std::string& out);

}  // namespace marlith
