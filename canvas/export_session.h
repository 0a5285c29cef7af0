#pragma once
// The window side of the graph exports: the export state a graph window keeps, the set-ups with
// their save dialogs, prompts and option dialogs, the frame files of each format, the export
// commands' frame (flags, index or LaTeX wrapper, messages), the BMP export of the display
// bitmap and the enhanced-metafile recording.
//
// The graph window (TOsbWing and above) owns an ExportSession and implements ExportHost, through
// which the session asks the window what only the window knows (its view, prompts and messages,
// the parameters to animate) and through which the plot windows run their frame loops and draw
// each frame. A frame loop calls session.WriteFrame(kind, i) for i = 0, 1, ... and stops at the
// first false; the drawing of a vector frame reaches the running export's drawing surface
// through session.Surface() (the window makes it its current surface).

#include <functional>
#include <memory>
#include <string>

#include "canvas/core/drawing_surface.h"
#include "canvas/core/export_pipeline.h"
#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_writer.h"
#include "base/types.h"

namespace marlith {

class TDC;
class TMemoryBitmap;
class TMetafile;
class TWindow;

// What the session needs from its window. The graph window (TOsbWing) implements it; the names
// of the prompts, messages and look-ups carry "Export" so that they never hide the shell's
// program-wide helpers (ShowError, InputInt, ...) in the window classes.
class ExportHost {
public:
    virtual ~ExportHost() = default;
    // Owner of the dialogs and message boxes.
    virtual TWindow* ExportWindow() = 0;
    // 0 nothing to animate, 1 parameters selected, 2 the view turns from frame to frame.
    virtual int SelectAnimationParameters(const std::string& text) { return 0; }
    // "sobreescribir este archivo?": true to overwrite.
    virtual bool AskOverwrite(const std::string& path) = 0;
    // The one-value prompts (caption string 5, prompt string `promptId`): true with the value on
    // OK. AskExportInt is true only for a value within lo..hi; AskExportText takes at most
    // maxChars characters.
    virtual bool AskExportInt(int promptId, int& value, int lo, int hi) = 0;
    virtual bool AskExportText(int promptId, std::string& text, int maxChars) = 0;
    // Message 400 + code.
    virtual void ReportExportError(int code) = 0;
    // A message box with an OK button.
    virtual void ShowExportMessage(const std::string& text, const std::string& caption) = 0;
    // The status text of `kind` (string 600 + kind) in the title, and the title put back.
    virtual void ShowExportStatus(int kind) {}
    virtual void RestoreExportTitle() {}

    // The window's view and drawing area now, its number of decimals, the screen resolution, the
    // document's file name (without directory), today's date in long form, the palette, and the
    // font slots with the extent of a text in a slot's font.
    virtual ExportView CurrentExportView() = 0;
    virtual int ExportDecimals() { return 5; }
    virtual int ExportDpi() { return 96; }
    virtual std::string ExportDocumentName() { return {}; }
    virtual std::string ExportLongDate();
    virtual const Palette& ExportPalette() = 0;
    // The palette index of the window's background, against which the contrast rule turns the
    // colours of the styles (-1: none).
    virtual int ExportBackgroundIndex() { return -1; }
    virtual ExportFont ExportFontOfSlot(int slot) { return ExportFont{}; }
    virtual TSize ExportTextExtent(const std::string& text, int slot) { return {7 * int(text.size()), 13}; }
    // The extent of a text in a label's own font.
    virtual TSize ExportFontExtent(const std::string& text, const LogFont& font) {
        return {7 * int(text.size()), 13};
    }

