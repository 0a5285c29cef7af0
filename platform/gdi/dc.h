#pragma once
// TDC: the device context. Every window paint, memory bitmap, printer page and metafile recording
// draws through one, with the operations and pixel conventions of the Windows device context:
// integer device pixels, y downwards; LineTo leaves out its end pixel; Rectangle and Ellipse take
// a box with exclusive right and bottom edges; one selected pen, brush and font; text colour,
// background colour and mode, text alignment; a raster operation; a save/restore stack.
//
// A new DC starts as a Windows one does: black one-pixel solid pen, white solid brush, a 13-pixel
// "Arial", black text on a white background in opaque mode (which, as on Windows, also fills
// the gaps of dotted and dashed pens and of hatched brushes with the background colour), text
// aligned left-top, raster operation Copy, no clip rectangle. Pens of every line type keep their
// dashes at any width.
//
// Higher layers see no Qt here: the Qt types are only forward-declared for the platform-internal
// constructors.
//
// Making one (platform-internal, for code in platform/):
//   TDC dc(&painter);        // draw through a painter someone else opened, e.g. in a widget's
//                            // paint event; the painter's state is saved here and restored when
//                            // the TDC goes, so the caller gets its painter back unchanged.
//   TDC dc(&device);         // open a painter of our own on any QPaintDevice (QImage, QPixmap,
//                            // QPrinter, QWidget inside its paint event); ended with the TDC.
// For everyone:
//   TDC dc(bitmap);          // over a TMemoryBitmap (platform/gdi/bitmap.h)
//   TMetafileDC              // records an enhanced metafile (platform/gdi/metafile.h)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "base/types.h"

class QPainter;
class QPaintDevice;
class QImage;

namespace marlith {

class TMemoryBitmap;
class TDrawSink;

enum class TBkMode : int { Transparent = 1, Opaque = 2 };

// Raster operations. For lines, shapes and text: Copy draws the pen or brush colour, Xor combines
// it with the pixels by exclusive or (drawing the same thing twice restores them), NotXor by the
// inverse of the exclusive or, Not inverts the pixels. For bit-block copies: Copy, Xor (SRCINVERT), And (SRCAND), Or (SRCPAINT).
enum class TRop : int { Copy, Xor, Not, And, Or, NotXor };

// Text alignment flags (the Windows values); combine one horizontal and one vertical flag.
constexpr unsigned kTaNoUpdateCp = 0;
constexpr unsigned kTaUpdateCp = 1;
constexpr unsigned kTaLeft = 0;
constexpr unsigned kTaRight = 2;
constexpr unsigned kTaCenter = 6;
constexpr unsigned kTaTop = 0;
constexpr unsigned kTaBottom = 8;
constexpr unsigned kTaBaseline = 24;

// GetPixel's answer for a point outside the surface or a surface that cannot be read.
constexpr TColor kClrInvalid{0xFFFFFFFFu};

// Metrics of the selected font, in pixels.
struct TTextMetrics {
    int height = 0;           // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

class TDC {
public:
    explicit TDC(QPainter* painter);
    explicit TDC(QPaintDevice* device);
    explicit TDC(TMemoryBitmap& bitmap);
    virtual ~TDC();
    TDC(const TDC&) = delete;
    TDC& operator=(const TDC&) = delete;

    // --- Objects. Each Select returns what was selected before.
    TPen SelectPen(const TPen& pen);
    TBrush SelectBrush(const TBrush& brush);
    TFont SelectFont(const TFont& font);
    const TPen& Pen() const;
    const TBrush& Brush() const;
    const TFont& Font() const;

    // --- Attributes. Each Set returns the previous value.
    TColor SetTextColor(TColor c);
    TColor SetBkColor(TColor c);
    TBkMode SetBkMode(TBkMode mode);
    unsigned SetTextAlign(unsigned flags);
    TRop SetRop(TRop rop);
    TColor TextColor() const;
    TColor BkColor() const;
    TBkMode BkMode() const;
    unsigned TextAlign() const;
    TRop Rop() const;

