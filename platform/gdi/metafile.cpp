/*
 * Stores, records and replays pictures in the enhanced metafile record format. TMetafile keeps the
 * validated bytes together with the offset of each record, found once by emf::Index, so playing
 * needs only a header parse and a walk over those offsets. TMetafileDC is a drawing context whose
 * Recorder sink turns every drawing call into records through emf::Writer, reference-counting the
 * object handles it creates. Player replays records onto any TDC, mapping logical coordinates
 * through the page, world and target transforms into device pixels. ToSvg combines the two by
 * playing into a TDC that paints on Qt's SVG generator.
 */
#include "platform/gdi/metafile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <variant>

#include "base/file_io.h"
#include "platform/gdi/bitmap.h"
#include "base/codepage.h"
#include "platform/gdi/emf_records.h"
#include "platform/gdi/gdi_qt.h"

namespace marlith {

// --- TMetafile -------------------------------------------------------------------------------

bool TMetafile::FromBytes(std::vector<std::uint8_t> bytes, TMetafile& out) {
    // Index validates the bytes and fills the header and record offsets; on any refusal this
    // returns false and out is left as it was.
    emf::Header h;
    std::vector<std::uint32_t> offsets;
    if (emf::Index(bytes, h, offsets) != emf::Refusal::None) return false;
    // Only the nBytes that the header declares are kept, so trailing data after the picture is
    // dropped; the shrinks release the spare capacity of both vectors.
    bytes.resize(h.nBytes);
    bytes.shrink_to_fit();
    offsets.shrink_to_fit();
    // The result is built in a local and moved into out only once indexing has succeeded.
    TMetafile m;
    m.bytes_ = std::move(bytes);
    m.records_ = std::move(offsets);
    m.bounds_ = h.bounds;
    m.frame_ = h.frame;
    m.description_ = h.description;
    m.devicePixels_ = h.devicePixels;
    m.deviceMillimeters_ = h.deviceMillimeters;
    m.nRecords_ = h.nRecords;
    m.nHandles_ = h.nHandles;
    out = std::move(m);
    return true;
}

// An empty picture writes nothing and gives false; otherwise the stored bytes go to path through
// WriteFileAtomically.
bool TMetafile::Save(const std::string& path) const {
    if (IsEmpty()) return false;
    return WriteFileAtomically(path, bytes_.data(), bytes_.size());
}

// Any read result other than Ok gives false before parsing; the bytes that were read are then
// checked and indexed by FromBytes.
bool TMetafile::Load(const std::string& path, TMetafile& out, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    if (ReadRegularFile(path, bytes, maxBytes) != TReadResult::Ok) return false;
    return FromBytes(std::move(bytes), out);
}

namespace {

// Pixels of the reference device for a length in 0.01 mm.
double framePx(double v, int px, int mm) { return mm > 0 ? v * px / (mm * 100.0) : v; }

// Coordinates taken from a metafile stay within this range, so sums and sizes of them cannot
// overflow.
constexpr double kCoordLimit = 1.0e8;
// The nearest whole number within lo..hi; a value that is no number gives 0. Every conversion of
// a computed value to an integer in this file goes through here.
int roundWithin(double v, double lo, double hi) {
    // A NaN gives 0, and infinities are pulled to lo or hi by the clamp. For example, 2.5 within
    // 0..10 gives 3, and 1e12 within -1e8..1e8 gives 100000000.
    if (std::isnan(v)) return 0;
    return int(std::clamp(std::round(v), lo, hi));
}
// For example, -3.4e9 becomes -100000000 instead of overflowing int.
int clampCoord(double v) { return roundWithin(v, -kCoordLimit, kCoordLimit); }
// A rectangle from a corner and a size as stored in a record.
TRect rectFromSize(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
    // The far corner is summed in double, so x + cx cannot overflow int32. For example, x 10, y
    // 20, cx 30, cy -5 gives TRect(10, 20, 40, 15); a negative size is kept as an unnormalised
    // rectangle.
    return TRect(clampCoord(x), clampCoord(y), clampCoord(double(x) + cx), clampCoord(double(y) + cy));
}

}  // namespace

// The frame is in 0.01 mm and becomes reference-device pixels. For example, a frame width of 21000
// on a device of 1920 px over 508 mm gives 21000 * 1920 / 50800 = 793.7, so 794. A zero millimetre
// size leaves the value unconverted.
TSize TMetafile::NaturalSize() const {
    if (IsEmpty()) return TSize();
    const int w = clampCoord(framePx(double(frame_.right) - frame_.left, devicePixels_.cx, deviceMillimeters_.cx));
    const int h = clampCoord(framePx(double(frame_.bottom) - frame_.top, devicePixels_.cy, deviceMillimeters_.cy));
    return TSize(w, h);
}

// --- Reference devices -------------------------------------------------------------------------

TReferenceDevice TReferenceDevice::Screen() {
    // When there is no application or no primary screen, the device is taken as 1920 x 1080 at 96
    // dpi.
    TReferenceDevice d;
    d.pixels = TSize(1920, 1080);
    double dpiX = 96, dpiY = 96;
    if (QGuiApplication::instance()) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            d.pixels = TSize(s->geometry().width(), s->geometry().height());
            // A logical dpi of 1 or less is treated as 96, so the millimetre sizes below never
            // divide by zero.
            dpiX = s->logicalDotsPerInchX() > 1 ? s->logicalDotsPerInchX() : 96;
            dpiY = s->logicalDotsPerInchY() > 1 ? s->logicalDotsPerInchY() : 96;
        }
    }
    // For example, 1920 px at 96 dpi gives 1920 * 25.4 / 96 = 508 mm, and 1080 px gives 285.75, so
    // 286 mm.
    d.millimeters = TSize(int(std::lround(d.pixels.cx * 25.4 / dpiX)), int(std::lround(d.pixels.cy * 25.4 / dpiY)));
    return d;
}

// The resolution is at least 1 in each direction, and a log-pixels value of zero or less counts as
// 96. The millimetre sizes are at least 1, so later divisions by them are safe. For example, 2480
// px at 300 dpi gives 209.97, so 210 mm.
TReferenceDevice TReferenceDevice::Of(const TDC& dc) {
    TReferenceDevice d;
    d.pixels = TSize(std::max(1, dc.HorzRes()), std::max(1, dc.VertRes()));
    const int dx = dc.LogPixelsX() > 0 ? dc.LogPixelsX() : 96, dy = dc.LogPixelsY() > 0 ? dc.LogPixelsY() : 96;
    d.millimeters = TSize(std::max(1, int(std::lround(d.pixels.cx * 25.4 / dx))),
                          std::max(1, int(std::lround(d.pixels.cy * 25.4 / dy))));
    return d;
}

// --- Recording ---------------------------------------------------------------------------------

class TMetafileDC::Recorder : public TDrawSink {
public:
    // The writer takes the frame, the reference device sizes and the description. dc_ is the
    // context whose current objects, text metrics and alignment the recorder reads while drawing
    // is recorded.
    Recorder(TMetafileDC& dc, const TReferenceDevice& ref, const TRect& frame, std::u16string description)
        : dc_(dc), w_(frame, ref.pixels, ref.millimeters, std::move(description)) {}

    // Writes the DC's state as it is when the recording starts, so that players begin from it.
    void Start() {
        // The pen, brush and font go through the same handlers as later selections, so each gets a
        // handle and a reference count in refs_.
        OnSelectPen(dc_.Pen());
        OnSelectBrush(dc_.Brush());
        OnSelectFont(dc_.Font());
        w_.SetTextColor(dc_.TextColor());
        w_.SetBkColor(dc_.BkColor());
        w_.SetBkMode(dc_.BkMode() == TBkMode::Opaque ? emf::OPAQUE : emf::TRANSPARENT);
        w_.SetTextAlign(dc_.TextAlign());
    }

