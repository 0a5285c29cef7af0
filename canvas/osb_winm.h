#pragma once
// TOsbWinm: the layer that carries a graph window's pictures (enhanced metafiles pasted onto the
// graph) and the copy and export of the graph as an enhanced metafile.
//
// Pictures: each one is a metafile played into a world rectangle in the overlay pass
// (DrawPictures, called by the plot windows after the labels), anchored to nothing or to an item
// (its rectangle is then kept relative to the item's anchor point), pasted or edited by a click
// in picture mode (PasteOrEditPicture), dragged (MovePicture), and read and written in plot
// files (ReadPictures, WritePictures on the window's open document).
//
// Dragging goes through the label layer's rubber band (DragRectangle): MovePicture takes the
// mouse capture and returns; the outline follows the mouse, the drag ends with the left-button
// release wherever it happens and is abandoned on Esc, on the loss of the capture or of the
// focus.
//
// Metafile copy (command 311) and export (command 370) go through the export session: the plot
// windows override DrawToMetafile (the whole plot), ExportEmfFrames (the frame loop, calling
// WriteEmfFrame for frame 0, 1, ...) and CanExportMetafile.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/core/picture_records.h"
#include "canvas/osb_wint.h"
#include "platform/gdi/metafile.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TDialog;

// Results of the picture dialog besides IDOK and IDCANCEL.
enum : int {
    kPictureDelete = 52,
    kPictureCopy = 95,
    kPictureCut = 96,
};

// One picture of a window: the record (its metafile bytes are kept in `metafile` instead) and
// the picture itself, ready to play.
struct TPicture {
    PictureRecord record;
    TMetafile metafile;
};

class TOsbWinm : public TOsbWint {
public:
    TOsbWinm(TWindow* parent, const std::string& title);
    ~TOsbWinm() override;

    // ---- virtual operations of this layer, in this order (the first and the last are those
    // of the export session's host) ----
    // Draws the whole plot into the metafile drawing context (background, scene and overlays,
    // pictures included). Base: nothing.
    void DrawToMetafile(TDC& dc) override {}
    // The frame loop of the metafile export: WriteEmfFrame for frame 0, 1, ... until the first
    // false; whether all frames were written. Base: true.
    virtual bool ExportEmfFrames() { return true; }
    // Whether the metafile commands are offered. Base: false.
    bool CanExportMetafile() override { return false; }

    // ---- overrides ----
    // The metafile frames run with the metafile flag set; other formats as the layers below.
    bool ExportFrames(ExportKind kind) override;
    // The fonts set up for the recording, the plot (DrawToMetafile) and the border.
    void RecordMetafile(TDC& dc) override;
    std::string ProgramVersionText() override { return programVersionText; }
    void Destroy() override;
    void UpdateMenuChecks(bool redrawMenuBar) override;

    // ---- pictures ----
    // A click in picture mode: edits the picture under the point, or pastes the clipboard's
    // metafile there.
    void PasteOrEditPicture(TPoint p);
    // Plays every picture on the device context `pass` was opened on.
    void DrawPictures(TSurfacePass& pass);
    // Starts dragging the picture under the point; false when there is none.
    bool MovePicture(TPoint p);
    // Index of the first picture whose pixel rectangle holds the point, with the point's offset
    // from the rectangle's top-left and the rectangle's size; -1 when none.
    int PictureAt(TPoint p, TPoint& offset, TSize& size);
    void PictureToAbsolute(PictureRecord& p);
    void PictureToRelative(PictureRecord& p);
    // Removes the first picture whose id is not below `id`.
    void DeletePicture(std::int32_t id);
    void FreePictures() { pictures.clear(); }
    // The clipboard's metafile: 0, 5 when there is none, 6 when what is there is not a sound
    // metafile.
    int GetClipboardMetafile(TMetafile& out);
    // The picture list on the open document: false when the writer refuses the list.
    bool WritePictures();
    // Reads the picture list of the open document. A damaged list (counts or sizes beyond the
    // bytes left, a picture that is no sound metafile) fails the reader and keeps the old list.
    bool ReadPictures();
    // Appends a picture (a paste); returns its index.
    int AddPicture(const TMetafile& metafile, const ViewBox2D& rect);

    // ---- metafile copy and export ----
    // Records the plot into the named file, or onto the clipboard with an empty name.
    bool RenderMetafile(const std::string& fileName);
    bool EmfSetup();
    bool WriteEmfFrame(int frame);
    void CmCopyEmf();
    void CmExportEmf();
    void CeMetafile(TCommandEnabler& ce) { ce.Enable(CanExportMetafile()); }
    // The session that keeps the metafile export's base name, frame count and parameter text.
    ExportSession& MetafileSession() { return exportSession; }

    // ---- fields ----
    std::vector<TPicture> pictures;
    // "marlith2 v.55" and the like: the first text of every recorded metafile's description.
    std::string programVersionText = "Marlith";

    DECLARE_RESPONSE_TABLE(TOsbWinm);

private:
    // The point a picture anchored to `anchor` is relative to.
    Vec2 PictureAnchorPoint(std::int32_t anchor);
    // The anchors of the picture dialog: whether the window offers them, the list box filled
    // with the anchorable items (the current one selected), and the item of a list entry.
    bool PictureAnchorsOffered();
    void FillPictureAnchorList(TDialog& dlg, int listId, std::int32_t anchor);
    std::int32_t AnchorOfListEntry(int entry);
    TRect PictureRect(const TPicture& p);
    void EditPicture(int index);
    void PastePicture(TPoint p);
    // A dragged picture dropped with its top-left at `topLeft`.
    void DropPicture(std::int32_t id, TPoint topLeft);
    TPicture* FindPicture(std::int32_t id);


    friend class TMetaDlg;
};

}  // namespace marlith
