#pragma once
// TOsbWin: the base of every plot window. It adds what all plot windows share apart from graphs:
// the companion windows (help, text, notebook, colour), the per-kind settings file and the header
// block of every plot document, the picture-size command and the copy of the picture to the
// clipboard, the ten default item colours, the element colours picked through the colour window,
// the palette-index rules used while printing, the number display and the mouse mode.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/plot_base.h"
#include "shell/core/settings_block.h"
#include "shell/pre_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

// File-kind number of the window classes that set none of their own.
constexpr std::int32_t kFileKindDefault = 800;

class TOsbWin;
class ByteReader;
class ByteWriter;

// What the colour window edits: a palette index held by some part of a plot window (an element
// colour, the colour of an item, of a shading, of a text). The holder says where the index is at
// the moment of each read or write; null means it is gone (the item was deleted, its window
// closed), and then the colour window writes nothing.
struct TColourTarget {
    std::function<std::int16_t*()> locate;

    // A field that lives as long as `holder` does.
    static TColourTarget Field(std::int16_t* field, std::weak_ptr<const void> holder);
    std::int16_t* Get() const { return locate ? locate() : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
};

// Makers and services of the companion windows, registered by the module that can see those
// windows (text and help windows, notebook, colour window): see shell/companions.h. A plot window
// without them simply has no such companion.
struct TCompanionServices {
    // Each returns a new hidden window owned by the plot window, or null.
    TWindow* (*makeHelpWindow)(TOsbWin& owner) = nullptr;
    TWindow* (*makeTextWindow)(TOsbWin& owner) = nullptr;
    TWindow* (*makeNotebook)(TOsbWin& owner) = nullptr;
    TWindow* (*makeColourWindow)(TOsbWin& owner) = nullptr;
    // Whether the notebook's text was changed since it was last saved or read.
    bool (*notebookChanged)(TWindow& notebook) = nullptr;
    // The colour window on `target`, with its title string id, change code and title text.
    void (*showColourWindow)(TWindow& colourWindow, int titleId, const TColourTarget& target, int changeCode,
                             const std::string& titleText) = nullptr;
    // The notebook gets the document's name as its title.
    void (*retitleNotebook)(TWindow& notebook, const std::string& documentName) = nullptr;
    // Shows a companion and counts it as open.
    void (*showCompanion)(TWindow& companion) = nullptr;
    // Hides a companion with its plot window (or when what it shows goes away) and counts it as
    // closed; the notebook does not mark the document modified this way.
    void (*hideCompanion)(TWindow& companion) = nullptr;
    // Whether a companion is on the screen and not closed.
    bool (*companionOpen)(TWindow& companion) = nullptr;
    // Help page `page` at `topic` in the help window; 0 or the message code shown.
    int (*showHelpPage)(TWindow& helpWindow, TWindow* messageOwner, const std::string& page,
                        const std::string& topic) = nullptr;
    // The notebook's section of the plot document.
    bool (*writeNotebook)(TWindow& notebook, ByteWriter& w) = nullptr;
    bool (*readNotebook)(TWindow& notebook, ByteReader& r) = nullptr;
};
TCompanionServices& CompanionServices();

// The frame around a picture: the edges of the area (right and bottom exclusive) in black,
// `width` pixels wide, with the DC's pen back afterwards.
void DrawPictureFrame(TDC& dc, const TRect& area, int width);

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
    // Loads one document of a multi-file print into the hidden window: 0, or the reader's error
    // code (the window is then left as the reader left it).
    virtual int LoadForPrint(const std::string& fileName);
    virtual long double PrintWidthInches();
    virtual void NewDocument();
    virtual void SetMouseMode(std::int16_t mode);
    virtual void PickElementColour(int element);
    // The frame around the picture when the print specifications ask for it.
    virtual void DrawBorder(TDC& dc);
    virtual void PackSettings();
    virtual void UnpackSettings();

    void SetupWindow() override;
    void Destroy() override;
    void HideAsClosed() override;
    int LoadFile() override;
    bool SaveDocument() override;
    void UpdateMenuChecks(bool redrawMenuBar) override;
    // The page in the window's help window.
    void ShowHelp(const std::string& page, const std::string& topic) override;