    // Stock objects are selected first so that no created handle is still selected when it is
    // deleted. Then every handle in refs_ is deleted whatever its count, and closed_ tells Close
    // and IsClosed that the recording is over.
    std::vector<std::uint8_t> Finish() {
        // Back to stock objects, then free every object still alive.
        w_.SelectObject(emf::kStockObject | emf::BLACK_PEN);
        w_.SelectObject(emf::kStockObject | emf::WHITE_BRUSH);
        w_.SelectObject(emf::kStockObject | emf::SYSTEM_FONT);
        for (auto& [h, n] : refs_) w_.DeleteObject(h);
        refs_.clear();
        closed_ = true;
        return w_.Finish();
    }
    bool closed() const { return closed_; }

    // A null pen maps to the stock null pen and creates no handle. Line types not listed, such as
    // Solid, stay PS_SOLID.
    void OnSelectPen(const TPen& pen) override {
        std::uint32_t h;
        if (pen.IsNull()) {
            h = emf::kStockObject | emf::NULL_PEN;
        } else {
            emf::LogPen lp;
            std::uint32_t style = emf::PS_SOLID;
            switch (pen.Type()) {
                case TLineType::Dot: style = emf::PS_DOT; break;
                case TLineType::Dash: style = emf::PS_DASH; break;
                case TLineType::DashDot: style = emf::PS_DASHDOT; break;
                case TLineType::DashDotDot: style = emf::PS_DASHDOTDOT; break;
                default: break;
            }
            lp.width = std::max(1, pen.Width());
            lp.color = pen.Color();
            // Wide styled pens need the extended record to keep their dashes.
            lp.style = (lp.width > 1 && style != emf::PS_SOLID)
                           ? (emf::PS_GEOMETRIC | emf::PS_ENDCAP_FLAT | emf::PS_JOIN_ROUND | style)
                           : style;
            h = w_.CreatePen(lp);
        }
        // replace selects the new handle before it releases the old one.
        replace(pen_, h);
        // lineBounds and boxBounds use this width to widen the bounds; a null pen adds no width.
        penWidth_ = pen.IsNull() ? 0 : std::max(1, pen.Width());
    }

    // Each selection creates a new brush handle, even when the brush equals the current one.
    void OnSelectBrush(const TBrush& brush) override { replace(brush_, createBrush(brush)); }

    void OnSelectFont(const TFont& font) override {
        const TLogFont& lf = font.LogFont();
        emf::LogFontW f;
        f.height = lf.height;
        f.width = lf.width;
        f.escapement = lf.escapement;
        // The orientation is written from the escapement as well, so glyphs turn with the
        // baseline.
        f.orientation = lf.escapement;
        f.weight = lf.weight;
        f.italic = lf.italic;
        f.underline = lf.underline;
        f.strikeOut = lf.strikeOut;
        f.outPrecision = lf.outPrecision;
        f.clipPrecision = lf.clipPrecision;
        f.quality = lf.quality;
        f.pitchAndFamily = lf.pitchAndFamily;
        if (font.IsSymbol()) {
            // The texts go out as Unicode Greek letters and signs: name a font that has them.
            f.faceName = u"Times New Roman";
            f.charSet = kDefaultCharset;
        } else {
            // Windows-1252 maps each byte to one UTF-16 unit, so the face name has at most 31
            // units.
            f.faceName = Win1252ToUtf16(lf.faceName.substr(0, 31));
            f.charSet = lf.charSet;
        }
        replace(font_, w_.CreateFont(f));
    }

    void OnSetTextColor(TColor c) override { w_.SetTextColor(c); }
    void OnSetBkColor(TColor c) override { w_.SetBkColor(c); }
    void OnSetBkMode(TBkMode m) override { w_.SetBkMode(m == TBkMode::Opaque ? emf::OPAQUE : emf::TRANSPARENT); }
    void OnSetTextAlign(unsigned a) override { w_.SetTextAlign(a); }
    // Each TRop value has a case; the numeric codes match the named constants the other cases use.
    void OnSetRop(TRop rop) override {
        switch (rop) {
            case TRop::Xor: w_.SetRop2(emf::R2_XORPEN); break;
            case TRop::NotXor: w_.SetRop2(10); break;  // R2_NOTXORPEN
            case TRop::Not: w_.SetRop2(emf::R2_NOT); break;
            case TRop::And: w_.SetRop2(9); break;   // R2_MASKPEN
            case TRop::Or: w_.SetRop2(15); break;   // R2_MERGEPEN
            case TRop::Copy: w_.SetRop2(emf::R2_COPYPEN); break;
        }
    }

