/*
 * Implements a GDI-style device context on top of QPainter. The drawing state (pen, brush, font,
 * colours, alignment, raster operation, current position and clip) lives in Impl, and the apply
 * helpers turn it into painter settings whenever it changes. A context either borrows a painter
 * (saved at construction, restored at destruction), owns a painter on a device or bitmap, or has
 * no painter at all and only measures text against a reference size and dpi. Drawing calls report
 * to the optional sink first, then draw when there is a painter, and note drawn rectangles when
 * tracking is on. Plain 32-bit images get direct pixel writes for solid fills, single pixels and
 * one-pixel lines.
 */
#include "platform/gdi/dc.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QBrush>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/direct_lines.h"
#include "platform/gdi/emf_records.h"
#include "base/codepage.h"
#include "platform/gdi/gdi_qt.h"

namespace marlith {

// The part of the context that SaveDC copies and RestoreDC brings back. It starts with text colour
// 0, background 0xFFFFFF drawn opaque, left-top alignment, copy mode and no clip.
struct TDC::State {
    TPen pen;
    TBrush brush;
    TFont font;
    TColor textColor{0};
    TColor bkColor{0xFFFFFF};
    TBkMode bkMode = TBkMode::Opaque;
    unsigned align = kTaLeft | kTaTop;
    TRop rop = TRop::Copy;
    TPoint pos;
    bool clipOn = false;
    // Meaningful only while clipOn is true; always stored normalized.
    TRect clip;
};

struct TDC::Impl {
    State st;
    std::vector<State> stack;
    // Set only when the context began its own painter on a device; the destructor ends it, and it
    // is freed with the context.
    std::unique_ptr<QPainter> own;
    // Decides between restore and end in the destructor; it is true for the borrowing constructor
    // even when the painter given is null.
    bool borrowed = false;
    // The device seen as a QImage when it is one; the direct pixel paths, GetPixel and blits from
    // this context need it.
    QImage* image = nullptr;
    QPaintDevice* device = nullptr;
    bool hadClip = false;   // the clip a borrowed painter came with
    // applyClip reapplies this region first, so the context's own clip can never reach beyond what
    // the borrowed painter allowed.
    QRegion baseClip;
    QFont qfont;
    // refSize and dpi answer the device queries only when there is no device.
    TSize refSize;
    int dpi = 96;
    // Whether the paint engine supports raster-op composition modes; without it, every raster
    // operation falls back to plain copying.
    bool rasterOps = false;
    // Drawn areas (TrackDrawnAreas).
    bool trackAreas = false;
    // Set when the drawn areas can no longer be listed, so the whole surface counts as drawn.
    bool areasWhole = false;
    std::vector<TRect> areas;
};

namespace {

// TRect's right and bottom edges are exclusive, so a QRect built from the width and height covers
// the same pixels.
QRect toQRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Swaps reversed corners; for example, (10,5,2,1) becomes (2,1,10,5).
TRect normalized(const TRect& r) {
    return TRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom));
}

QPainter::CompositionMode modeFor(TRop rop) {
    switch (rop) {
        case TRop::Xor: return QPainter::RasterOp_SourceXorDestination;
        case TRop::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
        case TRop::Not: return QPainter::RasterOp_NotDestination;
        case TRop::And: return QPainter::RasterOp_SourceAndDestination;
        case TRop::Or: return QPainter::RasterOp_SourceOrDestination;
        case TRop::Copy: break;
    }
    // Copy, and any value not listed above, means ordinary source-over drawing.
    return QPainter::CompositionMode_SourceOver;
}

// Parametric angle (degrees, counter-clockwise, y up) of the ray from the box centre through p.
double rayAngle(const QRectF& box, TPoint p) {
    // Radii are at least half a pixel so that a flat box does not divide by zero. The y axis is
    // flipped so that a point straight above the centre gives 90 and one to the right gives 0.
    double rx = std::max(box.width() / 2, 0.5), ry = std::max(box.height() / 2, 0.5);
    double dx = (p.x - box.center().x()) / rx, dy = -(p.y - box.center().y()) / ry;
    // A point at the centre has no direction; 0 is used instead of atan2(0, 0).
    if (dx == 0 && dy == 0) return 0;
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

// The direct line drawer of a painter on an image, with the clip the device context set
// (within the clip a borrowed painter came with, when that is one rectangle).
DirectLines directLines(QPainter& painter, const QImage* image, bool hadClip, const QRegion& baseClip, bool clipOn,
                        const TRect& clip) {
    // Without an image, the default drawer is returned, and callers must check Usable before using
    // it.
    if (!image) return DirectLines();
    QRect area = image->rect();
    if (hadClip) {
        // A clip made of several rectangles cannot be described by one area, so direct drawing is
        // turned off.
        if (baseClip.rectCount() != 1) return DirectLines();
        area &= baseClip.boundingRect();
    }
    if (clipOn) area &= toQRect(clip);
    // The third argument tells the drawer whether any clip applies at all.
    return DirectLines(painter, image, hadClip || clipOn, area);
}

}  // namespace

// The painter is saved before any change so that the destructor's restore undoes everything this
// context set on it.
TDC::TDC(QPainter* painter) : painter_(painter), d_(std::make_unique<Impl>()) {
    d_->borrowed = true;
    if (painter_) {
        painter_->save();
        d_->device = painter_->device();
        d_->hadClip = painter_->hasClipping();
        if (d_->hadClip) d_->baseClip = painter_->clipRegion();
    }
    // Only an image device allows direct pixel access and blitting from this context.
    if (d_->device && d_->device->devType() == QInternal::Image) d_->image = static_cast<QImage*>(d_->device);
    if (painter_) {
        // Shapes are drawn without antialiasing to get hard pixel edges, while text stays
        // smoothed.
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        d_->rasterOps = painter_->paintEngine() && painter_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    }
    // The initial state is pushed into the painter so that drawing matches the defaults in State
    // before anything is selected.
    d_->qfont = ToQFont(d_->st.font);
    applyPen();
    applyBrush();
    applyRop();
}

