/*
 * Writes PiCTeX pictures. The header and trailer wrap the picture for the chosen document style;
 * only single-frame files get that wrapper. The header also sets the coordinate units and fixes
 * the picture box with four invisible corner points. Each drawing call passes world points through
 * ExportTransform and then clips, clamps or drops them against limitX_/limitY_, so that no written
 * coordinate grows past what TeX can handle. Curves go through one plot buffer in the order
 * PictexBeginPlot, PictexPlotPoint for each point, then PictexEndPlot, and points outside the
 * limits split the curve into separate \plot lists. Fills become \vshade or \hshade lists when the
 * polygon's shape allows it, and a dashed line style is set before a drawing and reset to solid
 * after it.
 */
#include "canvas/core/export_pictex.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace marlith {

namespace {

// TeX points per centimetre: 72.27 points per inch over 2.54 centimetres per inch, about 28.45.
constexpr Real kPointsPerCm = 72.27L / 2.54L;
// Largest distance from the origin written, in TeX points; TeX's dimensions end at 16384pt and
// PiCTeX adds and multiplies coordinates, so stay well below.
constexpr Real kTexLimitPt = 4000;
// The plot buffer is written out once it comes within 100 characters of this size; see
// PictexAppendPoint.
constexpr int kPlotBufferFlush = 64000;
// Tolerance for comparing export coordinates in PictexVShade.
constexpr Real kShadeEps = 1e-13L;
// Entries for shading codes 2 and up, taken cyclically by (code - 2) % 23; PictexShadeGrid turns
// an entry d into a grid span of 1.96 - 0.04 d points, so the first entry, 5, gives 1.76pt.
constexpr int kShadeDensities[23] = {5, 1, 7, 8, 14, 17, 11, 9, 19, 4, 6, 18, 3, 11, 12, 22, 2, 13, 15, 20, 21, 23, 16};

// TeX forms of the Windows-1252 characters 128..255, usable in plain TeX and LaTeX with the
// standard fonts. A form in $...$ is a math form.
const char* const kTexHigh[128] = {
    "EUR", "", ",", "$f$", ",,", "...", "$\\dagger$", "$\\ddagger$",                         // 128
    "\\^{}", "\\%o", "\\v S", "$<$", "\\OE{}", "", "\\v Z", "",                               // 136
    "", "`", "'", "``", "''", "$\\bullet$", "--", "---",                                      // 144
    "\\~{}", "$^{\\rm TM}$", "\\v s", "$>$", "\\oe{}", "", "\\v z", "\\\"Y",                  // 152
    "~", "!`", "c", "\\pounds{}", "$\\diamond$", "$\\pi$", "$|$", "\\S{}",                    // 160 (165: pi)
    "\\\"{}", "\\copyright{}", "$^{\\underline{a}}$", "$\\ll$", "$\\neg$", "-", "(R)", "\\={}",  // 168
    "$^\\circ$", "$\\pm$", "$^2$", "$^3$", "\\'{}", "$\\mu$", "\\P{}", "$\\cdot$",             // 176
    "\\c{}", "$^1$", "$^{\\underline{o}}$", "$\\gg$", "$1/4$", "$1/2$", "$3/4$", "?`",          // 184
    "\\`A", "\\'A", "\\^A", "\\~A", "\\\"A", "\\AA{}", "\\AE{}", "\\c C",                      // 192
    "\\`E", "\\'E", "\\^E", "\\\"E", "\\`I", "\\'I", "\\^I", "\\\"I",                          // 200
    "D", "\\~N", "\\`O", "\\'O", "\\^O", "\\~O", "\\\"O", "$\\times$",                         // 208
    "\\O{}", "\\`U", "\\'U", "\\^U", "\\\"U", "\\'Y", "Th", "\\ss{}",                          // 216
    "\\`a", "\\'a", "\\^a", "\\~a", "\\\"a", "\\aa{}", "\\ae{}", "\\c c",                      // 224
    "\\`e", "\\'e", "\\^e", "\\\"e", "\\`\\i{}", "\\'\\i{}", "\\^\\i{}", "\\\"\\i{}",          // 232
    "d", "\\~n", "\\`o", "\\'o", "\\^o", "\\~o", "\\\"o", "$\\div$",                           // 240
    "\\o{}", "\\`u", "\\'u", "\\^u", "\\\"u", "\\'y", "th", "\\\"y",                           // 248
};

// Outside math the form goes in unchanged. Inside math a $...$ form loses its dollars and is
// wrapped in braces, so "$\pm$" becomes "{\pm}", while a text form is wrapped in \hbox so it stays
// text inside the formula. Characters with an empty form add nothing.
void AppendForm(std::string& out, std::string_view form, bool math) {
    if (form.empty()) return;
    const bool isMath = form.size() >= 2 && form.front() == '$' && form.back() == '$';
    if (!math) {
        out.append(form);
    } else if (isMath) {
        out += '{';
        out.append(form.substr(1, form.size() - 2));
        out += '}';
    } else {
        out += "\\hbox{";
        out.append(form);
        out += '}';
    }
}

// Lets PictexVShade treat horizontal shading as vertical shading on swapped coordinates.
Vec2 Swap(Vec2 p) { return {p.y, p.x}; }

// Liang-Barsky clipping of a segment to |x| <= lx, |y| <= ly; t0, t1 the visible part.
bool ClipToBox(Vec2 a, Vec2 b, Real lx, Real ly, Real& t0, Real& t1) {
    // Each box edge gives a bound r = q/p. Edges the segment enters (p < 0) raise t0 and edges it
    // leaves lower t1, while a segment parallel to an edge (p == 0) and outside it (q < 0) is
    // rejected. Example: a = (-2,0), b = (2,0), lx = 1 gives t0 = -1/-4 = 0.25 and t1 = 3/4 =
    // 0.75.
    t0 = 0;
    t1 = 1;
    const Real dx = b.x - a.x, dy = b.y - a.y;
    const Real p[4] = {-dx, dx, -dy, dy};
    const Real q[4] = {a.x + lx, lx - a.x, a.y + ly, ly - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const Real r = q[k] / p[k];
        if (p[k] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

// Transforms can give NaN or infinite values; callers drop such points or split the curve at them.
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// One column of a shade: its x and its lower and upper y. A mark of -10 means the next node has
// nearly the same x, so the shade group ends at this node.
struct VShadeNode {
    Real x = 0, lower = 0, upper = 0, mark = 0;
};

}  // namespace

// The decimals are clamped to 0..18 and written back into setup_, so that the header and the
// numbers written later use the same precision.
PictexWriter::PictexWriter(const PictexSetup& setup)
    : ExportWriter(setup.frameCount), setup_(setup), decimals_(std::clamp(setup.decimals, 0, 18)) {
    const Real hw = setup.view.HalfWidth(), hh = setup.view.HalfHeight();
    // Keeps the view's aspect ratio at the reference half-width: referenceHalfWidth 5, hw 10 and
    // hh 5 give 2.5.
    refHalfHeight_ = hw != 0 ? setup.referenceHalfWidth * hh / hw : setup.referenceHalfWidth;
    setup_.decimals = decimals_;
    header_ = PictexHeader(setup_);
    trailer_ = PictexTrailer(setup_);
    // Units of the coordinate system in points, as the header writes them.
    const bool multi = frameCount_ > 1;
    // Multi-frame files measure with the reference box, so every frame has the same scale whatever
    // its view.
    const Real halfW = multi ? setup.referenceHalfWidth : hw;
    const Real halfH = multi ? refHalfHeight_ : hh;
    const Real aw = setup.view.width > 0 ? setup.view.width : 1;
    // Points per coordinate unit, worked out the same way as the header's \setcoordinatesystem.
    // Example: widthCm 10 and halfW 5 give 1cm, about 28.45pt, per unit, so limitX_ is 4000 /
    // 28.45, about 140.6 units.
    const Real ux = halfW != 0 ? setup.widthCm / (2 * halfW) * kPointsPerCm : 1;
    // The picture's height in centimetres is widthCm * height / width of the drawing area, and
    // that height is spread over 2 * halfH units.
    const Real uy = halfH != 0 ? setup.widthCm * setup.view.height / (2 * aw * halfH) * kPointsPerCm : 1;
    limitX_ = ux > 0 ? kTexLimitPt / ux : 1e6L;
    limitY_ = uy > 0 ? kTexLimitPt / uy : 1e6L;
    view_ = setup.view;
}

// Static: built from the setup alone, so the constructor stores the result in header_.
std::string PictexWriter::PictexHeader(const PictexSetup& s) {
    const int d = std::clamp(s.decimals, 0, 18);
    auto coord = [d](Real v) { return ExportNumber(v, d + 2, d); };
    // An invisible point that fixes a corner of the picture's box; written unchanged, not through
    // the export transform.
    auto PictexPhantomPoint = [&](std::string& text, Vec2 p) {
        text += "\\put {\\phantom{.}} at " + coord(p.x) + " " + coord(p.y) + kEol;
    };
    std::string h;
    const bool multi = s.frameCount > 1;
    // Only single-frame files get a document or box wrapper; multi-frame output is the bare
    // picture.
    if (!multi) {
        const std::string box = "\\setbox" + std::to_string(s.boxNumber) + "=\\vbox{" + kEol;
        switch (s.style) {
        case kTexStandalone:
            // A box for a plain TeX document that has read PiCTeX: it brings its own small font.
            h += std::string("\\font\\fiverm = cmr5") + kEol + box;
            break;
        case kLatexStandalone:
            // A whole LaTeX document: PiCTeX under LaTeX needs \fiverm before it is read; the
            // picture goes into the numbered box, which the page then shows.
            h += std::string("\\documentclass{article}") + kEol + "\\font\\fiverm = cmr5" + kEol +
                 "\\input prepictex" + kEol + "\\input pictex" + kEol + "\\input postpictex" + kEol +
                 "\\pagestyle{empty}" + kEol + "\\begin{document}" + kEol + box;
            break;
        case kTexCompilable:
            // A whole plain TeX document.
            h += std::string("\\input pictex") + kEol + "\\nopagenumbers" + kEol;
            break;
        default:
            break;
        }
    }
    h += std::string("\\beginpicture") + kEol;
    const Real hw = s.view.HalfWidth(), hh = s.view.HalfHeight();
    const Real refHh = hw != 0 ? s.referenceHalfWidth * hh / hw : s.referenceHalfWidth;
    const Real halfW = multi ? s.referenceHalfWidth : hw;
    const Real halfH = multi ? refHh : hh;
    const Real aw = s.view.width > 0 ? s.view.width : 1;
    const Real X = halfW != 0 ? s.widthCm / (2 * halfW) : 1;
    const Real Y = halfH != 0 ? s.widthCm * s.view.height / (2 * aw * halfH) : 1;
    // Units are written with at least 5 decimals even when d is smaller, so small unit values keep
    // their precision.
    const int ud = std::max(d, 5);
    h += "\\setcoordinatesystem units <" + ExportNumber(X, ud + 2, ud) + "cm," + ExportNumber(Y, ud + 2, ud) + "cm>" +
         kEol;
    // The phantom corners are the view's corners for one frame, or the reference box centred on
    // the origin for several frames; this fixes the same box size in every frame.
    if (!multi) {
        PictexPhantomPoint(h, {s.view.xMin, s.view.yMin});
        PictexPhantomPoint(h, {s.view.xMin, s.view.yMax});
        PictexPhantomPoint(h, {s.view.xMax, s.view.yMin});
        PictexPhantomPoint(h, {s.view.xMax, s.view.yMax});
    } else {
        const Real r = s.referenceHalfWidth;
        PictexPhantomPoint(h, {-r, -refHh});
        PictexPhantomPoint(h, {r, -refHh});
        PictexPhantomPoint(h, {r, refHh});
        PictexPhantomPoint(h, {-r, refHh});
    }
    // \setlinear makes \plot join points with straight lines. The shade symbol is a \fiverm dot,
    // which is why the standalone headers define \fiverm.
    h += std::string("\\setlinear") + kEol;
    h += std::string("\\setshadesymbol <z,z,z,z> ({\\fiverm .})") + kEol;
    return h;
}

// The brace closes the \vbox{ that the header opens for single-frame styles. The LaTeX style then
// shows the box and ends the document, and the compilable style ends with \bye.
std::string PictexWriter::PictexTrailer(const PictexSetup& s) {
    std::string t = "\\endpicture";
    if (s.frameCount > 1) return t + kEol;
    switch (s.style) {
    case kTexStandalone:
        t += "}";
        break;
    case kLatexStandalone:
        t += std::string("}") + kEol + "\\box" + std::to_string(s.boxNumber) + kEol + "\\end{document}";
        break;
    case kTexCompilable:
        t += kEol + std::string("\\bye");
        break;
    default:
        break;
    }
    return t + kEol;
}

bool PictexWriter::Inside(Vec2 q) const {
    return Finite(q) && std::fabs(q.x) <= limitX_ && std::fabs(q.y) <= limitY_;
}

// Each axis is clamped on its own; a non-finite coordinate becomes 0.
Vec2 PictexWriter::Clamp(Vec2 q) const {
    auto c = [](Real v, Real l) { return std::isfinite(v) ? std::clamp(v, -l, l) : Real(0); };
    return {c(q.x, limitX_), c(q.y, limitY_)};
}

// Code 1 means no shading: it returns false and writes nothing. Code 0 uses a 0.2pt span, codes 2
// and up use the table, and negative codes use density 24, which gives 1.96 - 0.96 = 1pt.
bool PictexWriter::PictexShadeGrid(int code) {
    if (code == 1) return false;
    std::string span;
    if (code == 0) {
        span = "0.2";
    } else {
        const int density = code >= 2 ? kShadeDensities[(code - 2) % 23] : 24;
        span = ExportNumber(1.96L - 0.04L * density, 9, 7);
    }
    Write("\\setshadegrid span <" + span + "pt>" + kEol);
    return true;
}

// Takes export coordinates, not world points, and clips them to the limit box. Non-finite ends and
// segments wholly outside write nothing. Callers pass only axis-parallel segments here, as
// \putrule needs.
void PictexWriter::WriteRule(Vec2 qa, Vec2 qb) {
    if (!Finite(qa) || !Finite(qb)) return;
    Real t0, t1;
    if (!ClipToBox(qa, qb, limitX_, limitY_, t0, t1)) return;
    const Vec2 d{qb.x - qa.x, qb.y - qa.y};
    const Vec2 ca{qa.x + t0 * d.x, qa.y + t0 * d.y}, cb{qa.x + t1 * d.x, qa.y + t1 * d.y};
    Write("\\putrule from " + Pair(ca) + " to " + Pair(cb) + kEol);
}

// With onlyInView, both ends must lie in the view or nothing is drawn.
void PictexWriter::PictexRule(Vec2 a, Vec2 b, bool onlyInView) {
    if (onlyInView && !(view_.IsInView(a) && view_.IsInView(b))) return;
    WriteRule(ExportTransform(a), ExportTransform(b));
}

// Segments shorter than a fifth of a pixel (summing |dx| and |dy|) are skipped, and the negated
// test also skips NaN lengths. Axis-parallel segments become rules; any other segment becomes a
// two-point \plot clipped to the limits. A positive dotSpacing sets dots first and solid
// afterwards.
void PictexWriter::PictexSegment(Vec2 a, Vec2 b, int dotSpacing) {
    const Real dx = b.x - a.x, dy = b.y - a.y;
    if (!(5 * (std::fabs(dx) + std::fabs(dy)) >= view_.unitsPerPixelX)) return;
    if (dotSpacing > 0) Write("\\setdots <" + std::to_string(dotSpacing) + "pt>" + kEol);
    if (std::fabs(dx) < 1e-16L || std::fabs(dy) < 1e-16L) {
        PictexRule(a, b, true);
    } else {
        const Vec2 qa = ExportTransform(a), qb = ExportTransform(b);
        Real t0, t1;
        if (Finite(qa) && Finite(qb) && ClipToBox(qa, qb, limitX_, limitY_, t0, t1)) {
            const Vec2 d{qb.x - qa.x, qb.y - qa.y};
            const Vec2 ca{qa.x + t0 * d.x, qa.y + t0 * d.y}, cb{qa.x + t1 * d.x, qa.y + t1 * d.y};
            Write("\\plot " + Pair(ca) + " " + Pair(cb) + " /" + kEol);
        }
    }
    if (dotSpacing >= 1) Write(std::string("\\setsolid") + kEol);
}

// Must come before PictexPlotPoint: it starts the buffer with "\plot" and forgets the previous
// point.
void PictexWriter::PictexBeginPlot() {
    plotBuf_ = std::string("\\plot ") + kEol;
    plotCount_ = 0;
    plotFlushed_ = false;
    havePrev_ = false;
}

void PictexWriter::PictexAppendPoint(Vec2 q) {
    plotBuf_ += Pair(q);
    plotBuf_ += kEol;
    ++plotCount_;
    // After a flush the open list is already in the output; plotFlushed_ records this so that the
    // closing "/" is still written even when few points remain in the buffer.
    if (plotBuf_.size() + 100 > std::size_t(kPlotBufferFlush)) {
        Write(plotBuf_);
        plotBuf_.clear();
        plotFlushed_ = true;
    }
}

// Ends the run of points collected so far (a curve leaving the drawable box) and starts a new
// list for the points that follow.
void PictexWriter::CloseRun() {
    // A run of one point with nothing flushed is dropped, since a \plot list needs at least two
    // points. The buffer restarts with a fresh "\plot".
    if (plotCount_ > 1 || plotFlushed_) {
        plotBuf_ += "/";
        plotBuf_ += kEol;
        Write(plotBuf_);
    }
    plotBuf_ = std::string("\\plot ") + kEol;
    plotCount_ = 0;
    plotFlushed_ = false;
}

// prev_ holds the unclipped transformed point, so each segment is clipped from its true start.
// Example with limit 100: from (50,0) to (150,0) appends (100,0) and closes the run; then (160,0)
// lies wholly outside; then (50,0) gives t0 = 60/110, so a new list starts at (100,0) and goes on
// to (50,0).
void PictexWriter::PictexPlotPoint(Vec2 p) {
    const Vec2 q = ExportTransform(p);
    // A non-finite point ends the run and forgets prev_, so no segment joins the points on either
    // side of it.
    if (!Finite(q)) {
        if (plotCount_ > 0 || plotFlushed_) CloseRun();
        havePrev_ = false;
        return;
    }
    if (!havePrev_) {
        havePrev_ = true;
        prev_ = q;
        // A first point outside the limits is not written; the next segment's clipping adds the
        // crossing instead.
        if (Inside(q)) PictexAppendPoint(q);
        return;
    }
    Real t0, t1;
    const Vec2 a = prev_;
    prev_ = q;
    if (!ClipToBox(a, q, limitX_, limitY_, t0, t1)) {
        if (plotCount_ > 0 || plotFlushed_) CloseRun();
        return;
    }
    const Vec2 d{q.x - a.x, q.y - a.y};
    if (t0 > 0) {  // coming back into the box: a new list from the crossing
        if (plotCount_ > 0 || plotFlushed_) CloseRun();
        PictexAppendPoint({a.x + t0 * d.x, a.y + t0 * d.y});
    }
    if (t1 < 1) {  // leaving the box
        PictexAppendPoint({a.x + t1 * d.x, a.y + t1 * d.y});
        CloseRun();
    } else {
        PictexAppendPoint(q);
    }
}

// Closes the last list by the same rule as CloseRun, then clears the state so that another curve
// can begin.
void PictexWriter::PictexEndPlot() {
    if (plotCount_ > 1 || plotFlushed_) {
        plotBuf_ += "/";
        plotBuf_ += kEol;
        Write(plotBuf_);
    }
    plotBuf_.clear();
    plotCount_ = 0;
    plotFlushed_ = false;
    havePrev_ = false;
}

// last is the index of the last point, so last + 1 points are plotted.
void PictexWriter::PictexCurve(const Vec2* points, int last) {
    PictexBeginPlot();
    for (int i = 0; i <= last; ++i) PictexPlotPoint(points[i]);
    PictexEndPlot();
}

// Drawn segment i joins points i - 1 and i. Consecutive drawn segments share one \plot, and the
// first drawn segment after a gap opens a new one starting at point i - 1. Counts outside
// 1..kMaxMaskedSegments draw nothing.
void PictexWriter::PictexMaskedCurve(const Vec2* points, const unsigned char* visible, int last, int mode) {
    if (last < 1 || last > kMaxMaskedSegments) return;
    const std::vector<int> m = VisibilityMask(visible, last);
    bool open = false;
    for (int i = 1; i <= last; ++i) {
        if (MaskedSegmentDrawn(m, i, mode)) {
            if (!open) {
                PictexBeginPlot();
                PictexPlotPoint(points[i - 1]);
                open = true;
            }
            PictexPlotPoint(points[i]);
        } else if (open) {
            PictexEndPlot();
            open = false;
        }
    }
    if (open) PictexEndPlot();
}

// Returns the "\put {symbol} at " prefix, with the coordinates still to follow. Sizes below 1 give
// a \fiverm dot, 1..2 scriptscript size, 3..4 script size and larger sizes text size; hollow picks
// a circle instead of a bullet.
std::string PictexWriter::PictexPointSymbol(int size, bool hollow) {
    std::string sym;
    if (size < 1)
        sym = "\\fiverm .";
    else if (size <= 2)
        sym = hollow ? "$\\scriptscriptstyle\\circ$" : "$\\scriptscriptstyle\\bullet$";
    else if (size <= 4)
        sym = hollow ? "$\\scriptstyle\\circ$" : "$\\scriptstyle\\bullet$";
    else
        sym = hollow ? "$\\circ$" : "$\\bullet$";
    return "\\put {" + sym + "} at ";
}

void PictexWriter::PictexMarker(Vec2 p, int size, bool hollow) {
    if (frameCount_ > 1) {
        // Multi-frame sizes follow the frame scale, truncated and kept within 1..1000; size 3 at
        // scale 0.5 gives 1.
        const Real s = std::trunc(size * frameScale_);
        size = s < 1 ? 1 : (s > 1000 ? 1000 : int(s));
    }
    const Vec2 q = ExportTransform(p);
    if (!Inside(q)) return;
    Write(PictexPointSymbol(size, hollow) + Pair(q) + kEol);
}

// One symbol for a whole list: PictexMultiputPoint adds each point's coordinates and
// PictexMultiputEnd writes the closing "/". Sizes below 2 use ".", 2..3 a script bullet and larger
// sizes a bullet.
void PictexWriter::PictexMultiputBegin(int size) {
    const char* sym = size < 2 ? "." : (size <= 3 ? "$\\scriptstyle\\bullet$" : "$\\bullet$");
    Write(std::string("\\multiput {") + sym + "} at" + kEol);
}

void PictexWriter::PictexMultiputPoint(Vec2 p) {
    const Vec2 q = ExportTransform(p);
    // Points outside the limits are dropped without ending the list.
    if (!Inside(q)) return;
    Write(Pair(q) + kEol);
}

void PictexWriter::PictexMultiputEnd() { Write(std::string("/") + kEol); }

// Type 0 writes nothing. solid = true writes \setsolid, which callers use to restore the style
// after drawing; types above 4 also give \setsolid.
void PictexWriter::PictexLineStyle(int lineType, bool solid) {
    if (lineType < 1) return;
    const char* line = "\\setsolid";
    if (!solid) {
        switch (lineType) {
        case 1: line = "\\setdots<2pt>"; break;
        case 2: line = "\\setdashes"; break;
        case 3: line = "\\setdashpattern<3pt,2pt,10pt,2pt>"; break;
        case 4: line = "\\setdashpattern<3pt,2pt,10pt,2pt,3pt,2pt>"; break;
        default: break;
        }
    }
    Write(std::string(line) + kEol);
}

// In text mode TeX's special characters are escaped, characters 128..255 take their kTexHigh
// forms, and control characters and 127 are left out.
std::string PictexWriter::PictexEscape(std::string_view text, bool math) {
    std::string out;
    out.reserve(text.size() + 8);
    for (unsigned char c : text) {
        if (math) {
            // Math-mode texts are the program's own TeX (tick labels such as 3\pi/4): only the
            // characters that end or break the formula are escaped.
            if (c == '#' || c == '$' || c == '%' || c == '&') {
                out += '\\';
                out += char(c);
            } else if (c >= 128) {
                AppendForm(out, kTexHigh[c - 128], true);
            } else if (c >= 32 && c < 127) {
                out += char(c);
            }
            continue;
        }
        switch (c) {
        case '#': case '$': case '%': case '&': case '_':
            out += '\\';
            out += char(c);
            break;
        case '{': out += "$\\{$"; break;  // plain TeX has \{ in math only
        case '}': out += "$\\}$"; break;
        case '~': out += "\\~{}"; break;
        case '^': out += "\\^{}"; break;
        case '\\': out += "$\\backslash$"; break;
        // These three go into math mode so that they print as the math symbols.
        case '<': case '>': case '|':
            out += '$';
            out += char(c);
            out += '$';
            break;
        default:
            if (c >= 128)
                AppendForm(out, kTexHigh[c - 128], false);
            else if (c >= 32 && c < 127)
                out += char(c);
            // control characters are left out
            break;
        }
    }
    return out;
}

// The user's TeX passes through unchanged, except that an unescaped % is escaped, so that it
// cannot comment out the rest of the \put line. The math state is tracked only to choose the form
// of characters 128..255: for "a$b" with math false, a character after the $ gets its math form.
std::string PictexWriter::PictexUserTex(std::string_view text, bool math) {
    std::string out;
    out.reserve(text.size() + 8);
    bool escaped = false;  // the character before was an unescaped backslash
    bool inMath = math;    // where TeX stands at this character: the user's $ and \( \) switch it
    for (unsigned char c : text) {
        if (c >= 128) {
            AppendForm(out, kTexHigh[c - 128], inMath);
        } else if (c >= 32 && c < 127) {
            if (c == '%' && !escaped) out += '\\';
            out += char(c);
            if (c == '$' && !escaped) inMath = !inMath;
            if ((c == '(' || c == ')') && escaped) inMath = c == '(';
        }
        // A backslash after an escaping backslash does not escape the next character, so in "\\%"
        // the % is escaped again, while in "\%" it is left alone.
        escaped = c == '\\' && !escaped;
    }
    return out;
}

// The text is placed only when its anchor lies within the limits. options holds PiCTeX's
// orientation letters in brackets.
void PictexWriter::PictexText(std::string_view text, std::string_view options, Vec2 p, bool math, bool userTex) {
    const Vec2 q = ExportTransform(p);
    if (!Inside(q)) return;
    std::string line = "\\put {";
    if (math) line += '$';
    line += userTex ? PictexUserTex(text, math) : PictexEscape(text, math);
    if (math) line += '$';
    line += "} ";
    line.append(options);
    line += " at " + Pair(q) + kEol;
    Write(line);
}

// A filled head shades the triangle formed by the tip and the tip plus each of the two corner
// offsets, trying vertical shading first and then horizontal. An open head is an \arrow from one
// pixel behind the tip to the tip, whose length in centimetres is length * widthCm / (2 * half):
// length 0.5, widthCm 10 and half 5 give 0.5cm.
void PictexWriter::PictexArrowhead(Vec2 direction, Vec2 tip, Real length, bool filled, const Vec2* corners) {
    // Direction rescaled to one pixel's length in world x units.
    Vec2 d = direction;
    const Real sq = d.x * d.x + d.y * d.y;
    const Real len = sq < 1e-31L ? 0 : std::sqrt(sq);
    if (len < 1e-16L) return;  // a degenerate direction gives no arrowhead
    d.x = d.x / len * view_.unitsPerPixelX;
    d.y = d.y / len * view_.unitsPerPixelX;
    if (filled) {
        if (!corners) return;
        const Vec2 tri[3] = {tip, {tip.x + corners[0].x, tip.y + corners[0].y},
                             {tip.x + corners[1].x, tip.y + corners[1].y}};
        if (!PictexVShade(tri, 3, true, 0)) PictexVShade(tri, 3, false, 0);
        return;
    }
    const bool multi = frameCount_ > 1;
    const Real half = multi ? setup_.referenceHalfWidth : view_.HalfWidth();
    Real cm = half != 0 ? length * setup_.widthCm / (2 * half) : 0;
    if (multi) cm *= frameScale_;  // lengths follow the same scale as points
    const Vec2 from = ExportTransform({tip.x - d.x, tip.y - d.y});
    const Vec2 to = ExportTransform(tip);
    if (!Inside(from) || !Inside(to)) return;
    Write("\\arrow <" + ExportNumber(cm, 5, 3) + "cm> [" + ExportNumber(0.5L, 5, 3) + "," + ExportNumber(0.9L, 5, 3) +
          "] from " + ExportNumber(from.x, 7, 5) + " " + ExportNumber(from.y, 7, 5) + " to " + ExportNumber(to.x, 7, 5) +
          " " + ExportNumber(to.y, 7, 5) + kEol);
}

// Returns false, writing nothing, unless the boundary, going round from the leftmost vertex, rises
// in x once to xmax and falls once back, with any remaining vertices at xmin; Polygon then tries
// the swapped direction. Every check comes before the first Write. Example, the square
// (0,0),(1,0),(1,1),(0,1): the lower chain is (0,0),(1,0), the upper chain is (0,1),(1,1), and the
// output is "\vshade", then "0 0 1", then "1 0 1 /".
bool PictexWriter::PictexVShade(const Vec2* points, int count, bool vertical, int shadingCode) {
    if (shadingCode == 1 || count < 3) return false;
    const Real e = kShadeEps;
    std::vector<Vec2> P(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vec2 q = ExportTransform(points[i]);
        if (!Finite(q)) return false;
        P[std::size_t(i)] = vertical ? q : Swap(q);
    }
    const int n = count;
    auto next = [n](int i) { return (i + 1) % n; };
    auto prev = [n](int i) { return (i + n - 1) % n; };
    auto X = [&P](int i) { return P[std::size_t(i)].x; };
    int j = 0;
    Real xmax = X(0);
    for (int i = 1; i < n; ++i) {
        if (X(i) < X(j)) j = i;
        xmax = std::max(xmax, X(i));
    }
    const Real xmin = X(j);
    if (xmax < xmin + e) return false;
    // Rises once, falls once.
    int idx = j, c1 = 0, c2 = 0;
    while (c1 < n && X(next(idx)) > X(idx) - e) {
        idx = next(idx);
        ++c1;
    }
    if (!(std::fabs(X(idx) - xmax) < e)) return false;
    const int turn = idx;
    while (c2 < n && X(next(idx)) < X(idx) + e) {
        idx = next(idx);
        ++c2;
    }
    for (int k = 0, at = idx; k < n - c1 - c2; ++k, at = next(at))
        if (!(std::fabs(X(at) - xmin) <= e)) return false;

    // The two chains from the left end to the right end.
    auto chain = [&](bool forward) {
        int s = j;
        for (int g = 0; g < n; ++g) {
            const int nb = forward ? next(s) : prev(s);
            if (!(X(nb) < X(s) + e)) break;
            s = nb;
        }
        int t = turn;
        for (int g = 0; g < n; ++g) {
            const int pb = forward ? prev(t) : next(t);
            if (!(X(t) < X(pb) + e)) break;
            t = pb;
        }
        std::vector<Vec2> c;
        for (int at = s, g = 0; g <= n; ++g) {
            c.push_back(P[std::size_t(at)]);
            if (at == t) break;
            at = forward ? next(at) : prev(at);
        }
        return c;
    };
    const std::vector<Vec2> fwd = chain(true), bwd = chain(false);
    if (fwd.empty() || bwd.size() < 2) return false;
    // The lower chain is chosen by comparing the second point of the backward chain with the first
    // point of the forward chain.
    const bool fwdLower = bwd[1].y > fwd[0].y;
    const std::vector<Vec2>& L = fwdLower ? fwd : bwd;
    const std::vector<Vec2>& U = fwdLower ? bwd : fwd;

    std::vector<VShadeNode> nodes;
    nodes.push_back({L[0].x, L[0].y, U[0].y, 0});
    if (L[0].y > U[0].y + e) return false;
    std::size_t i = 0, k = 0;
    const std::size_t lastL = L.size() - 1, lastU = U.size() - 1;
    // Merges the chains by x. At each step the chain whose next vertex comes first advances, and
    // the other chain is interpolated at that x; equal x values advance both. The guard bounds the
    // loop by the total number of vertices.
    for (std::size_t guard = 0; !(i == lastL && k == lastU) && guard < L.size() + U.size() + 4; ++guard) {
        const std::size_t i2 = std::min(i + 1, lastL), k2 = std::min(k + 1, lastU);
        VShadeNode node;
        if (std::fabs(L[i2].x - U[k2].x) < e) {
            node = {U[k2].x, L[i2].y, U[k2].y, 0};
            i = i2;
            k = k2;
        } else if (U[k2].x < L[i2].x) {
            const Real sx = L[i2].x - L[i].x;
            const Real ly = std::fabs(sx) < e ? L[i2].y : L[i].y + (U[k2].x - L[i].x) * (L[i2].y - L[i].y) / sx;
            node = {U[k2].x, ly, U[k2].y, 0};
            k = k2;
        } else {
            const Real sx = U[k2].x - U[k].x;
            const Real uy = std::fabs(sx) < e ? U[k2].y : U[k].y + (L[i2].x - U[k].x) * (U[k2].y - U[k].y) / sx;
            node = {L[i2].x, L[i2].y, uy, 0};
            i = i2;
        }
        // A lower y above the upper y means the two chains cross; the polygon is rejected before
        // anything is written.
        if (node.lower > node.upper + e) return false;
        nodes.push_back(node);
    }
    // A node followed by one at nearly the same x, as at a vertical edge, ends its shade group
    // there, and a new group starts at the next node; a group of only one node is not written.
    for (std::size_t m = 0; m + 1 < nodes.size(); ++m)
        if (nodes[m + 1].x < nodes[m].x + 0.0001L) nodes[m].mark = -10;

    PictexShadeGrid(shadingCode);
    // Swapped coordinates take swapped limits.
    const Real lx = vertical ? limitX_ : limitY_, ly = vertical ? limitY_ : limitX_;
    const char* head = vertical ? "\\vshade" : "\\hshade";
    std::string group;
    int inGroup = 0;
    for (std::size_t m = 0; m < nodes.size(); ++m) {
        if (inGroup == 0) group = std::string(head) + kEol;
        const VShadeNode& nd = nodes[m];
        group += ExportNumber(std::clamp(nd.x, -lx, lx), 8, 6) + " " + ExportNumber(std::clamp(nd.lower, -ly, ly), 8, 6) +
                 " " + ExportNumber(std::clamp(nd.upper, -ly, ly), 8, 6);
        ++inGroup;
        const bool closes = m + 1 == nodes.size() || nd.mark == -10;
        if (closes) {
            group += " /";
            group += kEol;
            if (inGroup >= 2) Write(group);
            inGroup = 0;
        } else {
            group += kEol;
        }
    }
    return true;
}

// Each strip holds world triples of x, lower y and upper y, and is written as one \vshade. Code 1
// writes nothing, and a non-finite point ends the output of this strip and all the strips after
// it.
void PictexWriter::PictexShadeStrips(int code, const std::vector<std::vector<Vec3>>& strips) {
    if (!PictexShadeGrid(code)) return;
    for (const std::vector<Vec3>& strip : strips) {
        if (strip.empty()) continue;
        std::string text = "\\vshade";
        text += kEol;
        for (std::size_t k = 0; k < strip.size(); ++k) {
            const Vec2 lower = ExportTransform({strip[k].x, strip[k].y});
            const Vec2 upper = ExportTransform({strip[k].x, strip[k].z});
            if (!Finite(lower) || !Finite(upper)) return;
            text += ExportNumber(std::clamp(lower.x, -limitX_, limitX_), 8, 6) + " " +
                    ExportNumber(std::clamp(lower.y, -limitY_, limitY_), 8, 6) + " " +
                    ExportNumber(std::clamp(upper.y, -limitY_, limitY_), 8, 6);
            if (k + 1 == strip.size()) text += " /";
            text += kEol;
        }
        Write(text);
    }
}

void PictexWriter::PictexFrame() {
    Real x0, x1, y0, y1;
    // Several frames share the reference box; a single frame uses its view.
    if (frameCount_ > 1) {
        x0 = -setup_.referenceHalfWidth;
        x1 = setup_.referenceHalfWidth;
        y0 = -refHalfHeight_;
        y1 = refHalfHeight_;
    } else {
        x0 = view_.xMin;
        x1 = view_.xMax;
        y0 = view_.yMin;
        y1 = view_.yMax;
    }
    // Left edge down, bottom edge right, right edge up, top edge left; the corners are export
    // coordinates already.
    WriteRule({x0, y1}, {x0, y0});
    WriteRule({x0, y0}, {x1, y0});
    WriteRule({x1, y0}, {x1, y1});
    WriteRule({x1, y1}, {x0, y1});
}

// Static: LaTeX text for the animate package's animateinline environment. It has one \input per
// frame, named by name followed by the frame index padded by PadLeftText to digits, with \newframe
// between the frames.
std::string PictexWriter::AnimateInline(std::string_view name, int frameCount, int digits) {
    std::string t = std::string("\\begin{animateinline}[poster=first,controls]{1}") + kEol;
    for (int i = 0; i < frameCount; ++i) {
        t += "\\input{" + std::string(name) + PadLeftText(std::to_string(i), digits) + "}" + kEol;
        if (i + 1 < frameCount) t += std::string("\\newframe") + kEol;
    }
    t += std::string("\\end{animateinline}") + kEol;
    return t;
}

// A TeX comment of at most 500 characters of text; line breaks become spaces so that the comment
// stays on one line.
void PictexWriter::Comment(std::string_view text) {
    std::string line = "% ";
    line.append(text.substr(0, 500));
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    Write(line + kEol);
}

void PictexWriter::Segment(Vec2 a, Vec2 b, const RgbLineStyle& pen) {
    // Line types outside 0..4 draw nothing. The length test runs here too, so that a skipped
    // segment also writes no style lines.
    if (pen.LineType < 0 || pen.LineType > 4) return;
    const Real dx = b.x - a.x, dy = b.y - a.y;
    if (!(5 * (std::fabs(dx) + std::fabs(dy)) >= view_.unitsPerPixelX)) return;
    PictexLineStyle(pen.LineType, false);
    PictexSegment(a, b, 0);
    if (pen.LineType >= 1) PictexLineStyle(pen.LineType, true);
}

void PictexWriter::Polyline(const Vec2* points, int last, const RgbLineStyle& pen) {
    if (last < 1 || pen.LineType < 0 || pen.LineType > 4) return;
    PictexLineStyle(pen.LineType, false);
    PictexCurve(points, last);
    if (pen.LineType >= 1) PictexLineStyle(pen.LineType, true);
}

void PictexWriter::MaskedPolyline(const Vec2* points, const unsigned char* visible, int last, const RgbLineStyle& pen,
                                  int mode) {
    if (last < 1 || last > kMaxMaskedSegments) return;
    PictexLineStyle(pen.LineType, false);
    PictexMaskedCurve(points, visible, last, mode);
    if (pen.LineType >= 1) PictexLineStyle(pen.LineType, true);
}

// Shapes outside 0..12 draw nothing and shapes from 6 up are hollow; the colour is not used.
void PictexWriter::Marker(Vec2 point, int shape, int halfSize, TColor) {
    if (shape < 0 || shape > 12) return;
    const bool hollow = shape >= 6;
    PictexMarker(point, halfSize, hollow);
}

// The fill becomes shading: pattern 0 gives code 0 (a 0.2pt grid), and pattern p > 0 gives code p
// + 1, so pattern 1 takes the first table entry. With width >= 0 the outline is a closed plot back
// to the first point. The colours are not used.
void PictexWriter::Polygon(const Vec2* points, int count, bool noFill, TColor, int width, TColor,
                           int pattern) {
    if (count < 2 || (noFill && width < 0)) return;
    if (!noFill) {
        const int code = pattern > 0 ? pattern + 1 : 0;
        if (!PictexVShade(points, count, true, code)) PictexVShade(points, count, false, code);
    }
    if (width >= 0) {
        PictexBeginPlot();
        for (int i = 0; i < count; ++i) PictexPlotPoint(points[i]);
        PictexPlotPoint(points[0]);
        PictexEndPlot();
    }
}

void PictexWriter::Text(int x, int y, std::string_view text, TSize, const ExportFont&, TColor, int hAlign,
                        int vAlign, const TColor*, bool math) {
    // hAlign < 0 gives 'r' and hAlign > 0 gives 'l'; vAlign < 0 gives 't' and vAlign > 0 gives
    // 'b'. Zero adds no letter, so "[]" leaves both axes centred. The pixel anchor is turned into
    // a world point first.
    std::string options = "[";
    if (hAlign < 0) options += 'r';
    if (hAlign > 0) options += 'l';
    if (vAlign < 0) options += 't';
    if (vAlign > 0) options += 'b';
    options += ']';
    PictexText(text, options, view_.PixelToWorld(x, y), math);
}

// The width and colour are not used; the border is the frame's four rules.
void PictexWriter::Border(int, TColor) { PictexFrame(); }

}  // namespace marlith