    // pos_ keeps the start of the next LineTo, so its bounds can include both ends.
    void OnMoveTo(TPoint p) override {
        w_.MoveTo(p);
        pos_ = p;
    }
    void OnLineTo(TPoint p) override {
        w_.LineTo(p);
        lineBounds(std::span<const TPoint>(&pos_, 1));
        lineBounds(std::span<const TPoint>(&p, 1));
        pos_ = p;
    }
    void OnPolyline(std::span<const TPoint> pts) override {
        w_.Polyline(pts);
        lineBounds(pts);
    }
    void OnPolygon(std::span<const TPoint> pts) override {
        w_.Polygon(pts);
        lineBounds(pts);
    }
    // The bounds cover every point; the counts only split the points into polygons.
    void OnPolyPolygon(std::span<const TPoint> pts, std::span<const int> counts) override {
        w_.PolyPolygon(pts, counts);
        lineBounds(pts);
    }
    // The bounds use the box widened by half the pen width.
    void OnRectangle(const TRect& r) override {
        w_.Rectangle(r);
        boxBounds(r);
    }
    void OnEllipse(const TRect& r) override {
        w_.Ellipse(r);
        boxBounds(r);
    }
    void OnArc(const TRect& r, TPoint a, TPoint b) override {
        w_.Arc(r, a, b);
        boxBounds(r);
    }
    void OnPie(const TRect& r, TPoint a, TPoint b) override {
        w_.Pie(r, a, b);
        boxBounds(r);
    }
    // A null brush or an empty rectangle records nothing.
    void OnFillRect(const TRect& r, const TBrush& brush) override {
        if (brush.IsNull() || r.Width() <= 0 || r.Height() <= 0) return;
        // A rectangle without outline fills one pixel less on the right and bottom.
        // The raster operation does not apply to a fill.
        const bool rop = dc_.Rop() != TRop::Copy;
        // The fill is recorded under copy mode; afterwards OnSetRop writes the DC's raster
        // operation again.
        if (rop) w_.SetRop2(emf::R2_COPYPEN);
        const std::uint32_t b = createBrush(brush);
        // The temporary brush and the null pen are selected through the writer directly, not
        // through replace, so refs_ is untouched. The current pen_ and brush_ are reselected
        // before b is deleted, so the deleted handle is no longer selected.
        w_.SelectObject(b);
        w_.SelectObject(emf::kStockObject | emf::NULL_PEN);
        // For example, r of 0..10 is recorded as 0..11, so the fill without an outline covers the
        // same ten columns as r.
        w_.Rectangle(TRect(r.left, r.top, r.right + 1, r.bottom + 1));
        w_.SelectObject(pen_);
        w_.SelectObject(brush_);
        w_.DeleteObject(b);
        if (rop) OnSetRop(dc_.Rop());
        // A fill has no outline, so the bounds are r itself, with no pen margin.
        w_.AddBounds(r);
    }
    void OnSetPixel(TPoint p, TColor c) override {
        w_.SetPixel(p, c);
        // A pixel's bounds are the one-pixel square at p.
        w_.AddBounds(TRect(p.x, p.y, p.x + 1, p.y + 1));
    }
    void OnTextOut(TPoint ref, std::u16string_view text) override {
        if (text.empty()) return;
        // Advances of the characters in the DC's font, rounded so that they add up.
        std::vector<int> dx = dc_.GetPrefixExtentsW(text);
        for (std::size_t i = dx.size(); i-- > 1;) dx[i] -= dx[i - 1];
        const TSize ext = dc_.GetTextExtentW(text);
        const TTextMetrics tm = dc_.GetTextMetrics();
        const unsigned align = dc_.TextAlign();
        int left = ref.x, top = ref.y;
        // For example, with ref.x 100, a width of 40 and centre alignment, left is 80. Baseline
        // alignment raises the top by the ascent, bottom alignment by the full height, and top
        // alignment leaves it.
        if ((align & kTaCenter) == kTaRight) left -= ext.cx;
        else if ((align & kTaCenter) == kTaCenter) left -= ext.cx / 2;
        if ((align & kTaBaseline) == kTaBaseline) top -= tm.ascent;
        else if ((align & kTaBaseline) == kTaBottom) top -= ext.cy;
        // This box goes to the record as its bounds and is also added to the picture's bounds.
        TRect box(left, top, left + ext.cx, top + ext.cy);
        // For rotated text, no box point lies farther from ref than width plus height, so a square
        // of that radius covers any angle. For example, text 40 x 12 adds ref ± 52.
        if (dc_.Font().LogFont().escapement % 3600 != 0) {
            const int r = ext.cx + ext.cy;
            w_.TextOutW(ref, text, dx, box);
            w_.AddBounds(TRect(ref.x - r, ref.y - r, ref.x + r, ref.y + r));
            return;
        }
        w_.TextOutW(ref, text, dx, box);
        w_.AddBounds(box);
    }
    // Setting a clip is a reset followed by an intersection with r.
    void OnSetClipRect(const TRect& r) override {
        w_.ResetClip();
        w_.IntersectClipRect(r);
    }
    void OnIntersectClipRect(const TRect& r) override { w_.IntersectClipRect(r); }
    void OnClearClip() override { w_.ResetClip(); }
    // The saved entry keeps the current handles. Each gets an extra reference, so later selections
    // cannot delete an object that a restore may select again.
    void OnSaveDC() override {
        w_.SaveDC();
        saved_.push_back({pen_, brush_, font_, penWidth_});
        addRef(pen_);
        addRef(brush_);
        addRef(font_);
    }
    void OnRestoreDC(int level) override {
        const int depth = int(saved_.size());
        // For example, with a depth of 3, level -1 gives target 3 and level 2 gives target 2.
        // Targets outside 1..depth record nothing, and the writer gets the level as given.
        const int target = level < 0 ? depth + level + 1 : level;
        if (target < 1 || target > depth) return;
        w_.RestoreDC(level);
        const Saved s = saved_[std::size_t(target - 1)];
        // The objects current now are no longer selected; those of the saved state are again.
        release(pen_);
        release(brush_);
        release(font_);
        for (std::size_t i = std::size_t(target); i < saved_.size(); ++i) {
            release(saved_[i].pen);
            release(saved_[i].brush);
            release(saved_[i].font);
        }
        pen_ = s.pen;
        brush_ = s.brush;
        font_ = s.font;
        penWidth_ = s.penWidth;
        saved_.resize(std::size_t(target - 1));
    }
    void OnImage(const TRect& dst, int width, int height, const std::uint32_t* pixels) override {
        // The pixels are written as they are.
        w_.StretchDIBits(dst, width, height, pixels);
    }

private:
    struct Saved {
        std::uint32_t pen, brush, font;
        int penWidth;
    };

    // The returned handle belongs to the caller: replace keeps it as the current one, and
    // OnFillRect deletes it after use.
    std::uint32_t createBrush(const TBrush& brush) {
        if (brush.IsNull()) return emf::kStockObject | emf::NULL_BRUSH;
        emf::LogBrush lb;
        lb.color = brush.Color();
        if (brush.Style() == TBrush::TStyle::Hatched) {
            lb.style = emf::BS_HATCHED;
            lb.hatch = std::uint32_t(brush.Hatch());
        }
        return w_.CreateBrush(lb);
    }

    // Stock handles and zero are not counted. A count is one for being selected plus one for each
    // saved state that holds the handle.
    void addRef(std::uint32_t h) {
        if (!(h & emf::kStockObject) && h) ++refs_[h];
    }
    // Handles unknown to refs_ are ignored; at a count of zero the object is deleted from the
    // picture.
    void release(std::uint32_t h) {
        if ((h & emf::kStockObject) || !h) return;
        auto it = refs_.find(h);
        if (it == refs_.end()) return;
        if (--it->second == 0) {
            refs_.erase(it);
            w_.DeleteObject(h);
        }
    }
    // Selects a new object in place of the current one of its kind and frees the old one when
    // no saved state holds it.
    void replace(std::uint32_t& current, std::uint32_t h) {
        w_.SelectObject(h);
        addRef(h);
        const std::uint32_t old = current;
        current = h;
        release(old);
    }

    void lineBounds(std::span<const TPoint> pts) {
        // The margin is half the pen width plus one. For example, a 5-pixel pen gives m = 3, so
        // the point (10, 10) adds the rectangle 7, 7, 14, 14.
        const int m = penWidth_ / 2 + 1;
        for (const TPoint& p : pts) w_.AddBounds(TRect(p.x - m, p.y - m, p.x + m + 1, p.y + m + 1));
    }
    void boxBounds(const TRect& r) {
        // For example, a 4-pixel pen widens the box by 2 on each side.
        const int m = penWidth_ / 2;
        w_.AddBounds(TRect(r.left - m, r.top - m, r.right + m, r.bottom + m));
    }

    TMetafileDC& dc_;
    emf::Writer w_;
    // These are zero until Start selects the initial objects; addRef and release skip zero.
    std::uint32_t pen_ = 0, brush_ = 0, font_ = 0;
    int penWidth_ = 1;
    TPoint pos_;
    // Handle to count of holders; every handle still in here is deleted by Finish.
    std::map<std::uint32_t, int> refs_;
    // One entry per recorded SaveDC, with the handles and pen width to reinstate on restore.
    std::vector<Saved> saved_;
    bool closed_ = false;
};

// The dpi passed to TDC is pixels * 25.4 / millimetres; for example, 1920 px over 508 mm gives 96,
// and a zero millimetre width gives 96. Start writes the initial state before SetSink, and only
// after that is drawing on this context recorded.
TMetafileDC::TMetafileDC(const TReferenceDevice& reference, const TRect& frame, std::u16string description)
    : TDC(reference.pixels,
          reference.millimeters.cx > 0 ? int(std::lround(reference.pixels.cx * 25.4 / reference.millimeters.cx)) : 96) {
    isMetafile_ = true;
    recorder_ = std::make_unique<Recorder>(*this, reference, frame, std::move(description));
    recorder_->Start();
    SetSink(recorder_.get());
}

// The sink is detached here, in the destructor body, before recorder_ is destroyed as a member.
TMetafileDC::~TMetafileDC() { SetSink(nullptr); }