TDC::TDC(QPaintDevice* device) : d_(std::make_unique<Impl>()) {
    d_->device = device;
    if (device) {
        d_->own = std::make_unique<QPainter>();
        // If begin fails, painter_ stays null and nothing is drawn, although text is still
        // measured against the device.
        if (d_->own->begin(device)) painter_ = d_->own.get();
        if (device->devType() == QInternal::Image) d_->image = static_cast<QImage*>(device);
    }
    if (painter_) {
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        d_->rasterOps = painter_->paintEngine() && painter_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    }
    d_->qfont = ToQFont(d_->st.font);
    applyPen();
    applyBrush();
    applyRop();
}

// An empty bitmap gives a context with no device and no painter.
TDC::TDC(TMemoryBitmap& bitmap) : TDC(bitmap.IsEmpty() ? static_cast<QPaintDevice*>(nullptr) : &bitmap.Image()) {}

// Has no painter: drawing calls only report to the sink and move the state, while measurements use
// the font alone.
TDC::TDC(TSize referenceSize, int dpi) : d_(std::make_unique<Impl>()) {
    d_->refSize = referenceSize;
    d_->dpi = dpi > 0 ? dpi : 96;
    d_->qfont = ToQFont(d_->st.font);
}

TDC::~TDC() {
    // A context without a painter has nothing to restore or end.
    if (!painter_) return;
    if (d_->borrowed) {
        painter_->restore();
    } else {
        painter_->end();
    }
}

// --- Objects -------------------------------------------------------------------------------

TPen TDC::SelectPen(const TPen& pen) {
    // The previous pen is returned so the caller can select it again later.
    TPen old = d_->st.pen;
    if (sink_) sink_->OnSelectPen(pen);
    d_->st.pen = pen;
    applyPen();
    return old;
}

TBrush TDC::SelectBrush(const TBrush& brush) {
    TBrush old = d_->st.brush;
    if (sink_) sink_->OnSelectBrush(brush);
    d_->st.brush = brush;
    applyBrush();
    return old;
}

TFont TDC::SelectFont(const TFont& font) {
    TFont old = d_->st.font;
    if (sink_) sink_->OnSelectFont(font);
    d_->st.font = font;
    d_->qfont = ToQFont(font);
    return old;
}

const TPen& TDC::Pen() const { return d_->st.pen; }
const TBrush& TDC::Brush() const { return d_->st.brush; }
const TFont& TDC::Font() const { return d_->st.font; }

void TDC::applyPen() {
    if (!painter_) return;
    const TPen& p = d_->st.pen;
    if (p.IsNull()) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    QPen q(ToQColor(p.Color()));
    // Widths 0 and 1 both become a cosmetic pen (Qt width 0), which is one device pixel wide under
    // any transformation.
    const bool cosmetic = p.Width() <= 1;
    q.setWidth(cosmetic ? 0 : p.Width());
    // One-pixel lines leave out their end pixel, as LineTo always has; wide lines get round
    // ends and joins.
    q.setCapStyle(cosmetic ? Qt::FlatCap : Qt::RoundCap);
    q.setJoinStyle(cosmetic ? Qt::MiterJoin : Qt::RoundJoin);
    switch (p.Type()) {
        // Qt measures dash patterns in pen widths, so for a cosmetic pen these lengths are pixels.
        case TLineType::Dot: q.setDashPattern({3, 3}); break;
        case TLineType::Dash: q.setDashPattern({18, 6}); break;
        case TLineType::DashDot: q.setDashPattern({9, 6, 3, 6}); break;
        case TLineType::DashDotDot: q.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
    }
    if (!cosmetic && p.Type() != TLineType::Solid) {
        // Dash lengths are in pen widths for wide pens; keep round ends from closing the gaps.
        q.setCapStyle(Qt::FlatCap);
        QList<qreal> pat = q.dashPattern();
        // For a wide pen, each length is halved with a minimum of 1; Dash {18, 6} becomes {9, 3},
        // which at width 4 means 36-pixel dashes and 12-pixel gaps.
        for (qreal& v : pat) v = std::max<qreal>(1.0, v / 2);
        q.setDashPattern(pat);
    }
    painter_->setPen(q);
}