    // ---- operations for the plot windows ----
    std::int16_t DefaultItemColour(int n) const { return marlith::DefaultItemColour(defaultItemColours, n); }
    std::int16_t EffectiveColourIndex(int index) const;
    TColor DrawColour(int index, bool contrast) const;
    TColor ContrastColour(int index) const;
    // The value in fixed point with the window's decimals and field width (decimals + 2 when
    // compact).
    std::string FormatValue(long double value, bool compact = false) const;
    void PlaceWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool maximised);
    // A document read: the window at the placement the document gave it (a new window's where no
    // window can take that one), shown.
    void ShowAtDocumentPlacement();
    // Line width of the frame around the picture: one pixel and the extra line width, scaled
    // while a metafile is recorded.
    int BorderWidth() const;

    // ---- printing (osb_print.cpp) ----
    // Takes the printer's (or metafile's) resolution: vertical resolution, output width and the
    // device scale against the screen.
    void MeasurePrinterDC(TDC& dc);
    // On: keeps a copy of the ten fonts and sizes them for `pixelsPerInch`; off: puts the copy
    // back. Every call with the flag on is followed by one with the flag off.
    void ScaleFontsForDC(bool on, int pixelsPerInch);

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
    // Each companion is made the first time it is asked for (from the window's set-up until its
    // end): a window whose help, text or colour window is never opened never pays for it.
    TWindow* HelpWindow() const;
    TWindow* TextWindow() const;
    TWindow* Notebook() const;
    TWindow* ColourWindow() const;
    // Whether the notebook was made: one that was not is empty and unchanged.
    bool NotebookMade() const { return notebook_ != nullptr; }
    // Shows the colour window on `target` (title string id, or the title text when the id is
    // negative; the change code goes back to ColourChosen).
    void ShowColourWindow(int titleId, const TColourTarget& target, int changeCode, const std::string& titleText);
    // The same on a field that lives as long as this window.
    void ShowColourWindow(int titleId, std::int16_t* field, int changeCode, const std::string& titleText);
    bool ColourWindowOpen() const;
    // Brings the open colour window in front of the program's windows as the active one, usable
    // while a dialog waits: what the user's "color" button or colour command does after showing
    // it. Showing it on another target (a dialog following its selection) leaves it where it is.
    void BringColourWindowToFront();
    // Hides the colour window and its RGB dialog; called when what it shows goes away.
    void RefreshColourWindow();
    // A target on a field of this window: valid while the window lives.
    TColourTarget OwnColourTarget(std::int16_t* field) const;
    // Expires when the window is deleted.
    std::weak_ptr<const void> LifeToken() const { return lifeToken_; }
    // The notebook's section of the open document (see the document-file operations).
    bool WriteNotebook();
    bool ReadNotebook();

    // ---- commands ----
    void CmNewDocument();
    void CmNotebook();
    void CeNotebook(TCommandEnabler& ce);
    void CmPictureSize();
    void CmElementColour(int id);
    void CmPrint();
    void CmMultiPrint();
    void CmSelectPrinter();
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
    std::int32_t outputWidth = 0;
    // Where printing goes instead of the default printer (a PDF file); empty: the printer.
    std::string printOutputFile;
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
    using CompanionMaker = TWindow* (*)(TOsbWin&);
    TWindow* Companion(TWindow*& slot, CompanionMaker make) const;
    // Made on demand, hence mutable: asking for a companion does not change the plot window.
    mutable TWindow* helpWindow_ = nullptr;
    mutable TWindow* textWindow_ = nullptr;
    mutable TWindow* notebook_ = nullptr;
    mutable TWindow* colourWindow_ = nullptr;
    // Companions are made only between the set-up and the end of the window, by the makers
    // registered at the set-up (the notebook's only when the window had one then).
    bool companionsAllowed_ = false;
    CompanionMaker makeHelp_ = nullptr, makeText_ = nullptr, makeNotebook_ = nullptr, makeColour_ = nullptr;
    SettingsReadStatus lastReadStatus_ = SettingsReadStatus::Ok;
    // Whether the placement of the last block applied was one a window cannot be given (too small,
    // off the screen, larger than it): the window keeps a clamped copy, and a document that
    // brought it opens at a fresh placement instead.
    bool appliedPlacementUnusable_ = false;
    // The window was placed and shown for the document being read.
    bool placedForDocument_ = false;
    // Expires with the window; colour targets on its fields check it.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace marlith