bool TMetafileDC::IsClosed() const { return recorder_->closed(); }

// A second Close returns an empty picture. The sink is detached first so that further drawing is
// not recorded. When FromBytes refuses the bytes, m stays empty.
TMetafile TMetafileDC::Close() {
    TMetafile m;
    if (recorder_->closed()) return m;
    SetSink(nullptr);
    TMetafile::FromBytes(recorder_->Finish(), m);
    return m;
}

// --- Playing -----------------------------------------------------------------------------------

namespace {

// For example, if this scales by 2 (a = d = 2) and o moves by e = 5, after gives r.e = 10, so p
// maps to 2 * (p + 5).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
    QPointF map(double x, double y) const { return QPointF(a * x + c * y + e, b * x + d * y + f); }
    bool finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
               std::isfinite(f);
    }
    // this after other: p -> this(other(p))
    Affine after(const Affine& o) const {
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.e = a * o.e + c * o.f + e;
        r.f = b * o.e + d * o.f + f;
        return r;
    }
};

// The transform of a record; none when a field is no finite number.
std::optional<Affine> xformAt(const emf::Record& r, std::size_t off) {
    // Six floats are read at off, off + 4, … off + 20 in the order a, b, c, d, e, f.
    Affine t;
    t.a = r.f32(off);
    t.b = r.f32(off + 4);
    t.c = r.f32(off + 8);
    t.d = r.f32(off + 12);
    t.e = r.f32(off + 16);
    t.f = r.f32(off + 20);
    if (!t.finite()) return std::nullopt;
    return t;
}

// Saves past this depth are not played.
constexpr std::size_t kMaxSavedStates = std::size_t(kMetafileMaxSaveDepth);

using Object = std::variant<std::monostate, emf::LogPen, emf::LogBrush, emf::LogFontW>;

// The page mapping state that a saved level restores; world is applied first, then the
// window-to-viewport mapping.
struct PageState {
    std::uint32_t mapMode = emf::MM_TEXT;
    TPoint windowOrg, viewportOrg;
    TSize windowExt{1, 1}, viewportExt{1, 1};
    Affine world;
};

class Player {
public:
    // base_ maps the frame, in reference pixels, onto dst. For example, a frame 794 px wide drawn
    // into a dst 397 wide gives a = 0.5. When the frame rounds below one pixel, the bounds width
    // plus one is used instead.
    Player(TDC& dc, const emf::Header& h, const TRect& dst) : dc_(dc), header_(h) {
        const double fl = framePx(h.frame.left, h.devicePixels.cx, h.deviceMillimeters.cx);
        const double ft = framePx(h.frame.top, h.devicePixels.cy, h.deviceMillimeters.cy);
        double fw = framePx(double(h.frame.right) - h.frame.left, h.devicePixels.cx, h.deviceMillimeters.cx);
        double fh = framePx(double(h.frame.bottom) - h.frame.top, h.devicePixels.cy, h.deviceMillimeters.cy);
        fw = std::round(fw);
        fh = std::round(fh);
        if (fw < 1) fw = std::max(1.0, double(h.bounds.right) - h.bounds.left + 1);
        if (fh < 1) fh = std::max(1.0, double(h.bounds.bottom) - h.bounds.top + 1);
        base_.a = dst.Width() / fw;
        base_.d = dst.Height() / fh;
        base_.e = dst.left - std::round(fl) * base_.a;
        base_.f = dst.top - std::round(ft) * base_.d;
        // The table has one slot per header handle, at least 1 and at most 65536; store never
        // fills slot 0.
        objects_.resize(std::min<std::size_t>(h.nHandles ? h.nHandles : 1, 65536));
        // The DC's clip on entry is remembered, so a clip reset in the picture returns to it
        // rather than clearing it.
        initialClip_ = dc.HasClip();
        if (initialClip_) clipBox_ = dc.ClipBox();
        update();
    }

    // Every record is played in file order, from the reset defaults below.
    void Play(std::span<const std::uint8_t> bytes, const std::vector<std::uint32_t>& records) {
        // Defaults of a fresh device context.
        dc_.SelectPen(TPen(TColor(0), 1));
        dc_.SelectBrush(TBrush(TColor(0xFFFFFF)));
        dc_.SelectFont(TFont());
        dc_.SetTextColor(TColor(0));
        dc_.SetBkColor(TColor(0xFFFFFF));
        dc_.SetBkMode(TBkMode::Opaque);
        dc_.SetTextAlign(0);
        dc_.SetRop(TRop::Copy);
        for (std::uint32_t at : records) play(emf::RecordAt(bytes, at));
    }

private:
    // A world transform whose composition with the page and the target is not finite is refused:
    // the record changes nothing.
    void setWorld(const Affine& world) {
        if (!world.finite()) return;
        // The old world transform is kept so that it can be put back if the composed t_ turns out
        // non-finite.
        const Affine kept = page_.world;
        page_.world = world;
        update();
        if (!t_.finite()) {
            page_.world = kept;
            update();
        }
    }

    // t_ = base ∘ page ∘ world, so a point goes through world, then the page, then the target.
    // scale_ is the square root of |det| of t_, the mean linear scale used for pen widths.
    void update() {
        Affine page;
        const PageState& p = page_;
        double sx = 1, sy = 1;
        switch (p.mapMode) {
            case emf::MM_ISOTROPIC:
            case emf::MM_ANISOTROPIC:
                // A zero window extent gives a scale of 1 in that direction. For example, window
                // 1000 x 1000 and viewport 500 x -250 give sx 0.5 and sy -0.25; isotropic mode
                // uses the smaller size, giving 0.25 and -0.25.
                sx = p.windowExt.cx ? double(p.viewportExt.cx) / p.windowExt.cx : 1;
                sy = p.windowExt.cy ? double(p.viewportExt.cy) / p.windowExt.cy : 1;
                if (p.mapMode == emf::MM_ISOTROPIC) {
                    const double s = std::min(std::abs(sx), std::abs(sy));
                    sx = sx < 0 ? -s : s;
                    sy = sy < 0 ? -s : s;
                }
                break;
            // The metric modes negate y because their logical y grows upward. For example, a
            // reference of 1920 px over 508 mm gives 3.78 px per mm, so 1000 HIMETRIC units become
            // 37.8 px.
            case emf::MM_LOMETRIC: sx = pxPerMm(true) / 10; sy = -pxPerMm(false) / 10; break;
            case emf::MM_HIMETRIC: sx = pxPerMm(true) / 100; sy = -pxPerMm(false) / 100; break;
            case emf::MM_LOENGLISH: sx = pxPerMm(true) * 0.254; sy = -pxPerMm(false) * 0.254; break;
            case emf::MM_HIENGLISH: sx = pxPerMm(true) * 0.0254; sy = -pxPerMm(false) * 0.0254; break;
            case emf::MM_TWIPS: sx = pxPerMm(true) * 25.4 / 1440; sy = -pxPerMm(false) * 25.4 / 1440; break;
            default: break;
        }
        page.a = sx;
        page.d = sy;
        // For example, window origin 100, sx 0.5 and viewport origin 10 give e = -40, so logical x
        // 100 lands at 10.
        page.e = p.viewportOrg.x - p.windowOrg.x * sx;
        page.f = p.viewportOrg.y - p.windowOrg.y * sy;
        t_ = base_.after(page.after(p.world));
        scale_ = std::sqrt(std::abs(t_.a * t_.d - t_.b * t_.c));
        // A degenerate or non-finite transform gives scale 1, so pen widths stay usable.
        if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;
    }
    double pxPerMm(bool x) const {
        const int px = x ? header_.devicePixels.cx : header_.devicePixels.cy;
        const int mm = x ? header_.deviceMillimeters.cx : header_.deviceMillimeters.cy;
        // Without a millimetre size, 96 dpi is assumed.
        return mm > 0 ? double(px) / mm : 96 / 25.4;
    }