void TDC::applyBrush() {
    if (!painter_) return;
    const TBrush& b = d_->st.brush;
    // The background colour and mode are set here because the painter fills hatch gaps and dash
    // gaps with them when in opaque mode.
    painter_->setBackground(QBrush(ToQColor(d_->st.bkColor)));
    painter_->setBackgroundMode(d_->st.bkMode == TBkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    switch (b.Style()) {
        case TBrush::TStyle::Null: painter_->setBrush(Qt::NoBrush); return;
        case TBrush::TStyle::Solid: painter_->setBrush(QBrush(ToQColor(b.Color()))); return;
        case TBrush::TStyle::Hatched: {
            // Stays horizontal for any hatch value not listed below.
            Qt::BrushStyle s = Qt::HorPattern;
            switch (b.Hatch()) {
                case THatch::Horizontal: s = Qt::HorPattern; break;
                case THatch::Vertical: s = Qt::VerPattern; break;
                case THatch::FDiagonal: s = Qt::FDiagPattern; break;
                case THatch::BDiagonal: s = Qt::BDiagPattern; break;
                case THatch::Cross: s = Qt::CrossPattern; break;
                case THatch::DiagCross: s = Qt::DiagCrossPattern; break;
            }
            painter_->setBrush(QBrush(ToQColor(b.Color()), s));
            return;
        }
    }
}

void TDC::applyRop(bool forText) {
    if (!painter_) return;
    // A true forText always draws text with plain copying, whatever raster operation is selected.
    TRop rop = forText ? TRop::Copy : d_->st.rop;
    if (rop != TRop::Copy && !d_->rasterOps) rop = TRop::Copy;  // printers and PDF: plain drawing
    painter_->setCompositionMode(modeFor(rop));
}

void TDC::applyClip() {
    if (!painter_) return;
    // Resetting to the borrowed painter's clip (or to none) first means a new clip replaces the
    // previous one rather than narrowing it.
    if (d_->hadClip) painter_->setClipRegion(d_->baseClip);
    else painter_->setClipping(false);
    // With a borrowed clip present, the context clip is intersected with it; otherwise it replaces
    // the painter's clip outright.
    if (d_->st.clipOn) painter_->setClipRect(toQRect(d_->st.clip), d_->hadClip ? Qt::IntersectClip : Qt::ReplaceClip);
}

// --- Attributes ----------------------------------------------------------------------------

TColor TDC::SetTextColor(TColor c) {
    TColor old = d_->st.textColor;
    if (sink_) sink_->OnSetTextColor(c);
    // Nothing is applied here; drawText sets the pen from the text colour on each call.
    d_->st.textColor = c;
    return old;
}

TColor TDC::SetBkColor(TColor c) {
    TColor old = d_->st.bkColor;
    if (sink_) sink_->OnSetBkColor(c);
    d_->st.bkColor = c;
    // The painter's background brush carries this colour, so it is refreshed at once.
    applyBrush();
    return old;
}

TBkMode TDC::SetBkMode(TBkMode mode) {
    TBkMode old = d_->st.bkMode;
    if (sink_) sink_->OnSetBkMode(mode);
    d_->st.bkMode = mode;
    applyBrush();
    return old;
}

unsigned TDC::SetTextAlign(unsigned flags) {
    unsigned old = d_->st.align;
    if (sink_) sink_->OnSetTextAlign(flags);
    d_->st.align = flags;
    return old;
}

TRop TDC::SetRop(TRop rop) {
    TRop old = d_->st.rop;
    if (sink_) sink_->OnSetRop(rop);
    d_->st.rop = rop;
    applyRop();
    return old;
}

TColor TDC::TextColor() const { return d_->st.textColor; }
TColor TDC::BkColor() const { return d_->st.bkColor; }
TBkMode TDC::BkMode() const { return d_->st.bkMode; }
unsigned TDC::TextAlign() const { return d_->st.align; }
TRop TDC::Rop() const { return d_->st.rop; }

// --- Lines and shapes ------------------------------------------------------------------------

TPoint TDC::MoveTo(TPoint p) {
    TPoint old = d_->st.pos;
    if (sink_) sink_->OnMoveTo(p);
    // Only moves the current position; nothing is drawn.
    d_->st.pos = p;
    return old;
}

TPoint TDC::CurrentPosition() const { return d_->st.pos; }

// The current position moves even when nothing is drawn, and the call always reports success.
bool TDC::LineTo(TPoint p) {
    if (sink_) sink_->OnLineTo(p);
    TPoint from = d_->st.pos;
    d_->st.pos = p;
    // A zero-length line draws nothing, and a null pen draws nothing.
    if (painter_ && !d_->st.pen.IsNull() && !(from == p)) {
        // The two end points form the box; noteStroke normalizes it and widens it by the pen.
        noteStroke(TRect(from.x, from.y, p.x, p.y));
        painter_->drawLine(QPoint(from.x, from.y), QPoint(p.x, p.y));
    }
    return true;
}

bool TDC::LineThrough(std::span<const TPoint> points) {
    // An empty list leaves the current position alone and reports nothing.
    if (points.empty()) return true;
    // Reports the first point to the sink as a move and sets the position, so the sink sees a move
    // followed by line-to calls.
    MoveTo(points[0]);
    if (sink_)
        for (std::size_t i = 1; i < points.size(); ++i) sink_->OnLineTo(points[i]);
    if (painter_ && !d_->st.pen.IsNull()) {
        // A single box around all the points is noted, instead of one box per segment.
        if (d_->trackAreas) noteStroke(emf::PointsBox(points));
        // One call of the surface draws a batch of segments, each a line of its own (own ends, own
        // dash phase) as LineTo draws it. The one-pixel line drawer remembers the direction of
        // the line before within a call and lengthens a line that runs against it, so a batch
        // ends before a segment that could run against one in it. Wide pens (drawn as outlines)
        // and styled pens on an opaque background (whose gaps are drawn after all the dashes of
        // a call) go one segment a call.
        const TPen& pen = d_->st.pen;
        const bool together =
            pen.Width() <= 1 && (pen.Type() == TLineType::Solid || d_->st.bkMode == TBkMode::Transparent);
        // Legs inside the clip of a one-pixel solid pen go straight into an image's pixels, with
        // what the engine would draw for each (platform/gdi/direct_lines.h); the rest as below.
        const DirectLines direct = together && pen.Type() == TLineType::Solid && d_->st.rop == TRop::Copy
                                       ? directLines(*painter_, d_->image, d_->hadClip, d_->baseClip, d_->st.clipOn,
                                                     d_->st.clip)
                                       : DirectLines();
        // A batch holds at most 64 segments; when it is full it is drawn and a new one starts.
        constexpr int kBatch = 64;
        QLine lines[kBatch];
        int n = 0;
        unsigned directions = 0;  // of the batch: bit 0 down, 1 up, 2 right, 3 left
        auto flush = [&] {
            if (n > 0) painter_->drawLines(lines, n);
            n = 0;
            directions = 0;
        };
        for (std::size_t i = 1; i < points.size(); ++i) {
            const TPoint a = points[i - 1], b = points[i];
            // Zero-length segments are skipped, as LineTo skips them.
            if (a == b) continue;
            // A leg is drawn directly only when both of its ends lie inside the drawer's area.
            if (direct.Usable() && direct.Inside(a) && direct.Inside(b)) {
                direct.Line(a, b);
                continue;
            }
            const int dx = b.x - a.x, dy = b.y - a.y;
            const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
            // A diagonal segment clipped at the edge may count as either.
            unsigned mine = 0;
            if (ady >= adx) mine |= dy > 0 ? 1u : 2u;
            if (adx >= ady) mine |= dx > 0 ? 4u : 8u;
            // Swaps the down/up and right/left bits. Right (4) gives left (8). A 45-degree
            // down-right segment (1|4 = 5) gives up|left (2|8 = 10).
            const unsigned against = ((mine & 5u) << 1) | ((mine & 10u) >> 1);
            // A new batch starts for each segment when batching is off, when the batch is full, or
            // when this segment runs against a direction already in it.
            if (!together || n == kBatch || (directions & against)) flush();
            lines[n++] = QLine(a.x, a.y, b.x, b.y);
            directions |= mine;
        }
        flush();
    }
    // The last point becomes the current position, even when nothing was drawn.
    d_->st.pos = points.back();
    return true;
}

bool TDC::Polyline(std::span<const TPoint> points) {
    // Fewer than two points is a failure and is not reported to the sink.
    if (points.size() < 2) return false;
    if (sink_) sink_->OnPolyline(points);
    if (painter_ && !d_->st.pen.IsNull()) {
        // The area is noted even when the pen is null, though nothing is drawn then.
        noteStroke(emf::PointsBox(points));
        QPolygon poly;
        poly.reserve(qsizetype(points.size()));
        for (const TPoint& p : points) poly << QPoint(p.x, p.y);
        painter_->drawPolyline(poly);
    }
    return true;
}

bool TDC::Polygon(std::span<const TPoint> points) {
    if (points.size() < 2) return false;
    if (sink_) sink_->OnPolygon(points);
    if (painter_) {
        noteStroke(emf::PointsBox(points));
        QPolygon poly;
        poly.reserve(qsizetype(points.size()));
        for (const TPoint& p : points) poly << QPoint(p.x, p.y);
        // Odd-even filling: regions enclosed an odd number of times are filled. The pen strokes
        // the outline and the brush fills the inside.
        painter_->drawPolygon(poly, Qt::OddEvenFill);
    }
    return true;
}

bool TDC::PolyPolygon(std::span<const TPoint> points, std::span<const int> counts) {
    std::size_t total = 0;
    for (int c : counts) {
        // A negative count rejects the call before anything is reported.
        if (c < 0) return false;
        total += std::size_t(c);
    }
    // The counts must add up exactly to the number of points; for example, counts {3, 4} need 7
    // points.
    if (total != points.size() || points.empty()) return false;
    if (sink_) sink_->OnPolyPolygon(points, counts);
    if (painter_) {
        noteStroke(emf::PointsBox(points));
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        std::size_t at = 0;
        for (int c : counts) {
            QPolygon poly;
            for (int i = 0; i < c; ++i, ++at) poly << QPoint(points[at].x, points[at].y);
            // A count of 0 adds nothing. Each other ring is closed explicitly by repeating its
            // first point.
            if (c > 0) {
                poly << poly.front();
                path.addPolygon(QPolygonF(poly));
            }
        }
        painter_->drawPath(path);
    }
    return true;
}

bool TDC::Rectangle(const TRect& r0) {
    TRect r = normalized(r0);
    if (sink_) sink_->OnRectangle(r);
    // The sink gets the normalized rectangle even when it is empty, but nothing is drawn for it.
    if (!painter_ || r.Width() <= 0 || r.Height() <= 0) return true;
    noteStroke(r);
    const TPen& pen = d_->st.pen;
    // For example, a rectangle 2 pixels wide is all outline, so it is filled with the pen colour
    // and has no brush interior.
    if (!pen.IsNull() && pen.Width() <= 1 && (r.Width() <= 2 || r.Height() <= 2)) {
        // Too small for an interior: the outline covers it all.
        QBrush old = painter_->brush();
        QPen oldPen = painter_->pen();
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(ToQColor(pen.Color()));
        painter_->drawRect(QRect(r.left, r.top, r.Width(), r.Height()));
        // The painter's brush and pen are put back so that later shapes use the selected objects.
        painter_->setBrush(old);
        painter_->setPen(oldPen);
        return true;
    }
    // A one-pixel Qt outline of QRect(x, y, w, h) covers w + 1 columns, so shrinking by one puts
    // the outline on the last pixel inside the exclusive TRect.
    painter_->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    return true;
}

bool TDC::Ellipse(const TRect& r0) {
    TRect r = normalized(r0);
    if (sink_) sink_->OnEllipse(r);
    if (!painter_ || r.Width() <= 0 || r.Height() <= 0) return true;
    noteStroke(r);
    // A tiny ellipse is drawn as a rectangle. The sink is detached during that call, so it records
    // only the ellipse.
    if (r.Width() <= 2 || r.Height() <= 2) {
        TDrawSink* s = sink_;
        sink_ = nullptr;
        Rectangle(r);
        sink_ = s;
        return true;
    }
    painter_->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    return true;
}

bool TDC::Arc(const TRect& box0, TPoint start, TPoint end) {
    TRect box = normalized(box0);
    if (sink_) sink_->OnArc(box, start, end);
    // A box one pixel wide or less, or a null pen, draws nothing.
    if (!painter_ || box.Width() <= 1 || box.Height() <= 1 || d_->st.pen.IsNull()) return true;
    noteStroke(box);
    QRectF qb(box.left, box.top, box.Width() - 1, box.Height() - 1);
    // Qt angles are in sixteenths of a degree, counter-clockwise.
    double a0 = rayAngle(qb, start), a1 = rayAngle(qb, end);
    double span = a1 - a0;
    while (span <= 0) span += 360;
    painter_->drawArc(qb, int(std::lround(a0 * 16)), int(std::lround(span * 16)));
    return true;
}

bool TDC::Pie(const TRect& box0, TPoint start, TPoint end) {
    TRect box = normalized(box0);
    if (sink_) sink_->OnPie(box, start, end);
    // Unlike Arc, a null pen still draws the pie, since the brush fills it.
    if (!painter_ || box.Width() <= 1 || box.Height() <= 1) return true;
    noteStroke(box);
    QRectF qb(box.left, box.top, box.Width() - 1, box.Height() - 1);
    double a0 = rayAngle(qb, start), a1 = rayAngle(qb, end);
    double span = a1 - a0;
    while (span <= 0) span += 360;
    painter_->drawPie(qb, int(std::lround(a0 * 16)), int(std::lround(span * 16)));
    return true;
}

bool TDC::FillRect(const TRect& r0, const TBrush& brush) {
    TRect r = normalized(r0);
    if (sink_) sink_->OnFillRect(r, brush);
    // A null brush or an empty rectangle draws nothing.
    if (!painter_ || brush.IsNull() || r.Width() <= 0 || r.Height() <= 0) return true;
    noteArea(r);
    // A solid fill of a plain 32-bit image without clipping or transformation (a background) is
    // written row by row: the opaque pixels the painter's fill writes, without its set-up.
    QImage* img = d_->image;
    if (brush.Style() == TBrush::TStyle::Solid && img && img->devicePixelRatio() == 1 && !painter_->hasClipping() &&
        painter_->combinedTransform().type() == QTransform::TxNone && painter_->opacity() == 1.0 &&
        (img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32 ||
         img->format() == QImage::Format_ARGB32_Premultiplied)) {
        // The rectangle is cut to the image, so pixels outside it are never written.
        const QRect area = toQRect(r) & img->rect();
        const TColor c = brush.Color();
        // qRgb gives full alpha, which matches the opaque pixels of a solid fill.
        const QRgb pixel = qRgb(c.Red(), c.Green(), c.Blue());
        // The painter's own pixels (never detached while it paints); each row in one call of the
        // library's wide-character fill, whose characters are the pixels' 32 bits.
        static_assert(sizeof(wchar_t) == sizeof(QRgb));
        uchar* bits = const_cast<uchar*>(img->constBits());
        const qsizetype stride = img->bytesPerLine();
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::wmemset(reinterpret_cast<wchar_t*>(bits + y * stride) + area.left(), wchar_t(pixel),
                         std::size_t(area.width()));
        return true;
    }
    // Fills always use source-over, whatever raster operation is selected; applyRop below puts the
    // selected one back.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (brush.Style() == TBrush::TStyle::Solid) {
        painter_->fillRect(toQRect(r), ToQColor(brush.Color()));
    } else {
        // The brush is swapped in temporarily so applyBrush's hatch mapping and background can be
        // reused, then the selected brush is put back.
        TBrush old = d_->st.brush;
        d_->st.brush = brush;
        applyBrush();
        painter_->fillRect(toQRect(r), painter_->brush());
        d_->st.brush = old;
        applyBrush();
    }
    applyRop();
    return true;
}

