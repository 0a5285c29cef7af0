/*
 * Turns each drawing call a TDC reports into one text line in lines_. The first word of each line
 * names the operation, followed by its numbers separated by single spaces, which lets a test
 * compare or search what was drawn. Colours are written as red green blue, rectangles as left top
 * right bottom, and points as x y. LinesOf picks the lines of one operation by name.
 */
#include "platform/gdi/recording_sink.h"

#include <QString>

namespace marlith {

namespace {

std::string rgb(TColor c) {
    return std::to_string(c.Red()) + " " + std::to_string(c.Green()) + " " + std::to_string(c.Blue());
}
std::string rect(const TRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}
std::string pt(TPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
std::string points(std::span<const TPoint> pts) {
    std::string s;
    for (const TPoint& p : pts) s += " " + pt(p);
    return s;
}
// Solid, and any style not listed, falls out of the switch and is written as "solid".
std::string brush(const TBrush& b) {
    switch (b.Style()) {
        case TBrush::TStyle::Null: return "null";
        case TBrush::TStyle::Hatched: return "hatched " + rgb(b.Color());
        case TBrush::TStyle::Solid: break;
    }
    return "solid " + rgb(b.Color());
}

}  // namespace

std::vector<std::string> TRecordingSink::LinesOf(const std::string& op) const {
    std::vector<std::string> out;
    for (const std::string& l : lines_)
        if (l == op || l.rfind(op + " ", 0) == 0) out.push_back(l);
    return out;
}

void TRecordingSink::OnSelectPen(const TPen& p) {
    // The pen type is written as its numeric enum value.
    lines_.push_back("SelectPen " + rgb(p.Color()) + " " + std::to_string(p.Width()) + " " +
                     std::to_string(int(p.Type())));
}
void TRecordingSink::OnSelectBrush(const TBrush& b) { lines_.push_back("SelectBrush " + brush(b)); }
void TRecordingSink::OnSelectFont(const TFont& f) {
    const TLogFont& lf = f.LogFont();
    lines_.push_back("SelectFont " + lf.faceName + " " + std::to_string(lf.height) + " " + std::to_string(lf.weight) +
                     " " + std::to_string(int(lf.italic)) + " " + std::to_string(lf.escapement));
}
void TRecordingSink::OnSetTextColor(TColor c) { lines_.push_back("TextColor " + rgb(c)); }
void TRecordingSink::OnSetBkColor(TColor c) { lines_.push_back("BkColor " + rgb(c)); }
void TRecordingSink::OnSetBkMode(TBkMode m) {
    lines_.push_back(std::string("BkMode ") + (m == TBkMode::Opaque ? "opaque" : "transparent"));
}
void TRecordingSink::OnSetTextAlign(unsigned a) { lines_.push_back("TextAlign " + std::to_string(a)); }
void TRecordingSink::OnSetRop(TRop r) {
    static const char* names[] = {"copy", "xor", "not", "and", "or"};
    // Indexes names by the enum's value, so the order of this table must match the order of TRop.
    lines_.push_back(std::string("Rop ") + names[int(r)]);
}
void TRecordingSink::OnMoveTo(TPoint p) { lines_.push_back("MoveTo " + pt(p)); }
void TRecordingSink::OnLineTo(TPoint p) { lines_.push_back("LineTo " + pt(p)); }
// An empty span gives the bare word "Polyline", which LinesOf still matches exactly.
void TRecordingSink::OnPolyline(std::span<const TPoint> pts) { lines_.push_back("Polyline" + points(pts)); }
void TRecordingSink::OnPolygon(std::span<const TPoint> pts) { lines_.push_back("Polygon" + points(pts)); }
void TRecordingSink::OnPolyPolygon(std::span<const TPoint> pts, std::span<const int> counts) {
    // The counts must not add up to more than pts.size(). With counts {2,1} and points (0,0) (1,1)
    // (2,2), the line reads "PolyPolygon 2: 0 0 1 1 | 2 2".
    std::string s = "PolyPolygon " + std::to_string(counts.size()) + ":";
    std::size_t at = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i) s += " |";
        s += points(pts.subspan(at, std::size_t(counts[i])));
        at += std::size_t(counts[i]);
    }
    lines_.push_back(s);
}
void TRecordingSink::OnRectangle(const TRect& r) { lines_.push_back("Rectangle " + rect(r)); }
void TRecordingSink::OnEllipse(const TRect& r) { lines_.push_back("Ellipse " + rect(r)); }
void TRecordingSink::OnArc(const TRect& r, TPoint a, TPoint b) {
    lines_.push_back("Arc " + rect(r) + " " + pt(a) + " " + pt(b));
}
void TRecordingSink::OnPie(const TRect& r, TPoint a, TPoint b) {
    lines_.push_back("Pie " + rect(r) + " " + pt(a) + " " + pt(b));
}
void TRecordingSink::OnFillRect(const TRect& r, const TBrush& b) {
    lines_.push_back("FillRect " + rect(r) + " " + brush(b));
}
void TRecordingSink::OnSetPixel(TPoint p, TColor c) { lines_.push_back("SetPixel " + pt(p) + " " + rgb(c)); }
void TRecordingSink::OnTextOut(TPoint p, std::u16string_view text) {
    // The UTF-16 text is converted to UTF-8 through QString so it can sit in a std::string line.
    const QString q = QString::fromUtf16(text.data(), qsizetype(text.size()));
    lines_.push_back("Text " + pt(p) + " " + q.toStdString());
}
void TRecordingSink::OnSetClipRect(const TRect& r) { lines_.push_back("ClipRect " + rect(r)); }
void TRecordingSink::OnIntersectClipRect(const TRect& r) { lines_.push_back("IntersectClip " + rect(r)); }
void TRecordingSink::OnClearClip() { lines_.push_back("ClearClip"); }
void TRecordingSink::OnSaveDC() { lines_.push_back("SaveDC"); }
void TRecordingSink::OnRestoreDC(int n) { lines_.push_back("RestoreDC " + std::to_string(n)); }
// Only the target rectangle and the image's width and height are recorded; the pixel data is not
// written.
void TRecordingSink::OnImage(const TRect& r, int w, int h, const std::uint32_t*) {
    lines_.push_back("Image " + rect(r) + " " + std::to_string(w) + " " + std::to_string(h));
}

}  // namespace marlith
