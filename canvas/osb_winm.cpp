/*
 * Keeps a window's pictures, each a playable metafile with a record whose rectangle is stored
 * relative to its anchor point, and sends the enhanced-metafile copy and export commands to the
 * window's export session. A click pastes the clipboard's metafile at the point or opens the
 * picture dialog on a hit picture. A drag goes through the inherited rubber band and lands in
 * DropPicture by picture id. Methods that read or move a rectangle first make it absolute with
 * PictureToAbsolute; those that keep the record turn it back with PictureToRelative. ExportFrames
 * raises metafileDrawing around the EMF frame loop so that label and picture drawing both know
 * they are recording.
 */
#include "canvas/osb_winm.h"

#include <algorithm>
#include <cmath>

#include "canvas/export_session.h"
#include "canvas/meta_dialog.h"
#include "canvas/core/label_geometry.h"
#include "platform/dialog.h"
#include "platform/gdi/clipboard.h"
#include "base/log_font.h"
#include "base/text_helpers.h"
#include "resources/core/command_ids.h"
#include "shell/messages.h"
#include "shell/core/messages.h"

namespace marlith {

namespace {

constexpr int kNoPictureOnClipboard = 5;  // "no hay gráficos en el portapapeles"
// Pixels beyond which a picture's corner is held: far outside any drawing area, far inside the
// range of the device's integers.
constexpr Real kPixelLimit = Real(1 << 24);

// Rounds a pixel coordinate but holds it at ±2^24 (16777216). The negated comparisons also send
// NaN to the low limit, because NaN fails `v > -kPixelLimit`.
int ClampedPixel(Real v) {
    if (!(v > -kPixelLimit)) return -(1 << 24);
    if (!(v < kPixelLimit)) return 1 << 24;
    return RoundToInt(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TOsbWinm, TOsbWint)
    EV_COMMAND(kCmCopyEmf, CmCopyEmf),
    EV_COMMAND_ENABLE(kCmCopyEmf, CeMetafile),
    EV_COMMAND(kCmExportEmf, CmExportEmf),
    EV_COMMAND_ENABLE(kCmExportEmf, CeMetafile),
END_RESPONSE_TABLE;

TOsbWinm::TOsbWinm(TWindow* parent, const std::string& title) : TOsbWint(parent, title) {}

TOsbWinm::~TOsbWinm() = default;

void TOsbWinm::Destroy() {
    // The pictures go first; the base then cancels any running drag and clears the label lists.
    FreePictures();
    TOsbWint::Destroy();
}

void TOsbWinm::UpdateMenuChecks(bool redrawMenuBar) { TOsbWint::UpdateMenuChecks(redrawMenuBar); }

bool TOsbWinm::ExportFrames(ExportKind kind) {
    // Only the EMF kind is handled here. The flag is set for the whole frame loop: DrawTextLabel
    // then sizes fonts from metafileScale, and DrawPictures paints opaque backdrops only when
    // drawingOption is set. The flag is lowered again whatever ExportEmfFrames returns.
    if (kind != ExportKind::Emf) return TOsbWint::ExportFrames(kind);
    metafileDrawing = true;
    const bool ok = ExportEmfFrames();
    metafileDrawing = false;
    return ok;
}

// The fonts are set up for 1.33 x 72 dots per inch while the plot and its border are recorded,
// as for a print at scale 1.
void TOsbWinm::RecordMetafile(TDC& dc) {
    // The font table is copied so the screen heights come back after recording. With dpi =
    // int(95.76) = 95, each slot's height is recomputed from its point size.
    const FontTable saved = fonts;
    const int dpi = int(1.33 * 72);
    for (std::size_t i = 0; i < std::size_t(kFontSlotCount); ++i)
        fonts.fonts[i].height = FontHeightForPoints(fonts.points[i], dpi);
    // Scale 1 is the factor DrawTextLabel multiplies 1.33 × 72 by while metafileDrawing is set.
    metafileScale = 1;
    DrawToMetafile(dc);
    DrawBorder(dc);
    fonts = saved;
}

// ---------------------------------------------------------------------------------------------
// Anchors

Vec2 TOsbWinm::PictureAnchorPoint(std::int32_t anchor) { return anchor >= 0 ? GetAnchorPoint(anchor) : Vec2(0, 0); }

bool TOsbWinm::PictureAnchorsOffered() { return anchorsAvailable != 0; }

void TOsbWinm::FillPictureAnchorList(TDialog& dlg, int listId, std::int32_t anchor) {
    // The anchor is clamped to -1 .. kAnchorTableSize before it becomes a LabelAnchor, so no
    // stored value beyond that range reaches FillAnchorList.
    FillAnchorList(dlg, listId, LabelAnchor(std::clamp<std::int32_t>(anchor, -1, kAnchorTableSize)));
}

std::int32_t TOsbWinm::AnchorOfListEntry(int entry) {
    // Entries outside 0 .. kAnchorTableSize-1 give -1, which PictureAnchorPoint turns into the
    // origin.
    return entry >= 0 && entry < kAnchorTableSize ? anchorIndexTable[std::size_t(entry)] : -1;
}

void TOsbWinm::PictureToAbsolute(PictureRecord& p) { marlith::PictureToAbsolute(p, PictureAnchorPoint(p.anchor)); }

void TOsbWinm::PictureToRelative(PictureRecord& p) { marlith::PictureToRelative(p, PictureAnchorPoint(p.anchor)); }

// ---------------------------------------------------------------------------------------------
// The list

TPicture* TOsbWinm::FindPicture(std::int32_t id) {
    // Linear search by id; returns nullptr when no picture has it.
    for (TPicture& p : pictures)
        if (p.record.id == id) return &p;
    return nullptr;
}

int TOsbWinm::AddPicture(const TMetafile& metafile, const ViewBox2D& rect) {
    TPicture p;
    p.metafile = metafile;
    // Ids continue from the last picture's id, so with ids 0, 1, 4 the new one gets 5; an empty
    // list starts at 0. A new picture is figure-anchored and transparent.
    p.record.id = pictures.empty() ? 0 : pictures.back().record.id + 1;
    p.record.anchor = kAnchorFigure;
    p.record.transparent = 1;
    p.record.rect = rect;
    pictures.push_back(std::move(p));
    return int(pictures.size()) - 1;
}

void TOsbWinm::DeletePicture(std::int32_t id) {
    // Only the first picture whose id is `id` or greater is erased. With the ascending ids that
    // AddPicture hands out, that is the picture with that id when it exists.
    const auto it = std::find_if(pictures.begin(), pictures.end(), [id](const TPicture& p) { return p.record.id >= id; });
    if (it != pictures.end()) pictures.erase(it);
}

int TOsbWinm::GetClipboardMetafile(TMetafile& out) {
    // Returns kNoPictureOnClipboard when no metafile is offered, and kInconsistentData when
    // reading fails or yields an empty metafile. `out` changes only on success, which returns 0.
    if (!ClipboardHasMetafile()) return kNoPictureOnClipboard;
    TMetafile m;
    if (!marlith::GetClipboardMetafile(m) || m.IsEmpty()) return kInconsistentData;
    out = std::move(m);
    return 0;
}

bool TOsbWinm::WritePictures() {
    ByteWriter* w = DocumentWriter();
    if (!w) return false;
    PictureList list;
    list.reserve(pictures.size());
    // Each record is copied and given its metafile's bytes, because TPicture keeps the bytes in
    // the playable metafile and not in the record.
    for (const TPicture& p : pictures) {
        list.push_back(p.record);
        list.back().metafile = p.metafile.Bytes();
    }
    return marlith::WritePictures(*w, list);
}

bool TOsbWinm::ReadPictures() {
    ByteReader* r = DocumentReader();
    if (!r) return false;
    PictureList list;
    if (!marlith::ReadPictures(*r, list)) return false;
    // Pictures are built in a separate vector and replace the list only after every record's bytes
    // form a metafile. On the first bad one, the reader is failed and the old list stays.
    std::vector<TPicture> read;
    read.reserve(list.size());
    for (PictureRecord& rec : list) {
        TPicture p;
        if (!TMetafile::FromBytes(std::move(rec.metafile), p.metafile)) {
            r->fail();
            return false;
        }
        // The bytes now live in p.metafile. The moved-from vector is cleared so the stored record
        // carries no bytes.
        rec.metafile.clear();
        p.record = std::move(rec);
        read.push_back(std::move(p));
    }
    pictures = std::move(read);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Hit test, paste and edit

TRect TOsbWinm::PictureRect(const TPicture& p) {
    // Works on a copy, so the stored record stays anchor-relative.
    PictureRecord r = p.record;
    PictureToAbsolute(r);
    return WorldRectToPixels(r.rect);
}

int TOsbWinm::PictureAt(TPoint p, TPoint& offset, TSize& size) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const TRect r = PictureRect(pictures[i]);
        const TPoint o(p.x - r.left, p.y - r.top);
        const TSize s(r.Width(), r.Height());
        // Hits are half-open and taken in list order. For a 100×50 rectangle at (10,20), x = 109
        // hits and x = 110 misses.
        if (o.x >= 0 && o.x < s.cx && o.y >= 0 && o.y < s.cy) {
            offset = o;
            size = s;
            return int(i);
        }
    }
    return -1;
}

void TOsbWinm::PasteOrEditPicture(TPoint p) {
    TPoint offset;
    TSize size;
    const int hit = PictureAt(p, offset, size);
    // A hit opens the dialog for that picture; an empty spot pastes there, with the click as
    // top-left.
    if (hit >= 0)
        EditPicture(hit);
    else
        PastePicture(p);
}

void TOsbWinm::PastePicture(TPoint p) {
    TMetafile m;
    if (const int code = GetClipboardMetafile(m); code != 0) {
        ShowError(this, code);
        return;
    }
    // The natural size on this screen, from the picture's frame in hundredths of a millimetre.
    const TReferenceDevice screen = TReferenceDevice::Screen();
    const TRect frame = m.Frame();
    // Screen millimetres are held at 1 or more so the divisions cannot be by zero. The 64-bit
    // products do not overflow for large frames.
    const long long mmX = std::max(1, screen.millimeters.cx), mmY = std::max(1, screen.millimeters.cy);
    // The frame is in hundredths of a millimetre. A 5080-wide frame on a 1920-pixel, 508 mm screen
    // gives 5080 × 1920 / (508 × 100) = 192 pixels.
    long long w = (static_cast<long long>(frame.right) - frame.left) * screen.pixels.cx / (mmX * 100);
    long long h = (static_cast<long long>(frame.bottom) - frame.top) * screen.pixels.cy / (mmY * 100);
    // A picture whose natural size rounds to no pixels is refused.
    if (w < 1 || h < 1) {
        ShowError(this, kInconsistentData);
        return;
    }
    // Fitted into the drawing area from the click point, keeping the proportions.
    const long long roomX = static_cast<long long>(originX) + areaWidth - p.x;
    if (roomX < w) {
        h = std::llround(static_cast<long double>(h) * roomX / w);
        w = roomX;
    }
    const long long roomY = static_cast<long long>(originY) + areaHeight - p.y;
    if (roomY < h) {
        w = std::llround(static_cast<long double>(w) * roomY / h);
        h = roomY;
    }
    if (w < 1 || h < 1) return;  // no room left at that point
    const ViewBox2D rect = PixelRectToWorld(TRect(p.x, p.y, p.x + int(w), p.y + int(h)));
    AddPicture(m, rect);
    SetModified();
    RefreshOverlays();
}

void TOsbWinm::EditPicture(int index) {
    // The record is made absolute in place so the dialog edits world coordinates. The reference is
    // held only while the dialog runs; afterwards the picture is found again by id.
    const std::int32_t id = pictures[std::size_t(index)].record.id;
    PictureToAbsolute(pictures[std::size_t(index)].record);
    int result = IDCANCEL;
    {
        PictureRecord& r = pictures[std::size_t(index)].record;
        TMetaDlg dlg(*this, r.rect, r.transparent, r.anchor);
        result = dlg.Execute();
    }
    TPicture* pic = FindPicture(id);
    // Copy and cut put the metafile on the clipboard before any deletion, so a cut is a copy
    // followed by a delete.
    if (pic && (result == kPictureCopy || result == kPictureCut)) PutClipboardMetafile(pic->metafile);
    if (pic && (result == kPictureDelete || result == kPictureCut)) {
        DeletePicture(id);
        // The lookup is repeated because erase leaves the old pointer dangling; it comes back null
        // once the picture is gone.
        pic = FindPicture(id);
    }
    if (result == IDOK || result == kPictureDelete || result == kPictureCut) {
        SetModified();
        RefreshOverlays();
    }
    // A picture that is still there, including after Cancel, is turned back to anchor-relative as
    // the list requires.
    if (pic) PictureToRelative(pic->record);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TOsbWinm::DrawPictures(TSurfacePass& pass) {
    // Nothing is drawn without pictures or a device context on the pass.
    if (pictures.empty() || !pass.dc_) return;
    TDC& dc = *pass.dc_;
    const marlith::DrawingArea a = Area();
    const TColor background = ElementColour(0);
    // Clip, brush and pen are set inside SaveDC/RestoreDC(-1), so the caller's context comes back
    // unchanged. The background-coloured brush and pen (element 0) paint the backdrop of opaque
    // pictures.
    dc.SaveDC();
    dc.IntersectClipRect(TRect(a.left, a.top, a.left + a.width, a.top + a.height));
    dc.SelectBrush(TBrush(background));
    dc.SelectPen(TPen(background, 1, TLineType::Solid));
    for (const TPicture& p : pictures) {
        PictureRecord r = p.record;
        PictureToAbsolute(r);
        // The whole rectangle, clipped by the drawing area, so a picture partly out of view
        // keeps its proportions.
        const TRect px(ClampedPixel(WorldToPixelXRaw(r.rect.xLow)), ClampedPixel(WorldToPixelYRaw(r.rect.yHigh)),
                       ClampedPixel(WorldToPixelXRaw(r.rect.xHigh)), ClampedPixel(WorldToPixelYRaw(r.rect.yLow)));
        // Rectangles with no width or height are skipped. The high world y maps to the top pixel,
        // so a valid rectangle has positive height here.
        if (px.Width() <= 0 || px.Height() <= 0) continue;
        if (!r.transparent && (!metafileDrawing || drawingOption)) dc.Rectangle(px);
        p.metafile.Play(dc, px);
    }
    dc.RestoreDC(-1);
}

// ---------------------------------------------------------------------------------------------
// Dragging

bool TOsbWinm::MovePicture(TPoint p) {
    TPoint offset;
    TSize size;
    const int hit = PictureAt(p, offset, size);
    if (hit < 0) return false;
    const std::int32_t id = pictures[std::size_t(hit)].record.id;
    // The callback captures the id, not an index or pointer, so the drop looks the picture up
    // again and does nothing if it is gone.
    return DragRectangle(p, offset, size, 0, [this, id](bool dropped, TPoint topLeft) {
        if (dropped) DropPicture(id, topLeft);
    });
}

void TOsbWinm::DropPicture(std::int32_t id, TPoint topLeft) {
    // A drop outside the drawing area is ignored; the test takes the top-left relative to the area
    // origin.
    if (!DropInsideArea(TPoint{topLeft.x - originX, topLeft.y - originY}, areaWidth, areaHeight)) return;
    TPicture* pic = FindPicture(id);
    if (!pic) return;
    PictureRecord& r = pic->record;
    PictureToAbsolute(r);
    // The world width and height are kept. The drop pixel becomes xLow and yHigh, since a higher
    // world y lies nearer the top.
    const Real w = r.rect.xHigh - r.rect.xLow, h = r.rect.yHigh - r.rect.yLow;
    r.rect.xLow = PixelToWorldX(topLeft.x);
    r.rect.yHigh = PixelToWorldY(topLeft.y);
    r.rect.xHigh = r.rect.xLow + w;
    r.rect.yLow = r.rect.yHigh - h;
    PictureToRelative(r);
    SetModified();
    RefreshOverlays();
}

// ---------------------------------------------------------------------------------------------
// Metafile copy and export

bool TOsbWinm::RenderMetafile(const std::string& fileName) { return MetafileSession().RenderMetafile(fileName); }

// Setup and each frame write go through the same export session, which holds base name and frame
// count between these calls.
bool TOsbWinm::EmfSetup() { return MetafileSession().Setup(ExportKind::Emf); }

bool TOsbWinm::WriteEmfFrame(int frame) { return MetafileSession().WriteFrame(ExportKind::Emf, frame); }

void TOsbWinm::CmCopyEmf() { MetafileSession().CopyMetafileToClipboard(); }

void TOsbWinm::CmExportEmf() { MetafileSession().RunCommand(ExportKind::Emf); }

// The picture dialog's results, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
static_assert(Distinct(kDialog, Ids(kPictureDelete, kPictureCopy, kPictureCut)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