TColor TDC::SetPixel(int x, int y, TColor c) {
    if (sink_) sink_->OnSetPixel(TPoint(x, y), c);
    if (painter_) {
        noteArea(TRect(x, y, x + 1, y + 1));
        // On a plain 32-bit image without clipping or transformation the pixel is written where
        // it lies: what the painter's one-pixel fill writes, without its set-up for each dot.
        QImage* img = d_->image;
        if (img && img->devicePixelRatio() == 1 && !painter_->hasClipping() &&
            painter_->transform().type() == QTransform::TxNone &&
            (img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32 ||
             img->format() == QImage::Format_ARGB32_Premultiplied)) {
            // A point outside the image is dropped silently, yet the colour is still returned.
            if (img->valid(x, y)) reinterpret_cast<QRgb*>(img->scanLine(y))[x] = qRgb(c.Red(), c.Green(), c.Blue());
            return c;
        }
        // Source mode writes the exact colour instead of blending it with what is already there.
        painter_->setCompositionMode(QPainter::CompositionMode_Source);
        painter_->fillRect(QRect(x, y, 1, 1), ToQColor(c));
        applyRop();
    }
    return c;
}

void TDC::SetPixels(std::span<const TPoint> pixels, TColor c) {
    QImage* img = d_->image;
    // With a sink, each pixel has to be reported, so the per-pixel SetPixel path is taken.
    if (sink_ || !painter_ || !img || img->devicePixelRatio() != 1 || painter_->hasClipping() ||
        painter_->transform().type() != QTransform::TxNone ||
        !(img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32 ||
          img->format() == QImage::Format_ARGB32_Premultiplied)) {
        for (const TPoint& p : pixels) SetPixel(p.x, p.y, c);
        return;
    }
    // SetPixel's plain-image path, pixel by pixel: the same areas noted, the same pixels written.
    const bool tracking = d_->trackAreas && !d_->areasWhole;
    const QRgb rgb = qRgb(c.Red(), c.Green(), c.Blue());
    const int width = img->width(), height = img->height();
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    for (const TPoint& p : pixels) {
        if (tracking) noteArea(TRect(p.x, p.y, p.x + 1, p.y + 1));
        // Points outside the image are skipped, as img->valid does in SetPixel.
        if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height)
            reinterpret_cast<QRgb*>(bits + p.y * stride)[p.x] = rgb;
    }
}