    static int clampInt(double v) { return clampCoord(v); }
    // Every mapped point is rounded and clamped through clampCoord.
    TPoint map(TPoint p) const {
        QPointF q = t_.map(p.x, p.y);
        return TPoint(clampInt(q.x()), clampInt(q.y()));
    }
    // Only the two given corners are mapped and then ordered. For example, (0, 0, 100, 50) under
    // sy = -1 becomes (0, -50, 100, 0).
    TRect mapRect(const TRect& r) const {
        TPoint a = map(TPoint(r.left, r.top)), b = map(TPoint(r.right, r.bottom));
        return TRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    std::vector<TPoint> mapAll(const std::vector<TPoint>& pts) const {
        std::vector<TPoint> out;
        out.reserve(pts.size());
        for (const TPoint& p : pts) out.push_back(map(p));
        return out;
    }

    void selectPen(const emf::LogPen& lp) {
        const std::uint32_t style = lp.style & emf::PS_STYLE_MASK;
        TLineType type = TLineType::Solid;
        switch (style) {
            case emf::PS_DASH: type = TLineType::Dash; break;
            case emf::PS_DOT: type = TLineType::Dot; break;
            case emf::PS_DASHDOT: type = TLineType::DashDot; break;
            case emf::PS_DASHDOTDOT: type = TLineType::DashDotDot; break;
            case emf::PS_NULL: type = TLineType::None; break;
            case emf::PS_USERSTYLE: type = TLineType::Dash; break;
            default: break;
        }
        // A cosmetic pen draws one pixel at any scale. Other pens scale their width by scale_,
        // within 1..1000; for example, width 10 at scale 0.5 gives 5. User styles play as dashes,
        // and unknown styles play as solid.
        const bool cosmetic = (lp.style & emf::PS_GEOMETRIC) == 0 && lp.width <= 1;
        const int w = cosmetic ? 1 : std::max(1, roundWithin(std::abs(double(lp.width)) * scale_, 1, 1000));
        dc_.SelectPen(TPen(lp.color, w, type));
    }
    void selectBrush(const emf::LogBrush& lb) {
        if (lb.style == emf::BS_NULL) dc_.SelectBrush(TBrush::Null());
        else if (lb.style == emf::BS_HATCHED && lb.hatch <= 5) dc_.SelectBrush(TBrush(lb.color, THatch(lb.hatch)));
        else dc_.SelectBrush(TBrush(lb.color));
    }
    void selectFont(const emf::LogFontW& f) {
        TLogFont lf;
        // The vertical scale is the length of the y column of t_ and the horizontal scale that of
        // the x column, so a rotation leaves sizes unchanged.
        const double sy = std::sqrt(t_.c * t_.c + t_.d * t_.d);
        const double sx = std::sqrt(t_.a * t_.a + t_.b * t_.b);
        lf.height = roundWithin(f.height * sy, -2000, 2000);
        // The sign of the height is kept, and a nonzero height never rounds to 0. For example, -16
        // at scale 0.02 gives -0.32, which rounds to 0 and so becomes -1.
        if (f.height != 0 && lf.height == 0) lf.height = f.height < 0 ? -1 : 1;
        lf.width = roundWithin(std::abs(double(f.width)) * sx, 0, 2000);
        lf.escapement = f.escapement;
        lf.orientation = f.orientation;
        lf.weight = f.weight;
        lf.italic = f.italic;
        lf.underline = f.underline;
        lf.strikeOut = f.strikeOut;
        lf.charSet = f.charSet;
        lf.pitchAndFamily = f.pitchAndFamily;
        lf.faceName = Utf16ToWin1252(f.faceName);
        dc_.SelectFont(TFont(lf));
    }
    void selectStock(std::uint32_t n) {
        // Stock indices not listed change nothing.
        switch (n) {
            case emf::WHITE_BRUSH: dc_.SelectBrush(TBrush(TColor(255, 255, 255))); break;
            case emf::LTGRAY_BRUSH: dc_.SelectBrush(TBrush(TColor(192, 192, 192))); break;
            case emf::GRAY_BRUSH: dc_.SelectBrush(TBrush(TColor(128, 128, 128))); break;
            case emf::DKGRAY_BRUSH: dc_.SelectBrush(TBrush(TColor(64, 64, 64))); break;
            case emf::BLACK_BRUSH: dc_.SelectBrush(TBrush(TColor(0, 0, 0))); break;
            case emf::NULL_BRUSH: dc_.SelectBrush(TBrush::Null()); break;
            case emf::WHITE_PEN: dc_.SelectPen(TPen(TColor(255, 255, 255))); break;
            case emf::BLACK_PEN: dc_.SelectPen(TPen(TColor(0, 0, 0))); break;
            case emf::NULL_PEN: dc_.SelectPen(TPen::Null()); break;
            case emf::OEM_FIXED_FONT:
            case emf::ANSI_FIXED_FONT:
            case emf::SYSTEM_FIXED_FONT: dc_.SelectFont(TFont("Courier New", -13)); break;
            case emf::ANSI_VAR_FONT:
            case emf::SYSTEM_FONT:
            case emf::DEVICE_DEFAULT_FONT:
            case emf::DEFAULT_GUI_FONT: dc_.SelectFont(TFont()); break;
            default: break;
        }
    }

    void drawBitmap(const emf::Record& r, std::size_t offBmi, std::size_t cbBmi, std::size_t offBits, std::size_t cbBits,
                    TRect dst, int xSrc, int ySrc, int cxSrc, int cySrc) {
        // The header must be at least 12 bytes, and both ranges must lie inside the record.
        if (cbBmi < 12 || !r.has(offBmi, cbBmi) || !r.has(offBits, cbBits)) return;
        if (r.u32(offBmi + 16) != 0 && r.u32(offBmi + 16) != 3) return;  // compressed: not played
        // A 14-byte BMP file header is put in front of the record's header and bits so that
        // DecodeBmp can read them. For example, 40 header bytes and 400 bits give a total of 454
        // and a pixel offset of 54, both stored little-endian.
        const std::uint32_t total = std::uint32_t(14 + cbBmi + cbBits);
        const std::uint32_t off = std::uint32_t(14 + cbBmi);
        std::vector<std::uint8_t> file(total, 0);
        file[0] = 'B';
        file[1] = 'M';
        for (int i = 0; i < 4; ++i) {
            file[2 + i] = std::uint8_t(total >> (8 * i));
            file[10 + i] = std::uint8_t(off >> (8 * i));
        }
        std::memcpy(file.data() + 14, r.data.data() + offBmi, cbBmi);
        if (cbBits) std::memcpy(file.data() + off, r.data.data() + offBits, cbBits);
        TMemoryBitmap bmp;
        if (!TMemoryBitmap::DecodeBmp(file, bmp)) return;
        // Source y counts from the bottom row of the bitmap.
        const double srcTop = double(bmp.Height()) - ySrc - cySrc;
        double sx0 = std::min(double(xSrc), double(xSrc) + cxSrc), sx1 = std::max(double(xSrc), double(xSrc) + cxSrc);
        double sy0 = std::min(srcTop, srcTop + cySrc), sy1 = std::max(srcTop, srcTop + cySrc);
        if (sx1 <= sx0 || sy1 <= sy0) return;
        // Only the part of the source inside the bitmap is drawn, into the matching part of the
        // destination: a source far beyond the bitmap copies nothing (and never makes a block of
        // its size when the drawing is recorded again).
        const TRect d = mapRect(dst);
        // kx and ky are destination pixels per source pixel. For example, source x -10..90 on a
        // bitmap 50 wide into destination 0..200 gives kx 2, so the crop 0..50 draws into 20..120.
        const double kx = (double(d.right) - d.left) / (sx1 - sx0), ky = (double(d.bottom) - d.top) / (sy1 - sy0);
        const double cx0 = std::max(sx0, 0.0), cx1 = std::min(sx1, double(bmp.Width()));
        const double cy0 = std::max(sy0, 0.0), cy1 = std::min(sy1, double(bmp.Height()));
        if (cx1 <= cx0 || cy1 <= cy0) return;
        const TRect part(clampCoord(d.left + (cx0 - sx0) * kx), clampCoord(d.top + (cy0 - sy0) * ky),
                         clampCoord(d.left + (cx1 - sx0) * kx), clampCoord(d.top + (cy1 - sy0) * ky));
        dc_.DrawBitmap(part, bmp, TRect(clampCoord(cx0), clampCoord(cy0), clampCoord(cx1), clampCoord(cy1)));
    }

    void addToPath(const std::vector<TPoint>& pts, bool startNew, bool close) {
        if (pts.empty()) return;
        // A new figure starts on request or when there is none yet.
        if (startNew || path_.empty()) {
            path_.push_back({});
        }
        auto& fig = path_.back();
        fig.pts.insert(fig.pts.end(), pts.begin(), pts.end());
        // Closing marks the figure and opens an empty one, so later points do not join it.
        if (close) {
            fig.closed = true;
            path_.push_back({});
        }
    }

    // Each full group of three control points after the running start yields 16 points; an
    // incomplete trailing group is ignored, and the start itself is not included. For example, 3
    // or 4 control points both give 16 points.
    static std::vector<TPoint> flattenBezier(TPoint start, const std::vector<TPoint>& ctl) {
        std::vector<TPoint> out;
        TPoint p0 = start;
        for (std::size_t i = 0; i + 2 < ctl.size(); i += 3) {
            const TPoint p1 = ctl[i], p2 = ctl[i + 1], p3 = ctl[i + 2];
            for (int k = 1; k <= 16; ++k) {
                const double t = k / 16.0, u = 1 - t;
                const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
                const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
                out.emplace_back(clampCoord(x), clampCoord(y));
            }
            p0 = p3;
        }
        return out;
    }

    // Points are already in device pixels from mapPath. Figures with fewer than 2 points are
    // skipped. Filling draws all figures as one PolyPolygon, outlined only when stroke is set; a
    // stroke alone draws each figure as a polyline, repeating the first point for closed ones. The
    // path is cleared even when nothing is drawn.
    void fillPath(bool stroke, bool fill) {
        std::vector<TPoint> pts;
        std::vector<int> counts;
        for (const auto& fig : path_) {
            if (fig.pts.size() < 2) continue;
            if (fill) {
                pts.insert(pts.end(), fig.pts.begin(), fig.pts.end());
                counts.push_back(int(fig.pts.size()));
            }
        }
        if (fill && !pts.empty()) {
            TPen old = dc_.Pen();
            if (!stroke) dc_.SelectPen(TPen::Null());
            dc_.PolyPolygon(pts, counts);
            if (!stroke) dc_.SelectPen(old);
        }
        if (stroke && !fill) {
            for (const auto& fig : path_) {
                if (fig.pts.size() < 2) continue;
                std::vector<TPoint> line = fig.pts;
                if (fig.closed) line.push_back(fig.pts.front());
                dc_.Polyline(line);
            }
        }
        path_.clear();
    }

    // Records whose fields fail to read are skipped without changing any state.
    void play(const emf::Record& r) {
        using namespace emf;
        switch (r.type) {
            case EMR_CREATEPEN:
            case EMR_EXTCREATEPEN: {
                emf::LogPen lp;
                // The handle index is read at offset 8; store ignores index 0 and indices beyond
                // the table.
                if (ReadPen(r, lp)) store(r.u32(8), lp);
                break;
            }
            case EMR_CREATEBRUSHINDIRECT: {
                emf::LogBrush lb;
                if (ReadBrush(r, lb)) store(r.u32(8), lb);
                break;
            }
            case EMR_EXTCREATEFONTINDIRECTW: {
                emf::LogFontW f;
                if (ReadFont(r, f)) store(r.u32(8), f);
                break;
            }
            // An empty slot or an index out of range changes nothing.
            case EMR_SELECTOBJECT: {
                const std::uint32_t h = r.u32(8);
                if (h & kStockObject) {
                    selectStock(h & ~kStockObject);
                } else if (h < objects_.size()) {
                    const Object& o = objects_[h];
                    if (auto* p = std::get_if<emf::LogPen>(&o)) selectPen(*p);
                    else if (auto* b = std::get_if<emf::LogBrush>(&o)) selectBrush(*b);
                    else if (auto* f = std::get_if<emf::LogFontW>(&o)) selectFont(*f);
                }
                break;
            }
            case EMR_DELETEOBJECT: {
                const std::uint32_t h = r.u32(8);
                // Only the table slot is emptied; the DC's current pen, brush or font stays
                // selected.
                if (h < objects_.size()) objects_[h] = std::monostate();
                break;
            }
            // Only the low 24 bits are kept as the colour.
            case EMR_SETTEXTCOLOR: dc_.SetTextColor(TColor(r.u32(8) & 0xFFFFFF)); break;
            case EMR_SETBKCOLOR: dc_.SetBkColor(TColor(r.u32(8) & 0xFFFFFF)); break;
            case EMR_SETBKMODE: dc_.SetBkMode(r.u32(8) == TRANSPARENT ? TBkMode::Transparent : TBkMode::Opaque); break;
            // Only the centre, baseline and update-position bits are passed on.
            case EMR_SETTEXTALIGN: dc_.SetTextAlign(r.u32(8) & (kTaCenter | kTaBaseline | kTaUpdateCp)); break;
            case EMR_SETROP2: {
                const std::uint32_t v = r.u32(8);
                // Values other than these three play as Copy.
                dc_.SetRop(v == R2_XORPEN ? TRop::Xor : v == R2_NOT ? TRop::Not : v == 10 ? TRop::NotXor : TRop::Copy);
                break;
            }
            // Each page change recomputes t_ at once, so the next points use the new mapping.
            case EMR_SETMAPMODE: page_.mapMode = r.u32(8); update(); break;
            case EMR_SETWINDOWORGEX: page_.windowOrg = r.pointl(8); update(); break;
            case EMR_SETVIEWPORTORGEX: page_.viewportOrg = r.pointl(8); update(); break;
            case EMR_SETWINDOWEXTEX: page_.windowExt = TSize(r.i32(8), r.i32(12)); update(); break;
            case EMR_SETVIEWPORTEXTEX: page_.viewportExt = TSize(r.i32(8), r.i32(12)); update(); break;
            case EMR_SCALEVIEWPORTEXTEX:
            case EMR_SCALEWINDOWEXTEX: {
                TSize& ext = r.type == EMR_SCALEVIEWPORTEXTEX ? page_.viewportExt : page_.windowExt;
                const int xn = r.i32(8), xd = r.i32(12), yn = r.i32(16), yd = r.i32(20);
                // The product is taken in 64 bits and divided as integers before rounding. For
                // example, an extent of 1001 scaled by 1/2 gives 500. A zero denominator leaves
                // the extent as it is.
                if (xd && yd)
                    ext = TSize(roundWithin(double(std::int64_t(ext.cx) * xn / xd), INT32_MIN, INT32_MAX),
                                roundWithin(double(std::int64_t(ext.cy) * yn / yd), INT32_MIN, INT32_MAX));
                update();
                break;
            }
            case EMR_SETWORLDTRANSFORM:
                if (const auto x = xformAt(r, 8)) setWorld(*x);
                break;
            case EMR_MODIFYWORLDTRANSFORM: {
                const auto xf = xformAt(r, 8);
                if (!xf) break;
                const Affine& x = *xf;
                switch (r.u32(32)) {
                    case MWT_IDENTITY: setWorld(Affine()); break;
                    // Left multiply applies x before the current world transform, right multiply
                    // after it; unknown modes are ignored.
                    case MWT_LEFTMULTIPLY: setWorld(page_.world.after(x)); break;
                    case MWT_RIGHTMULTIPLY: setWorld(x.after(page_.world)); break;
                    case MWT_SET: setWorld(x); break;
                    default: break;
                }
                break;
            }
            case EMR_SAVEDC:
                // Far deeper than any real picture nests: further saves are ignored (and so are
                // the restores that would go below the levels kept).
                if (pages_.size() >= kMaxSavedStates) break;
                // A DC save and a page push always happen together, so both stacks have the same
                // depth.
                dc_.SaveDC();
                pages_.push_back(page_);
                break;
            case EMR_RESTOREDC: {
                const int rel = r.i32(8);
                const int depth = int(pages_.size());
                // For example, at depth 3, rel -1 restores level 3 with RestoreDC(-1), and rel 1
                // restores level 1 with RestoreDC(-3). Targets out of range, including those past
                // the ignored saves, do nothing.
                const int target = rel < 0 ? depth + rel + 1 : rel;
                if (target >= 1 && target <= depth) {
                    dc_.RestoreDC(-(depth - target + 1));
                    page_ = pages_[std::size_t(target - 1)];
                    pages_.resize(std::size_t(target - 1));
                    update();
                }
                break;
            }
            case EMR_MOVETOEX:
                cur_ = r.pointl(8);
                // Inside a path, the move starts a new figure holding the logical point; mapPath
                // maps it later.
                if (inPath_) path_.push_back({{cur_}, false});
                else dc_.MoveTo(map(cur_));
                break;
            case EMR_LINETO: {
                const TPoint p = r.pointl(8);
                if (inPath_) addToPath({p}, false, false);
                else {
                    // The DC moves to the mapped cur_ first, so the line starts at the current
                    // point this player tracks.
                    dc_.MoveTo(map(cur_));
                    dc_.LineTo(map(p));
                }
                cur_ = p;
                break;
            }
            case EMR_POLYLINE:
            case EMR_POLYLINE16:
            case EMR_POLYGON:
            case EMR_POLYGON16: {
                std::vector<TPoint> pts;
                if (!ReadPoints(r, pts) || pts.empty()) break;
                const bool polygon = r.type == EMR_POLYGON || r.type == EMR_POLYGON16;
                // In a path each polyline or polygon opens its own figure, and polygons are
                // closed.
                if (inPath_) addToPath(pts, true, polygon);
                else if (polygon) dc_.Polygon(mapAll(pts));
                else dc_.Polyline(mapAll(pts));
                break;
            }
            case EMR_POLYLINETO:
            case EMR_POLYLINETO16: {
                std::vector<TPoint> pts;
                if (!ReadPoints(r, pts) || pts.empty()) break;
                if (inPath_) addToPath(pts, false, false);
                else {
                    // Outside a path the line starts at the current point; either way cur_ becomes
                    // the last point.
                    std::vector<TPoint> all{cur_};
                    all.insert(all.end(), pts.begin(), pts.end());
                    dc_.Polyline(mapAll(all));
                }
                cur_ = pts.back();
                break;
            }
            case EMR_POLYBEZIER:
            case EMR_POLYBEZIER16:
            case EMR_POLYBEZIERTO:
            case EMR_POLYBEZIERTO16: {
                std::vector<TPoint> pts;
                if (!ReadPoints(r, pts) || pts.empty()) break;
                const bool to = r.type == EMR_POLYBEZIERTO || r.type == EMR_POLYBEZIERTO16;
                // The To forms start at cur_, the others at their first point. For example, four
                // points of PolyBezier give the start plus 16 points.
                TPoint start = to ? cur_ : pts.front();
                std::vector<TPoint> ctl(pts.begin() + (to ? 0 : 1), pts.end());
                std::vector<TPoint> line = flattenBezier(start, ctl);
                line.insert(line.begin(), start);
                // In a path the To forms continue the current figure without repeating the start,
                // while the others open a new figure; only the To forms move cur_.
                if (inPath_) addToPath(to ? std::vector<TPoint>(line.begin() + 1, line.end()) : line, !to, false);
                else dc_.Polyline(mapAll(line));
                if (to) cur_ = line.back();
                break;
            }
            case EMR_POLYPOLYLINE:
            case EMR_POLYPOLYLINE16:
            case EMR_POLYPOLYGON:
            case EMR_POLYPOLYGON16: {
                std::vector<std::uint32_t> counts;
                std::vector<TPoint> pts;
                if (!ReadPolyPoly(r, counts, pts)) break;
                const bool polygon = r.type == EMR_POLYPOLYGON || r.type == EMR_POLYPOLYGON16;
                // In a path each count becomes a separate figure.
                if (inPath_) {
                    std::size_t at = 0;
                    for (std::uint32_t c : counts) {
                        addToPath(std::vector<TPoint>(pts.begin() + std::ptrdiff_t(at), pts.begin() + std::ptrdiff_t(at + c)), true, polygon);
                        at += c;
                    }
                } else if (polygon) {
                    std::vector<int> ic(counts.begin(), counts.end());
                    dc_.PolyPolygon(mapAll(pts), ic);
                } else {
                    std::size_t at = 0;
                    std::vector<TPoint> m = mapAll(pts);
                    for (std::uint32_t c : counts) {
                        dc_.Polyline(std::span<const TPoint>(m.data() + at, c));
                        at += c;
                    }
                }
                break;
            }
            // A rounded rectangle plays as a plain rectangle; in a path it adds a closed
            // four-corner figure.
            case EMR_RECTANGLE:
            case EMR_ROUNDRECT: {
                const TRect box = r.rectl(8);
                if (inPath_) {
                    addToPath({TPoint(box.left, box.top), TPoint(box.right, box.top), TPoint(box.right, box.bottom),
                               TPoint(box.left, box.bottom)}, true, true);
                } else {
                    dc_.Rectangle(mapRect(box));
                }
                break;
            }
            case EMR_ELLIPSE:
                // An ellipse inside a path adds nothing.
                if (!inPath_) dc_.Ellipse(mapRect(r.rectl(8)));
                break;
            case EMR_ARC:
            case EMR_ARCTO:
            case EMR_CHORD:
            case EMR_PIE:
                if (!inPath_) {
                    const TRect box = mapRect(r.rectl(8));
                    const TPoint a = map(r.pointl(24)), b = map(r.pointl(32));
                    // A chord is drawn as a pie and ArcTo as an arc; cur_ is not moved, and inside
                    // a path nothing is added.
                    if (r.type == EMR_PIE || r.type == EMR_CHORD) dc_.Pie(box, a, b);
                    else dc_.Arc(box, a, b);
                }
                break;
            case EMR_SETPIXELV: {
                const TPoint p = map(r.pointl(8));
                dc_.SetPixel(p.x, p.y, TColor(r.u32(16) & 0xFFFFFF));
                break;
            }
            case EMR_EXTTEXTOUTW:
            case EMR_EXTTEXTOUTA: {
                TPoint ref;
                std::uint32_t options = 0;
                TRect box;
                std::u16string text;
                std::string ansi;
                if (!ReadText(r, ref, options, box, text, &ansi)) break;
                // With the opaque option, a non-empty box is filled with the background colour
                // before the text.
                if ((options & ETO_OPAQUE) && box.right > box.left && box.bottom > box.top)
                    dc_.FillRect(mapRect(box), TBrush(dc_.BkColor()));
                const TPoint p = map(ref);
                if (r.type == EMR_EXTTEXTOUTA) {
                    dc_.TextOut(p.x, p.y, ansi);
                } else {
                    // In a Symbol font, codes F020..F0FF are replaced by SymbolChar of their low
                    // byte; for example, U+F061 becomes SymbolChar(0x61).
                    if (dc_.Font().IsSymbol())
                        for (char16_t& c : text)
                            if (c >= 0xF020 && c <= 0xF0FF) c = SymbolChar(static_cast<unsigned char>(c & 0xFF));
                    dc_.TextOutW(p.x, p.y, text);
                }
                break;
            }
            case EMR_INTERSECTCLIPRECT: dc_.IntersectClipRect(mapRect(r.rectl(8))); break;
            case EMR_EXTSELECTCLIPRGN: {
                const std::uint32_t cb = r.u32(8), mode = r.u32(12);
                // A zero-size copy resets to the clip the DC had before playing. With region data,
                // only the rectangle read at offset 32 is used: copy replaces the clip with it,
                // AND intersects with it, and other modes change nothing.
                if (cb == 0 && mode == RGN_COPY) {
                    resetClip();
                } else if (cb >= 32 && r.has(16, 32)) {
                    const TRect bound = r.rectl(32);
                    if (mode == RGN_COPY) {
                        resetClip();
                        dc_.IntersectClipRect(mapRect(bound));
                    } else if (mode == RGN_AND) {
                        dc_.IntersectClipRect(mapRect(bound));
                    }
                }
                break;
            }
            case EMR_BEGINPATH:
                // Beginning a path discards any figures left from before.
                inPath_ = true;
                path_.clear();
                break;
            // Ending the path keeps its figures for a later fill or stroke.
            case EMR_ENDPATH: inPath_ = false; break;
            case EMR_ABORTPATH:
                inPath_ = false;
                path_.clear();
                break;
            case EMR_CLOSEFIGURE:
                // Closing marks the last figure and opens a new empty one.
                if (!path_.empty()) {
                    path_.back().closed = true;
                    path_.push_back({});
                }
                break;
            // The path is mapped to device pixels once, just before drawing, and fillPath clears
            // it.
            case EMR_FILLPATH: mapPath(); fillPath(false, true); break;
            case EMR_STROKEPATH: mapPath(); fillPath(true, false); break;
            case EMR_STROKEANDFILLPATH: mapPath(); fillPath(true, true); break;
            case EMR_STRETCHDIBITS: {
                const TRect dst = rectFromSize(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
                drawBitmap(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60), dst, r.i32(32), r.i32(36), r.i32(40), r.i32(44));
                break;
            }
            case EMR_SETDIBITSTODEVICE: {
                // The same size fields give both the destination and source sizes, so this record
                // is drawn without scaling.
                const TRect dst = rectFromSize(r.i32(24), r.i32(28), r.i32(40), r.i32(44));
                drawBitmap(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60), dst, r.i32(32), r.i32(36), r.i32(40), r.i32(44));
                break;
            }
            case EMR_BITBLT:
            case EMR_STRETCHBLT: {
                const TRect dst = rectFromSize(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
                const std::uint32_t cbBmi = r.u32(88);
                // Without bitmap data, the destination is filled with the current brush.
                if (cbBmi == 0) {
                    // A pattern fill with the current brush.
                    dc_.FillRect(mapRect(dst), dc_.Brush());
                } else {
                    // BitBlt copies a source the size of its destination, while StretchBlt reads
                    // its own source size.
                    const int cx = r.type == EMR_STRETCHBLT ? r.i32(100) : r.i32(32);
                    const int cy = r.type == EMR_STRETCHBLT ? r.i32(104) : r.i32(36);
                    drawBitmap(r, r.u32(84), cbBmi, r.u32(92), r.u32(96), dst, r.i32(44), r.i32(48), cx, cy);
                }
                break;
            }
            default: break;  // comments, palettes, colour management and the rest: nothing to draw
        }
    }

    void mapPath() {
        for (auto& fig : path_)
            for (TPoint& p : fig.pts) p = map(p);
    }
    void resetClip() {
        // The clip returns to the box the DC had when playing began.
        if (initialClip_) dc_.SetClipRect(clipBox_);
        else dc_.ClearClip();
    }
    template <class T>
    void store(std::uint32_t h, const T& obj) {
        // Handle 0 and indices beyond the table are not stored.
        if (h > 0 && h < objects_.size()) objects_[h] = obj;
    }

    struct Figure {
        std::vector<TPoint> pts;
        bool closed = false;
    };

    TDC& dc_;
    // This refers to the header that TMetafile::Play parses, which lives until the player is gone.
    const emf::Header& header_;
    Affine base_, t_;
    double scale_ = 1;
    PageState page_;
    std::vector<PageState> pages_;
    std::vector<Object> objects_;
    // The logical current position, kept in picture coordinates, not device pixels.
    TPoint cur_;
    bool inPath_ = false;
    std::vector<Figure> path_;
    bool initialClip_ = false;
    TRect clipBox_;
};

}  // namespace