    // --- Lines and shapes (current pen for outlines, current brush for interiors).
    TPoint MoveTo(TPoint p);  // returns the previous position
    TPoint MoveTo(int x, int y) { return MoveTo(TPoint(x, y)); }
    TPoint CurrentPosition() const;
    bool LineTo(TPoint p);
    bool LineTo(int x, int y) { return LineTo(TPoint(x, y)); }
    // MoveTo the first point, then LineTo each next one: the same pixels, current position and
    // sink calls as those calls, drawn in a few calls of the surface instead of one a segment.
    bool LineThrough(std::span<const TPoint> points);
    bool Polyline(std::span<const TPoint> points);
    bool Polygon(std::span<const TPoint> points);
    // Several polygons filled together (alternate fill, so inner figures make holes); counts
    // gives the number of points of each figure, in order.
    bool PolyPolygon(std::span<const TPoint> points, std::span<const int> counts);
    bool Rectangle(const TRect& r);
    bool Rectangle(int l, int t, int r, int b) { return Rectangle(TRect(l, t, r, b)); }
    bool Ellipse(const TRect& r);
    bool Ellipse(int l, int t, int r, int b) { return Ellipse(TRect(l, t, r, b)); }
    // Elliptic arc of the box, counter-clockwise from the ray through start to the ray through
    // end (both from the box centre); the same rays give the whole ellipse.
    bool Arc(const TRect& box, TPoint start, TPoint end);
    bool Pie(const TRect& box, TPoint start, TPoint end);
    // Fills the rectangle (right and bottom edges excluded) with a brush; no outline, and the
    // raster operation does not apply (the brush's colour is copied).
    bool FillRect(const TRect& r, const TBrush& brush);
    TColor SetPixel(int x, int y, TColor c);
    TColor GetPixel(int x, int y) const;
    // Pixels of one colour (the dots of a stereogram row): what SetPixel of each in order does,
    // with the checks of a plain image made once for them all.
    void SetPixels(std::span<const TPoint> pixels, TColor c);

    // --- Text. Texts are Windows-1252 byte strings (Symbol-code-page bytes when the font is a
    // Symbol font). The point is the reference point chosen by the text alignment; the selected
    // font's escapement turns the text around it.
    bool TextOut(int x, int y, std::string_view text);
    bool TextOut(TPoint p, std::string_view text) { return TextOut(p.x, p.y, text); }
    // The same for a Unicode text (UTF-16), where a caller has one.
    bool TextOutW(int x, int y, std::u16string_view text);
    TSize GetTextExtent(std::string_view text) const;
    TSize GetTextExtentW(std::u16string_view text) const;
    // The widths of the text's first 1, 2, ..., n characters, each as GetTextExtentW gives it,
    // measured in time that grows linearly with the text (see PrefixExtents).
    std::vector<int> GetPrefixExtentsW(std::u16string_view text) const;
    TTextMetrics GetTextMetrics() const;

    // --- Clipping: drawing outside the clip rectangle changes nothing.
    void SetClipRect(const TRect& r);
    void IntersectClipRect(const TRect& r);
    void ClearClip();
    bool HasClip() const;
    TRect ClipBox() const;  // the clip rectangle, or the whole surface

    // --- Bit-block copies. Source pixels come from a DC over an image (memory bitmap); other
    // sources fail (false).
    bool BitBlt(const TRect& dst, const TDC& src, TPoint srcOrigin, TRop rop = TRop::Copy);
    bool StretchBlt(const TRect& dst, const TDC& src, const TRect& srcRect, TRop rop = TRop::Copy);
    bool DrawBitmap(const TRect& dst, const TMemoryBitmap& bitmap, const TRect& srcRect, TRop rop = TRop::Copy);

    // --- Drawn areas. After TrackDrawnAreas every drawing operation adds rectangles (device
    // pixels, within the surface) that cover all the pixels it may change, and possibly more, so
    // that a caller can later undo the drawing by restoring only those parts. An operation whose
    // extent cannot be told (a turned text, a painter borrowed with a transformation) marks the
    // whole surface: DrawnAreasKnown turns false.
    void TrackDrawnAreas();
    bool DrawnAreasKnown() const;
    const std::vector<TRect>& DrawnAreas() const;

    // --- State stack: SaveDC returns the new depth (1, 2, ...); RestoreDC(-1) pops one level,
    // RestoreDC(n) goes back to the state saved at depth n. False for an impossible level.
    int SaveDC();
    bool RestoreDC(int level = -1);