TColor TDC::GetPixel(int x, int y) const {
    const QImage* img = d_->image;
    // kClrInvalid is returned when the context has no image or the point lies outside it.
    if (!img || !img->valid(x, y)) return kClrInvalid;
    // A point outside the painter's clip also reads as kClrInvalid.
    if (painter_ && painter_->hasClipping() && !painter_->clipRegion().contains(QPoint(x, y))) return kClrInvalid;
    return FromQRgb(img->pixel(x, y));
}

// --- Text ------------------------------------------------------------------------------------

bool TDC::TextOut(int x, int y, std::string_view text) {
    // A symbol font maps bytes through its own table instead of Windows-1252.
    std::u16string u = d_->st.font.IsSymbol() ? SymbolToUtf16(text) : Win1252ToUtf16(text);
    return drawText(x, y, u);
}

bool TDC::TextOutW(int x, int y, std::u16string_view text) { return drawText(x, y, std::u16string(text)); }

bool TDC::drawText(int x, int y, const std::u16string& text) {
    const unsigned align = d_->st.align;
    TPoint ref(x, y);
    // With the update-current-position flag, the given point is ignored and text starts at the
    // current position.
    if (align & kTaUpdateCp) ref = d_->st.pos;
    if (sink_) sink_->OnTextOut(ref, text);
    QString qs = QString::fromUtf16(text.data(), qsizetype(text.size()));
    QFontMetricsF fm = d_->device ? QFontMetricsF(d_->qfont, d_->device) : QFontMetricsF(d_->qfont);
    const double adv = fm.horizontalAdvance(qs);
    // The position advances by the rounded width even when there is no painter or the text is
    // empty.
    if (align & kTaUpdateCp) d_->st.pos.x += int(std::lround(adv));
    if (!painter_ || text.empty()) return true;

    double x0 = 0;
    // The masked horizontal bits choose right or centre alignment; any other value leaves the text
    // starting at the reference point.
    switch (align & kTaCenter) {
        case kTaRight: x0 = -adv; break;
        case kTaCenter: x0 = -adv / 2; break;
        default: break;
    }
    double base = 0;  // baseline relative to the reference point
    switch (align & kTaBaseline) {
        case kTaBottom: base = -fm.descent(); break;
        case kTaBaseline: break;
        // Top alignment is the default: with ascent 12, text placed at y = 100 gets its baseline
        // at 112.
        default: base = fm.ascent(); break;
    }
    // Escapement is in tenths of a degree; the modulo folds whole turns to 0.
    const int esc = d_->st.font.LogFont().escapement % 3600;
    if (d_->trackAreas) {
        if (esc != 0) {
            // A rotated box is not an upright rectangle, so the whole surface counts as drawn.
            noteWhole();
        } else {
            // The advance box (the opaque background), widened by the farthest any glyph of
            // the font reaches beyond its advance, half a line above and below for marks
            // beyond the ascent and descent, and two pixels for the smoothed edges.
            const double h = fm.ascent() + fm.descent();
            const double left = ref.x + x0 + std::min(0.0, fm.minLeftBearing()) - 2;
            const double right = ref.x + x0 + adv - std::min(0.0, fm.minRightBearing()) + 2;
            const double top = ref.y + base - fm.ascent() - h / 2 - 2;
            const double bottom = ref.y + base + fm.descent() + h / 2 + 2;
            // The right and bottom edges get one more pixel because TRect excludes them.
            noteArea(TRect(int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)) + 1,
                           int(std::ceil(bottom)) + 1));
        }
    }
    // Save and restore keep the font, pen, transform and modes set here from leaking into later
    // drawing.
    painter_->save();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The opaque background is drawn by the fillRect below, so the painter's own background mode
    // is turned off.
    painter_->setBackgroundMode(Qt::TransparentMode);
    painter_->translate(ref.x, ref.y);
    // Escapement is counter-clockwise, while Qt rotates clockwise on a y-down surface, hence the
    // minus sign.
    if (esc != 0) painter_->rotate(-esc / 10.0);
    if (d_->st.bkMode == TBkMode::Opaque)
        painter_->fillRect(QRectF(x0, base - fm.ascent(), adv, fm.ascent() + fm.descent()), ToQColor(d_->st.bkColor));
    painter_->setFont(d_->qfont);
    painter_->setPen(ToQColor(d_->st.textColor));
    painter_->drawText(QPointF(x0, base), qs);
    painter_->restore();
    return true;
}

