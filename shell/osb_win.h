#pragma once
// TOsbWin: the base of every plot window. It adds what all plot windows share apart from graphs:
// the companion windows (help, text, notebook, colour), the per-kind settings file and the header
// block of every plot document, the picture-size command and the copy of the picture to the
// clipboard, the ten default item colours, the element colours picked through the colour window,
// the palette-index rules used while printing, the number display and the mouse mode.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/plot_base.h"
#include "shell/core/settings_block.h"
#include "shell/pre_win.h"

namespace marlith {

enum : int {
    kCmNotebook = 75,
    kCmNewDocument = 78,
    kCmPictureSize = 90,
    kCmElementColourFirst = 200,
    kCmElementColourLast = 214,
    kCmPrint = 303,
    kCmCopyBitmap = 310,
};

// File-kind number of the window classes that set none of their own.
constexpr std::int32_t kFileKindDefault = 800;

class TOsbWin;

// Makers and services of the companion windows, registered by the modules that define those
// windows (text and help windows, notebook, colour window). A plot window without them simply
// has no such companion.
struct TCompanionServices {
    // Each returns a new hidden window owned by the plot window, or null.
    TWindow* (*makeHelpWindow)(TOsbWin& owner) = nullptr;
    TWindow* (*makeTextWindow)(TOsbWin& owner) = nullptr;
    TWindow* (*makeNotebook)(TOsbWin& owner) = nullptr;
    TWindow* (*makeColourWindow)(TOsbWin& owner) = nullptr;
    // Whether the notebook's text was changed since it was last saved or read.
    bool (*notebookChanged)(TWindow& notebook) = nullptr;
    // The colour window on `target` (a palette index the window edits), with its title string id,
    // change code and title text.
    void (*showColourWindow)(TWindow& colourWindow, int titleId, std::int16_t* target, int changeCode,
                             const std::string& titleText) = nullptr;
    // The notebook gets the document's name as its title.
    void (*retitleNotebook)(TWindow& notebook, const std::string& documentName) = nullptr;
};
TCompanionServices& CompanionServices();

class TOsbWin : public TPreWin {
public:
    TOsbWin(TWindow* parent, const std::string& title);
    ~TOsbWin() override;

    // ---- virtual operations, in slot order ----
    virtual void ClearDocument();
    virtual void Print();
    virtual void UpdateExtraMenuChecks();
    bool CanClose() override;
    virtual void RecomputeLayout();
    virtual void RecomputeDrawingArea();
    virtual bool PrintPlot(TDC* printerDC);
    virtual bool DrawPlotToBitmap(TDC* memoryDC);
    virtual void LoadForPrint(const std::string& fileName);
    virtual long double PrintWidthInches();
    virtual void NewDocument();
    virtual void SetMouseMode(std::int16_t mode);
    virtual void PickElementColour(int element);
    virtual void DrawBorder(TDC& dc);
    virtual void PackSettings();
    virtual void UnpackSettings();

    void SetupWindow() override;
    void Destroy() override;
    void HideAsClosed() override;
    int LoadFile() override;
    bool SaveDocument() override;
    void UpdateMenuChecks(bool redrawMenuBar) override;

    // ---- operations for the plot windows ----
    std::int16_t DefaultItemColour(int n) const { return marlith::DefaultItemColour(defaultItemColours, n); }
    std::int16_t EffectiveColourIndex(int index) const;
    TColor DrawColour(int index, bool contrast) const;
    TColor ContrastColour(int index) const;
    // The value in fixed point with the window's decimals and field width (decimals + 2 when
    // compact).
    std::string FormatValue(long double value, bool compact = false) const;
    void PlaceWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool maximised);

    // ---- settings file and document header block ----
    std::int32_t OwnFileKind() const { return fileKind > 0 ? fileKind : kFileKindDefault; }
    // The settings block for the window's present state.
    SettingsBlock CurrentSettingsBlock(std::int32_t kind) const;
    // Applies a block that was read and checked.
    void ApplySettingsBlock(const SettingsBlock& block);
    // Writes the 1102-byte block to the open document; a kind below 1 means the window's own.
    bool WriteKindHeader(std::int32_t kind);
    // Reads and applies the block of the open document: its version, or 0 (another kind's file,
    // or damaged: nothing changes and the file is closed). A newer program's file is not applied
    // either; its version is returned and the file closed.
    std::int32_t ReadKindHeader();
    bool WriteKindSettings();
    bool ReadKindSettings();
    std::string SettingsFilePath() const;
    bool BeginDocumentWrite(const std::string& fileName, std::int32_t kind);
    std::int32_t BeginDocumentRead();
    SettingsReadStatus LastReadStatus() const { return lastReadStatus_; }

    // ---- companions ----
    TWindow* HelpWindow() const { return helpWindow_; }
    TWindow* TextWindow() const { return textWindow_; }
    TWindow* Notebook() const { return notebook_; }
    TWindow* ColourWindow() const { return colourWindow_; }
    void ShowColourWindow(int titleId, std::int16_t* target, int changeCode, const std::string& titleText);

    // ---- commands ----
    void CmNewDocument();
    void CmNotebook();
    void CeNotebook(TCommandEnabler& ce);
    void CmPictureSize();
    void CmElementColour(int id);
    void CmPrint();
    void CmCopyBitmap();

    // ---- fields ----
    std::int32_t fileKind = 0;
    std::int32_t printCount = 1;
    ItemColourTable defaultItemColours = DefaultItemColourTable();
    std::int16_t extraLineWidth = 0;
    std::int16_t mouseMode = 0;
    std::int32_t animationDelay = 0;
    bool printing = false;
    long double deviceScale = 1.0L;
    std::int32_t verticalResolution = 72;
    bool loadSettings = true;
    bool saveSettings = true;
    bool settingsRead = false;
    bool multiPrint = false;
    bool coloursMarkModified = true;
    bool drawInBlack = false;
    bool busy = false;
    bool hasNotebook = false;
    std::vector<std::string> multiPrintNames;
    SettingsArrays settingsArrays;
    std::int32_t intArrayBytes = SettingsArrays::kIntArrayBytes;
    std::int32_t realArrayBytes = SettingsArrays::kRealArrayBytes;
    std::int32_t byteArrayBytes = SettingsArrays::kByteArrayBytes;
    std::string texPrefix = "\\";
    std::string listSeparator = ",";
    std::array<std::int32_t, 4> pageMetrics{};
    long double printScale = 1.0L;
    std::int32_t readLayout = kSettingsLayout;

    DECLARE_RESPONSE_TABLE(TOsbWin);

private:
    void DestroyCompanions();
    TWindow* helpWindow_ = nullptr;
    TWindow* textWindow_ = nullptr;
    TWindow* notebook_ = nullptr;
    TWindow* colourWindow_ = nullptr;
    SettingsReadStatus lastReadStatus_ = SettingsReadStatus::Ok;
};

}  // namespace marlith