    // Frame loops of the plot windows: write frames 0..n-1 with session.WriteFrame, stop at the
    // first false (or when S is pressed) and say whether all were written. The base writes
    // nothing and reports success.
    virtual bool ExportFrames(ExportKind kind) { return true; }
    // Hook before a PiCTeX export.
    virtual void BeforePictexExport() {}
    // Draws one vector frame into the session's writer (border, scene, overlays).
    virtual void DrawVectorFrame(ExportKind kind, int frame) {}
    // Brings the display bitmap up to date for the current frame and hands it over (BMP).
    virtual void DrawBmpFrame() {}
    virtual const TMemoryBitmap* DisplayBitmap() { return nullptr; }
    // Metafile exports: whether they are offered, and the drawing of the plot into a metafile.
    virtual bool CanExportMetafile() { return false; }
    virtual void DrawToMetafile(TDC& dc) {}
    // What a metafile recording draws: the plot (DrawToMetafile) and whatever the window adds
    // around it (fonts for the recording, the border).
    virtual void RecordMetafile(TDC& dc) { DrawToMetafile(dc); }
    virtual std::string ProgramVersionText() { return "Marlith"; }
    virtual std::string MetafileDocumentPath() { return {}; }
};

// Per-format state kept between exports.
struct ExportFormatState {
    std::string baseName;  // without extension; "sinnombre" at first
    int frameCount = 1;
    std::string parameterText;
};

class ExportSession {
public:
    explicit ExportSession(ExportHost& host);
    ~ExportSession();

    // --- state ---
    ExportFormatState& State(ExportKind kind);
    int animationCapability = 0;  // 0 one frame; 1 frame count and parameters; other: count only
    int animationKind = 0;
    int frameDigits = 1;
    bool overwriteConfirmed = false;
    int pictexStyle = kTexStandaloneStyle;
    Real pictexWidthCm = 8;
    Real referenceHalfWidth = 5;
    std::string creatorText = "Osbrell";   // EPS %%Creator; the plot windows set theirs
    std::string svgTitleText = "Osbrell";  // SVG <title>; the plot windows set theirs
    int svgWidth = 0, svgHeight = 0;       // chosen in the SVG dialog
    Real multiFrameScale = 1;

    // --- the commands ---
    // The export command of a vector format or BMP: set-up, frames, index or wrapper, message.
    void RunCommand(ExportKind kind);
    // Command 311: the graph onto the clipboard as an enhanced metafile.
    void CopyMetafileToClipboard();

    // --- pieces the commands are made of ---
    // The set-up of a format (BmpSetup, EpsSetup, SvgSetup, PictexSetup, EmfSetup): file name,
    // options, frames; false ends the export with no message.
    bool Setup(ExportKind kind);
    // The index file base + "ANIM.txt" of a series (EPS, SVG, BMP, EMF) and the LaTeX wrapper
    // base + "ANIM.tex" of a PiCTeX series. False when the file could not be saved (its old
    // version stays): the frames are saved, but the export is not, and says so.
    bool WriteAnimationIndex(const std::string& base, int frames);
    bool WriteAnimateInline(const std::string& base, int frames);
    // Writes frame `frame` of the running export. False when the overwrite was refused or the
    // file could not be written.
    bool WriteFrame(ExportKind kind, int frame);
    // The recording of the plot as an enhanced metafile, into a file or (empty name) onto the
    // clipboard.
    bool RenderMetafile(const std::string& fileName, TMetafile* out = nullptr);
    void SetFrameNumberWidth(int frames) { frameDigits = FrameNumberWidth(frames); }
    // The writer of the running vector export (null otherwise) and the drawing surface that
    // writes through it.
    ExportWriter* Writer() { return writer_.get(); }
    DrawingSurface* Surface() { return surface_.get(); }
    // Set by the plot windows before each frame of a series: reference half-width / view
    // half-width.
    void SetMultiFrameScale(Real factor);

    static constexpr int kTexStandaloneStyle = 0;

private:
    bool AskSaveName(ExportKind kind);
    bool AskFramesAndParameters(ExportKind kind);
    bool ConfirmOverwrite(const std::string& path);
    void MakeWriter(ExportKind kind);
    void ShowSavedMessage(ExportKind kind);

    // The export surfaces measure texts through the window.
    class HostMeasure : public TextMeasure {
    public:
        explicit HostMeasure(ExportHost& host) : host_(host) {}
        TSize SlotExtent(std::string_view text, int slot) override;
        TSize FontExtent(std::string_view text, const LogFont& font) override;
        ExportFont SlotFont(int slot) override { return host_.ExportFontOfSlot(slot); }

    private:
        ExportHost& host_;
    };

    ExportHost& host_;
    HostMeasure measure_{host_};
    ExportFormatState states_[5];
    int pictexBox_ = 1;
    std::unique_ptr<ExportWriter> writer_;
    std::unique_ptr<DrawingSurface> surface_;
};

}  // namespace marlith