TSize TDC::GetTextExtent(std::string_view text) const {
    std::u16string u = d_->st.font.IsSymbol() ? SymbolToUtf16(text) : Win1252ToUtf16(text);
    return GetTextExtentW(u);
}

TSize TDC::GetTextExtentW(std::u16string_view text) const {
    QFontMetricsF fm = d_->device ? QFontMetricsF(d_->qfont, d_->device) : QFontMetricsF(d_->qfont);
    QString qs = QString::fromUtf16(text.data(), qsizetype(text.size()));
    // The small epsilon keeps floating-point noise from adding a pixel: a width of 12.0000001
    // gives 12, not 13.
    return TSize(int(std::ceil(fm.horizontalAdvance(qs) - 1e-6)), int(std::lround(fm.ascent() + fm.descent())));
}

std::vector<int> TDC::GetPrefixExtentsW(std::u16string_view text) const {
    QFontMetricsF fm = d_->device ? QFontMetricsF(d_->qfont, d_->device) : QFontMetricsF(d_->qfont);
    return PrefixExtents(text.size(), [&](std::size_t from, std::size_t to) {
        return fm.horizontalAdvance(QString::fromUtf16(text.data() + from, qsizetype(to - from)));
    });
}

// Entry i is the rounded width of the first i + 1 characters. Each prefix is measured from the
// start of its piece, and the widths of earlier pieces are added, so measuring cost grows with the
// piece size rather than with the whole text.
std::vector<int> PrefixExtents(std::size_t n, const std::function<double(std::size_t, std::size_t)>& width) {
    std::vector<int> out;
    out.reserve(n);
    double base = 0;  // where the present piece starts
    for (std::size_t from = 0; from < n; from += kPrefixExtentPiece) {
        const std::size_t end = std::min(n, from + kPrefixExtentPiece);
        double w = 0;
        for (std::size_t to = from + 1; to <= end; ++to) {
            w = width(from, to);
            const double x = base + w;
            // As GetTextExtentW rounds; a width that is no number counts as nothing.
            out.push_back(std::isfinite(x) ? int(std::clamp(std::ceil(x - 1e-6), 0.0, 2147483647.0)) : 0);
        }
        // A width that is not a number does not shift later pieces.
        if (std::isfinite(w)) base += w;
    }
    return out;
}