    // --- Device capabilities.
    int HorzRes() const;      // width of the surface in pixels
    int VertRes() const;      // height
    int LogPixelsX() const;   // pixels per inch
    int LogPixelsY() const;
    int HorzSize() const;     // width of the surface in millimetres
    int VertSize() const;     // height
    bool IsMetafile() const { return isMetafile_; }
    bool IsPrinter() const;

    // --- Platform-internal.
    QPainter* Painter() const { return painter_; }
    // The image this DC draws into, or null when it is not over an image.
    const QImage* Image() const;
    // Attaches an observer that receives every operation (the metafile recorder and the test
    // seam of a recording DC use it); null detaches. The sink must outlive its attachment.
    void SetSink(TDrawSink* sink) { sink_ = sink; }
    TDrawSink* Sink() const { return sink_; }

protected:
    // A DC without a surface: operations only go to the sink (metafile recording). The size and
    // resolution stand for the reference device.
    TDC(TSize referenceSize, int dpi);
    bool isMetafile_ = false;

private:
    struct State;
    struct Impl;
    void applyPen();
    void applyBrush();
    void applyClip();
    void applyRop(bool forText = false);
    bool drawText(int x, int y, const std::u16string& text);
    bool blit(const TRect& dst, const QImage& src, const TRect& srcRect, TRop rop);
    // Adds an area to the drawn areas while they are tracked (the pen's width around lines and
    // outlines is added by noteStroke).
    void noteArea(const TRect& r);
    void noteStroke(TRect box);
    void noteWhole();

    QPainter* painter_ = nullptr;
    TDrawSink* sink_ = nullptr;
    std::unique_ptr<Impl> d_;
};

// The widths of the first 1, 2, ..., n characters of a text, rounded up to whole pixels, from
// `width(from, to)`, the advance of the characters from..to-1. The text is measured in pieces of
// kPrefixExtentPiece characters, every prefix of a piece once, each piece going on from the end
// of the one before: about kPrefixExtentPiece / 2 characters are measured per character of the
// text, however long it is. (Kerning between the last character of a piece and the first of the
// next is left out.)
constexpr std::size_t kPrefixExtentPiece = 32;
std::vector<int> PrefixExtents(std::size_t n, const std::function<double(std::size_t from, std::size_t to)>& width);

// Receives a DC's operations as they are made, before they are drawn. Coordinates are device
// pixels; texts are the caller's bytes (see TDC::TextOut) or, for TextOutW, UTF-16.
class TDrawSink {
public:
    virtual ~TDrawSink() = default;
    virtual void OnSelectPen(const TPen&) {}
    virtual void OnSelectBrush(const TBrush&) {}
    virtual void OnSelectFont(const TFont&) {}
    virtual void OnSetTextColor(TColor) {}
    virtual void OnSetBkColor(TColor) {}
    virtual void OnSetBkMode(TBkMode) {}
    virtual void OnSetTextAlign(unsigned) {}
    virtual void OnSetRop(TRop) {}
    virtual void OnMoveTo(TPoint) {}
    virtual void OnLineTo(TPoint) {}
    virtual void OnPolyline(std::span<const TPoint>) {}
    virtual void OnPolygon(std::span<const TPoint>) {}
    virtual void OnPolyPolygon(std::span<const TPoint>, std::span<const int>) {}
    virtual void OnRectangle(const TRect&) {}
    virtual void OnEllipse(const TRect&) {}
    virtual void OnArc(const TRect&, TPoint, TPoint) {}
    virtual void OnPie(const TRect&, TPoint, TPoint) {}
    virtual void OnFillRect(const TRect&, const TBrush&) {}
    virtual void OnSetPixel(TPoint, TColor) {}
    // The text as UTF-16 (already converted from the font's code page).
    virtual void OnTextOut(TPoint, std::u16string_view) {}
    virtual void OnSetClipRect(const TRect&) {}
    virtual void OnIntersectClipRect(const TRect&) {}
    virtual void OnClearClip() {}
    virtual void OnSaveDC() {}
    virtual void OnRestoreDC(int) {}
    // A block of pixels drawn into dst: width x height pixels, rows top-down, 0x00RRGGBB each.
    virtual void OnImage(const TRect& /*dst*/, int /*width*/, int /*height*/, const std::uint32_t* /*pixels*/) {}
};

}  // namespace marlith