bool TMetafile::Play(TDC& dc, const TRect& dst) const {
    // An empty picture or an empty destination draws nothing and gives false.
    if (IsEmpty() || dst.Width() <= 0 || dst.Height() <= 0) return false;
    // The structure was checked and indexed once, when the picture was made.
    emf::Header h;
    if (!emf::ParseHeader(bytes_, h)) return false;
    // The DC's state is saved around playing. The player's scope ends before RestoreDC, so pens,
    // clips and modes set by the picture do not outlast the call.
    const int level = dc.SaveDC();
    {
        Player p(dc, h, dst);
        p.Play(bytes_, records_);
    }
    dc.RestoreDC(level);
    return true;
}

std::string TMetafile::ToSvg(TSize size) const {
    if (IsEmpty()) return {};
    // A size of zero or less means the natural size. Each side is then kept within 1..16384, so
    // the SVG is never empty or unbounded.
    if (size.cx <= 0 || size.cy <= 0) size = NaturalSize();
    size.cx = std::clamp(size.cx, 1, 16384);
    size.cy = std::clamp(size.cy, 1, 16384);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator gen;
    gen.setOutputDevice(&buffer);
    gen.setSize(QSize(size.cx, size.cy));
    gen.setViewBox(QRect(0, 0, size.cx, size.cy));
    gen.setResolution(96);
    {
        // The TDC paints on the SVG generator, and its scope ends before the buffer is read, so
        // painting has finished by then.
        TDC dc(static_cast<QPaintDevice*>(&gen));
        Play(dc, TRect(0, 0, size.cx, size.cy));
    }
    return buffer.data().toStdString();
}

}  // namespace marlith