TTextMetrics TDC::GetTextMetrics() const {
    QFontMetricsF fm = d_->device ? QFontMetricsF(d_->qfont, d_->device) : QFontMetricsF(d_->qfont);
    TTextMetrics m;
    m.ascent = int(std::lround(fm.ascent()));
    m.descent = int(std::lround(fm.descent()));
    m.height = m.ascent + m.descent;
    // The em size is the font's pixel size when it has one, otherwise the line height. Internal
    // leading is whatever the ascent plus descent exceeds it by, never below 0.
    int em = d_->qfont.pixelSize() > 0 ? d_->qfont.pixelSize() : int(std::lround(fm.height()));
    m.internalLeading = std::max(0, m.height - em);
    m.externalLeading = int(std::lround(std::max(0.0, fm.leading())));
    m.aveCharWidth = int(std::lround(fm.averageCharWidth()));
    m.maxCharWidth = int(std::lround(fm.maxWidth()));
    return m;
}

// --- Clipping --------------------------------------------------------------------------------

void TDC::SetClipRect(const TRect& r) {
    if (sink_) sink_->OnSetClipRect(normalized(r));
    // Replaces any earlier clip instead of intersecting with it.
    d_->st.clipOn = true;
    d_->st.clip = normalized(r);
    applyClip();
}

void TDC::IntersectClipRect(const TRect& r0) {
    TRect r = normalized(r0);
    if (sink_) sink_->OnIntersectClipRect(r);
    if (d_->st.clipOn) {
        const TRect& c = d_->st.clip;
        TRect i(std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right), std::min(c.bottom, r.bottom));
        // A disjoint rectangle collapses the clip to an empty one: clip (0,0,10,10) with
        // (20,20,30,30) becomes (20,20,20,20), which clips everything away.
        if (i.right < i.left) i.right = i.left;
        if (i.bottom < i.top) i.bottom = i.top;
        d_->st.clip = i;
    } else {
        d_->st.clip = r;
        d_->st.clipOn = true;
    }
    applyClip();
}

void TDC::ClearClip() {
    if (sink_) sink_->OnClearClip();
    d_->st.clipOn = false;
    applyClip();
}

bool TDC::HasClip() const { return d_->st.clipOn; }

TRect TDC::ClipBox() const {
    if (d_->st.clipOn) return d_->st.clip;
    // Without a clip, the box is the whole device or reference size.
    return TRect(0, 0, HorzRes(), VertRes());
}

// --- Drawn areas ------------------------------------------------------------------------------

namespace {
// More rectangles than this count as the whole surface (restoring them would be no cheaper).
constexpr std::size_t kMaxDrawnAreas = 4096;
}  // namespace

void TDC::TrackDrawnAreas() {
    d_->trackAreas = true;
    // Each call starts a fresh list.
    d_->areas.clear();
    // A borrowed painter may come with a transformation that the rectangles would not follow.
    d_->areasWhole = painter_ && painter_->worldMatrixEnabled() && !painter_->worldTransform().isIdentity();
}

bool TDC::DrawnAreasKnown() const { return !d_->areasWhole; }

const std::vector<TRect>& TDC::DrawnAreas() const { return d_->areas; }

void TDC::noteWhole() {
    if (!d_->trackAreas) return;
    d_->areasWhole = true;
    d_->areas.clear();
}

void TDC::noteArea(const TRect& r0) {
    if (!d_->trackAreas || d_->areasWhole || !painter_) return;
    TRect r = normalized(r0);
    // Only the part inside the clip and the device is kept; the lines below also cut it at 0.
    const TRect bounds = ClipBox();
    r.left = std::max(r.left, bounds.left);
    r.top = std::max(r.top, bounds.top);
    r.right = std::min(r.right, std::min(bounds.right, HorzRes()));
    r.bottom = std::min(r.bottom, std::min(bounds.bottom, VertRes()));
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // An area that overlaps or nearly touches the one before joins it when their common box
    // is no larger than the two apart (rows of text, the pieces of a curve): fewer, larger
    // areas, and overlaps restored once.
    if (!d_->areas.empty()) {
        TRect& last = d_->areas.back();
        const TRect box(std::min(last.left, r.left), std::min(last.top, r.top), std::max(last.right, r.right),
                        std::max(last.bottom, r.bottom));
        const auto area = [](const TRect& a) { return std::int64_t(a.Width()) * std::int64_t(a.Height()); };
        // For example, (0,0,10,10) and (10,0,20,10) merge into (0,0,20,10), since 200 is no more
        // than 100 + 100. (100,100,110,110) stays separate, because its common box with the first
        // would be 12100.
        if (area(box) <= area(last) + area(r)) {
            last = box;
            return;
        }
    }
    // Once 4096 areas are listed, the list is dropped and the whole surface counts as drawn.
    if (d_->areas.size() >= kMaxDrawnAreas) {
        noteWhole();
        return;
    }
    d_->areas.push_back(r);
}

void TDC::noteStroke(TRect box) {
    if (!d_->trackAreas) return;
    // Half the pen on either side of the line, round ends and joins, and a pixel for rounding,
    // with room to spare.
    const int m = std::max(1, d_->st.pen.Width()) + 2;
    box = normalized(box);
    noteArea(TRect(box.left - m, box.top - m, box.right + m + 1, box.bottom + m + 1));
}

// --- Bit-block copies ------------------------------------------------------------------------

bool TDC::blit(const TRect& dst, const QImage& src, const TRect& srcRect, TRop rop) {
    // Empty destination or source rectangles fail before anything is reported to the sink.
    if (dst.Width() <= 0 || dst.Height() <= 0 || srcRect.Width() <= 0 || srcRect.Height() <= 0) return false;
    QRect sr = toQRect(srcRect);
    if (sink_) {
        // The sink gets the source part as RGB32 pixels with the alpha byte masked off.
        QImage part = src.copy(sr).convertToFormat(QImage::Format_RGB32);
        std::vector<std::uint32_t> px;
        px.reserve(std::size_t(part.width()) * std::size_t(part.height()));
        for (int yy = 0; yy < part.height(); ++yy) {
            const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(yy));
            for (int xx = 0; xx < part.width(); ++xx) px.push_back(line[xx] & 0xFFFFFFu);
        }
        sink_->OnImage(dst, part.width(), part.height(), px.data());
    }
    if (!painter_) return true;
    noteArea(dst);
    TRop use = rop;
    if (use != TRop::Copy && !d_->rasterOps) use = TRop::Copy;
    painter_->save();
    // Plain copying uses Source mode, so the source's pixels replace the destination's instead of
    // blending with it.
    painter_->setCompositionMode(use == TRop::Copy ? QPainter::CompositionMode_Source : modeFor(use));
    // Copying within the same image first takes a copy of the source part, so that drawing does
    // not overwrite pixels that are still to be read.
    if (&src == d_->image) {
        QImage copy = src.copy(sr);
        painter_->drawImage(toQRect(dst), copy, QRect(0, 0, sr.width(), sr.height()));
    } else {
        painter_->drawImage(toQRect(dst), src, sr);
    }
    painter_->restore();
    return true;
}

bool TDC::BitBlt(const TRect& dst, const TDC& src, TPoint srcOrigin, TRop rop) {
    const QImage* img = src.Image();
    if (!img) return false;
    // The source rectangle has the destination's size at srcOrigin, so BitBlt never scales.
    return blit(normalized(dst), *img, TRect(srcOrigin.x, srcOrigin.y, srcOrigin.x + dst.Width(), srcOrigin.y + dst.Height()), rop);
}

bool TDC::StretchBlt(const TRect& dst, const TDC& src, const TRect& srcRect, TRop rop) {
    const QImage* img = src.Image();
    if (!img) return false;
    return blit(normalized(dst), *img, normalized(srcRect), rop);
}

bool TDC::DrawBitmap(const TRect& dst, const TMemoryBitmap& bitmap, const TRect& srcRect, TRop rop) {
    if (bitmap.IsEmpty()) return false;
    return blit(normalized(dst), bitmap.Image(), normalized(srcRect), rop);
}

// --- State stack -----------------------------------------------------------------------------

int TDC::SaveDC() {
    if (sink_) sink_->OnSaveDC();
    d_->stack.push_back(d_->st);
    // Returns the new depth of the stack, which is the level RestoreDC takes to return to this
    // point.
    return int(d_->stack.size());
}

bool TDC::RestoreDC(int level) {
    const int depth = int(d_->stack.size());
    // A positive level is absolute; a negative one counts back from the top. At depth 3, -1 gives
    // 3 and -2 gives 2.
    int target = level < 0 ? depth + level + 1 : level;  // the depth whose saved state comes back
    if (target < 1 || target > depth) return false;
    // The sink hears only of restores that succeed.
    if (sink_) sink_->OnRestoreDC(level);
    d_->st = d_->stack[std::size_t(target - 1)];
    // The restored state and every state above it leave the stack.
    d_->stack.resize(std::size_t(target - 1));
    // Every part of the painter is reapplied, since any of them may differ in the restored state.
    d_->qfont = ToQFont(d_->st.font);
    applyPen();
    applyBrush();
    applyRop();
    applyClip();
    return true;
}

// --- Device capabilities ---------------------------------------------------------------------

const QImage* TDC::Image() const { return d_->image; }

// Without a device, the reference size given at construction answers.
int TDC::HorzRes() const { return d_->device ? d_->device->width() : d_->refSize.cx; }
int TDC::VertRes() const { return d_->device ? d_->device->height() : d_->refSize.cy; }
int TDC::LogPixelsX() const { return d_->device ? d_->device->logicalDpiX() : d_->dpi; }
int TDC::LogPixelsY() const { return d_->device ? d_->device->logicalDpiY() : d_->dpi; }
int TDC::HorzSize() const {
    if (d_->device) return d_->device->widthMM();
    // Millimetres are derived from the pixels: 960 pixels at 96 dpi gives 254 mm.
    return int(std::lround(d_->refSize.cx * 25.4 / d_->dpi));
}
int TDC::VertSize() const {
    if (d_->device) return d_->device->heightMM();
    return int(std::lround(d_->refSize.cy * 25.4 / d_->dpi));
}
bool TDC::IsPrinter() const { return d_->device && d_->device->devType() == QInternal::Printer; }

}  // namespace marlith
