/*
 * Writes a picture as Encapsulated PostScript, one fragment per drawing call through Write. The
 * constructor first derives the page size in points and the dash patterns, then the points per
 * world unit and the header and trailer. World points pass through ExportTransform and then
 * EpsPoint, which places them on the page, either relative to the view or to a shared reference
 * box when several frames form a series. Pixel-based calls are first converted to world
 * coordinates with view_.PixelToWorld. Line types 0 to 4 select dash_ entries, and dotted fills
 * are built from many small filled circles.
 */
#include "canvas/core/export_eps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace marlith {

namespace {

// Coordinates are kept within this many points of the page so that every number stays a
// plain PostScript real.
constexpr Real kPsLimit = 1e7L;
// Upper bound of dots per direction in a dotted fill.
constexpr int kMaxDotSteps = 4000;

// Glyph names of the Windows-1252 characters 128..255 (null: undefined in the code page).
const char* const kGlyphHigh[128] = {
    "Euro", nullptr, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", nullptr, "Zcaron", nullptr,
    nullptr, "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", nullptr, "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters",
    "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

EpsWriter::EpsWriter(const EpsSetup& setup) : ExportWriter(setup.frameCount), setup_(setup) {
    // Must run first, because it sets widthPt_ and heightPt_, which the scale below divides.
    EpsDashPatterns();

    const Real hw = setup.view.HalfWidth(), hh = setup.view.HalfHeight();
    // The reference half width is scaled by the view's aspect. For example, reference 10 with view
    // halves 5 and 4 gives 8.
    refHalfHeight_ = hw != 0 ? setup.referenceHalfWidth * hh / hw : setup.referenceHalfWidth;
    // In a series every frame uses the reference box, so all frames share one scale.
    const bool multi = frameCount_ > 1;
    const Real halfW = multi ? setup.referenceHalfWidth : hw;
    const Real halfH = multi ? refHalfHeight_ : hh;
    // For example, a page 600 points wide over half width 10 gives 30 points per unit. A zero half
    // width falls back to 1.
    ppuX_ = halfW != 0 ? widthPt_ * 0.5L / halfW : 1;
    ppuY_ = halfH != 0 ? heightPt_ * 0.5L / halfH : 1;

    header_ = std::string("%!PS-Adobe-3.0 EPSF-3.0") + kEol;
    header_ += "%%BoundingBox: 0 0 " + std::to_string(widthPt_) + " " + std::to_string(heightPt_) + kEol;
    header_ += "%%Creator: (" + setup.creator + ")" + kEol;
    header_ += "%%Title: (" + setup.title + ")" + kEol;
    header_ += "%%CreationDate:(" + setup.date + ")" + kEol;
    header_ += std::string("%%Pages: 1") + kEol;
    header_ += std::string("%%Page: 1 1") + kEol;
    // The default line width of 0.32 points equals Width(1).
    header_ += ExportNumber(0.32L, 4, 2) + " setlinewidth" + kEol;
    trailer_ = std::string("%%EOF") + kEol;
    view_ = setup.view;
}

// Points per pixel from the screen's resolution, the picture size in points and the five dash
// patterns of the line types.
void EpsWriter::EpsDashPatterns() {
    // A non-positive resolution falls back to 96, which gives 0.75 points per pixel.
    const int dpi = setup_.dotsPerInch > 0 ? setup_.dotsPerInch : 96;
    pointsPerPixel_ = 72.0L / dpi;
    // Measured between the first and last pixel centres: 801 pixels at 0.75 gives 600 points.
    const Real w = (setup_.view.width - 1) * pointsPerPixel_;
    const Real h = (setup_.view.height - 1) * pointsPerPixel_;
    // Rounds up to a whole point for positive values: 599.2 becomes 600.
    auto up = [](Real v) {
        const Real t = std::trunc(v);
        return int(t + (v > t ? 1 : 0));
    };
    // Each side is at least one point.
    widthPt_ = std::max(1, up(w));
    heightPt_ = std::max(1, up(h));
    // Dash units are whole points of at least 2. At 0.75 points per pixel they are 3, 5, 2 and 2.
    auto base = [this](Real f) { return std::max(2, int(std::trunc(f * pointsPerPixel_))); };
    const int a = base(4.3L), b = base(7.8L), g = base(2.5L), d = base(3.7L);
    auto pattern = [](std::initializer_list<int> v) {
        std::string s = "[";
        bool first = true;
        for (int x : v) {
            if (!first) s += ' ';
            s += std::to_string(x);
            first = false;
        }
        return s + "] 0 setdash";
    };
    // Entry 0 is the empty array, a solid line. At 0.75 entry 1 reads "[3 3] 0 setdash" and entry
    // 2 reads "[15 5] 0 setdash".
    dash_[0] = pattern({});
    dash_[1] = pattern({a, a});
    dash_[2] = pattern({3 * b, b});
    dash_[3] = pattern({g, 2 * g, 3 * g, 2 * g});
    dash_[4] = pattern({d, d, 3 * d, d, d, d});
}

Vec2 EpsWriter::EpsPoint(Vec2 p) const {
    Vec2 r;
    if (frameCount_ > 1) {
        // Shifted by the reference half sizes, so the world origin lies at the centre of the
        // shared box.
        r = {(p.x + setup_.referenceHalfWidth) * ppuX_, (p.y + refHalfHeight_) * ppuY_};
    } else {
        r = {(p.x - view_.xMin) * ppuX_, (p.y - view_.yMin) * ppuY_};
    }
    // Non-finite values become 0, and the rest are clamped to kPsLimit.
    auto c = [](Real v) { return std::isfinite(v) ? std::clamp(v, -kPsLimit, kPsLimit) : Real(0); };
    return {c(r.x), c(r.y)};
}

std::string EpsWriter::Pt(Vec2 world) const {
    const Vec2 q = EpsPoint(ExportTransform(world));
    return ExportNumber(q.x, 5, 3) + " " + ExportNumber(q.y, 5, 3);
}

// A length in world units written in points; in a series it follows the frame's scale as the
// points do.
std::string EpsWriter::Radius(Real r) const {
    // Uses the horizontal scale only, so radii follow x even when the axes are scaled differently.
    Real R = r * ppuX_;
    if (frameCount_ > 1) R *= frameScale_;
    if (!std::isfinite(R)) R = 0;
    return ExportNumber(std::clamp(R, -kPsLimit, kPsLimit), 5, 3);
}

// 0.32 points per width unit: width 2 becomes 0.64.
std::string EpsWriter::Width(int w) { return ExportNumber(w * 0.32L, 4, 2); }

std::string EpsWriter::EpsColour(TColor c) {
    // Each 0..255 channel becomes a fraction: 255 gives 1 and 128 gives about 0.502.
    return ExportNumber(c.Red() / 255.0L, 5, 3) + " " + ExportNumber(c.Green() / 255.0L, 5, 3) + " " +
           ExportNumber(c.Blue() / 255.0L, 5, 3);
}

std::string EpsWriter::EpsFontName(std::string_view face, bool italic) {
    const std::string f = Lower(face);
    // The match is exact and case-insensitive, and it comes first so the symbol face keeps its own
    // encoding.
    if (f == "symbol") return "Symbol";
    // Monospace names are tested before serif ones, so a face name containing both sets of words
    // becomes Courier.
    if (Has(f, "courier") || Has(f, "mono") || Has(f, "consol") || Has(f, "lucida console") || Has(f, "fixedsys") ||
        Has(f, "terminal"))
        return italic ? "Courier-Oblique" : "Courier";
    // A name containing "serif" together with "sans" fails this test and falls through to
    // Helvetica.
    if (Has(f, "times") || Has(f, "roman") || Has(f, "georgia") || Has(f, "garamond") || Has(f, "palatino") ||
        Has(f, "antiqua") || Has(f, "cambria") || Has(f, "century") || (Has(f, "serif") && !Has(f, "sans")))
        return italic ? "Times-Italic" : "Times-Roman";
    return italic ? "Helvetica-Oblique" : "Helvetica";
}

std::string EpsWriter::EpsShowText(std::string_view text, bool symbolFont) {
    std::string line;
    std::string run;
    bool any = false;
    auto flush = [&] {
        if (run.empty()) return;
        if (!line.empty()) line += ' ';
        // Plain characters are grouped into one string show, and each special glyph breaks the
        // run. For example, "a'b" becomes "(a) show /quotesingle glyphshow (b) show".
        line += "(" + run + ") show";
        run.clear();
        any = true;
    };
    auto glyph = [&](const char* name) {
        flush();
        if (!line.empty()) line += ' ';
        line += "/";
        line += name;
        line += " glyphshow";
        any = true;
    };
    for (unsigned char c : text) {
        // Parentheses and backslash must be escaped inside a PostScript string in every font.
        if (c == '(' || c == ')' || c == '\\') {
            run += '\\';
            run += char(c);
        } else if (symbolFont) {
            if (c >= 32 && c < 127) {
                run += char(c);
            } else if (c >= 128) {
                char oct[8];
                // A byte such as 0xB0 is written as the octal escape \260, so the symbol font sees
                // the raw code.
                std::snprintf(oct, sizeof oct, "\\%03o", unsigned(c));
                run += oct;
            }
        } else if (c == '\'') {
            glyph("quotesingle");
        } else if (c == '`') {
            glyph("grave");
        } else if (c >= 32 && c < 127) {
            run += char(c);
        } else if (c >= 128) {
            const char* name = kGlyphHigh[c - 128];
            // Codes that are undefined in the table are shown as a question mark.
            glyph(name ? name : "question");
        }
        // control characters are left out
    }
    flush();
    // Empty or all-control text still writes an empty show.
    if (!any) line = "() show";
    return line;
}

void EpsWriter::EpsSegment(Vec2 a, Vec2 b, const RgbLineStyle& s) {
    // Only types 0 to 4 have a dash pattern, so any other type draws nothing.
    if (s.LineType < 0 || s.LineType > 4) return;
    std::string g = EpsColour(s.Colour) + " setrgbcolor" + kEol;
    g += Width(s.Width) + " setlinewidth" + kEol;
    g += dash_[s.LineType] + kEol;
    g += std::string("newpath") + kEol;
    g += Pt(a) + " moveto" + kEol;
    g += Pt(b) + " lineto" + kEol;
    g += std::string("stroke") + kEol;
    Write(g);
}

void EpsWriter::EpsPixelSegment(int x1, int y1, int x2, int y2, const RgbLineStyle& s) {
    EpsSegment(view_.PixelToWorld(x1, y1), view_.PixelToWorld(x2, y2), s);
}

// last is the index of the final point, not a count. Closing repeats the first point instead of
// using closepath. The caller strokes or fills the path.
void EpsWriter::EpsPathLines(const Vec2* p, int last, bool closed) {
    std::string g = std::string("newpath") + kEol;
    for (int i = 0; i <= last; ++i) g += Pt(p[i]) + (i == 0 ? " moveto" : " lineto") + kEol;
    if (closed && last >= 0) g += Pt(p[0]) + " lineto" + kEol;
    Write(g);
}

void EpsWriter::EpsCodedPathLines(const Vec2* p, int last, std::string_view codes) {
    std::string g = std::string("newpath") + kEol;
    for (int i = 0; i <= last; ++i) {
        // 'M' starts a new subpath, and points beyond the codes are joined with lineto. "MLML"
        // draws two separate strokes.
        const bool move = std::size_t(i) < codes.size() && codes[std::size_t(i)] == 'M';
        g += Pt(p[i]) + (move ? " moveto" : " lineto") + kEol;
    }
    Write(g);
}

void EpsWriter::EpsStrokePixelPath(const Vec2* p, int last, TColor colour, int width) {
    // A stroke needs at least two points.
    if (last < 1) return;
    EpsPathLines(p, last, false);
    Write(EpsColour(colour) + " setrgbcolor" + kEol + Width(width) + " setlinewidth" + kEol + dash_[0] + kEol +
          "stroke" + kEol);
}

void EpsWriter::EpsStrokePath(const Vec2* p, int last, TColor colour, int width, std::string_view codes) {
    if (last < 1) return;
    EpsCodedPathLines(p, last, codes);
    Write(EpsColour(colour) + " setrgbcolor" + kEol + Width(width) + " setlinewidth" + kEol + dash_[0] + kEol +
          "stroke" + kEol);
}

void EpsWriter::EpsMaskedCurve(const Vec2* p, const unsigned char* visible, int last, const RgbLineStyle& s,
                               int mode) {
    if (last < 1 || last > kMaxMaskedSegments || s.LineType < 0 || s.LineType > 4) return;
    const std::vector<int> m = VisibilityMask(visible, last);
    std::string g = std::string("newpath") + kEol;
    bool prevDrawn = false;
    // Segment i joins p[i-1] to p[i], and a moveto is emitted only after a gap. For example, with
    // segments 1, 2 and 4 drawn: moveto p0, lineto p1 and p2, then moveto p3, lineto p4.
    for (int i = 1; i <= last; ++i) {
        const bool drawn = MaskedSegmentDrawn(m, i, mode);
        if (drawn) {
            if (!prevDrawn) g += Pt(p[i - 1]) + " moveto" + kEol;
            g += Pt(p[i]) + " lineto" + kEol;
        }
        prevDrawn = drawn;
    }
    // Setting width, dash and colour after building the path is enough, since they take effect at
    // stroke.
    g += Width(s.Width) + " setlinewidth" + kEol;
    g += dash_[s.LineType] + kEol;
    g += EpsColour(s.Colour) + " setrgbcolor" + kEol;
    g += std::string("stroke") + kEol;
    Write(g);
}

void EpsWriter::EpsCircle(Vec2 c, Real r, int width, const TColor* fill, const TColor* outline,
                          int dotted) {
    if (!fill && !outline) return;
    // A null fill means outline only, a null outline means fill only, and when both are null
    // nothing is written.
    if (!fill)
        EpsStrokeCircle(c, r, width, *outline);
    else if (!outline)
        EpsFillCircle(c, r, *fill, dotted);
    else
        EpsFillStrokeCircle(c, r, width, *fill, *outline, dotted);
}

void EpsWriter::EpsCircleAt(int x, int y, int radius, int width, const TColor* fill,
                            const TColor* outline, int dotted) {
    const Vec2 c = view_.PixelToWorld(x, y);
    // The pixel radius becomes world units as the x distance between the centre and a point radius
    // pixels to its right.
    EpsCircle(c, view_.PixelToWorldX(x + radius) - c.x, width, fill, outline, dotted);
}

void EpsWriter::EpsFillCircle(Vec2 c, Real r, TColor colour, int dotted) {
    Comment("begin circle fill");
    if (dotted) {
        EpsDotFillDisc(c, r, colour);
        return;
    }
    Write(std::string("newpath") + kEol + Pt(c) + " " + Radius(r) + " 0 360 arc" + kEol + EpsColour(colour) +
          " setrgbcolor" + kEol + "fill" + kEol);
}

void EpsWriter::EpsStrokeCircle(Vec2 c, Real r, int width, TColor colour) {
    Write(std::string("newpath") + kEol + Pt(c) + " " + Radius(r) + " 0 360 arc" + kEol + Width(width) +
          " setlinewidth" + kEol + dash_[0] + kEol + EpsColour(colour) + " setrgbcolor" + kEol + "stroke" + kEol);
}

void EpsWriter::EpsFillStrokeCircle(Vec2 c, Real r, int width, TColor fill, TColor outline,
                                    int dotted) {
    Comment("begin circle fill");
    // The dots are written ahead of the disc path, and the outline is stroked over them.
    if (dotted) EpsDotFillDisc(c, r, fill);
    // gsave and grestore keep the path after the fill, so the same circle is stroked.
    std::string g = std::string("newpath") + kEol + Pt(c) + " " + Radius(r) + " 0 360 arc" + kEol + "gsave" + kEol;
    if (!dotted) g += EpsColour(fill) + " setrgbcolor" + kEol + "fill" + kEol;
    g += std::string("grestore") + kEol;
    g += Width(width) + " setlinewidth" + kEol + dash_[0] + kEol + EpsColour(outline) + " setrgbcolor" + kEol +
         "stroke" + kEol;
    Write(g);
}

void EpsWriter::EpsDotFillDisc(Vec2 c, Real radius, TColor colour) {
    // Dots have a radius of 0.4 pixels and are spaced 2.6 pixels apart, both in world x units.
    const Real r = 0.4L * view_.unitsPerPixelX, s = 2.6L * view_.unitsPerPixelX;
    // A non-positive or NaN step would never advance the loops, and a non-positive radius has no
    // interior.
    if (!(s > 0) || !(radius > 0)) return;
    const Real inner = (radius - r) * (radius - r);
    int iu = 0;
    // One quadrant is walked, and each dot is mirrored into all four.
    for (Real u = s / 2; u < radius && iu < kMaxDotSteps; u += s, ++iu) {
        int it = 0;
        for (Real t = s / 2; t < radius && it < kMaxDotSteps; t += s, ++it) {
            // Centres stay within radius minus dot radius so dots do not cross the rim. At radius
            // 10 and step 2.6, (9.1, 1.3) is drawn but (9.1, 3.9) is not.
            if (u * u + t * t < inner) {
                EpsFillCircle({c.x + u, c.y + t}, r, colour, 0);
                EpsFillCircle({c.x - u, c.y + t}, r, colour, 0);
                EpsFillCircle({c.x - u, c.y - t}, r, colour, 0);
                EpsFillCircle({c.x + u, c.y - t}, r, colour, 0);
            }
        }
    }
}

void EpsWriter::EpsDotFillRect(Real left, Real top, Real right, Real bottom, TColor colour) {
    const Real r = 0.4L * view_.unitsPerPixelX, s = 2.6L * view_.unitsPerPixelX;
    if (!(s > 0)) return;
    const Real right2 = right - r / 2, bottom2 = bottom + r / 2;
    int ix = 0;
    // Columns run rightward from left and rows run down from top, stopping half a dot radius short
    // of the right and bottom edges.
    for (Real x = left + s / 2; x < right2 && ix < kMaxDotSteps; x += s, ++ix) {
        int iy = 0;
        for (Real y = top - s / 2; y > bottom2 && iy < kMaxDotSteps; y -= s, ++iy) EpsFillCircle({x, y}, r, colour, 0);
    }
}

void EpsWriter::EpsFillPolygon(const Vec2* p, int count, bool noFill, TColor fill, int width,
                               TColor outline, int pattern) {
    // Nothing to draw when there is no fill and a negative width, which means no outline.
    if (noFill && width < 0) return;
    if (count < 1) return;
    // Zero width becomes one, while a negative width fills without an outline.
    if (width == 0) width = 1;
    EpsPathLines(p, count - 1, true);
    std::string g = std::string("gsave") + kEol;
    // A nonzero pattern leaves the path unfilled.
    if (!noFill && pattern == 0) g += EpsColour(fill) + " setrgbcolor" + kEol + "fill" + kEol;
    g += std::string("grestore") + kEol;
    if (width > 0)
        g += dash_[0] + kEol + EpsColour(outline) + " setrgbcolor" + kEol + Width(width) + " setlinewidth" + kEol +
             "stroke" + kEol;
    Write(g);
}

void EpsWriter::EpsRect(Real left, Real top, Real right, Real bottom, bool noFill, TColor fill, int width,
                        TColor outline, Real rho, int dotted) {
    if (noFill && width < 0) return;
    // Radii up to 1e-13 count as square corners, and with rho 0 the inset points coincide with the
    // corners.
    const bool rounded = rho > 1e-13L;
    if (!rounded) rho = 0;
    // q1 is the lower-left corner and q4 the upper-right. q2 and q3 are those corners moved inward
    // by rho.
    const Vec2 q1 = EpsPoint(ExportTransform({left, bottom}));
    const Vec2 q2 = EpsPoint(ExportTransform({left + rho, bottom + rho}));
    const Vec2 q3 = EpsPoint(ExportTransform({right - rho, top - rho}));
    const Vec2 q4 = EpsPoint(ExportTransform({right, top}));
    auto P = [](Real x, Real y) { return ExportNumber(x, 5, 3) + " " + ExportNumber(y, 5, 3); };
    const std::string R = Radius(rho);
    std::string g = std::string("newpath") + kEol;
    // The outline is traced anticlockwise from the right edge. Each arc is centred on an inset
    // corner and starts where the previous line ends.
    g += P(q4.x, q3.y) + " moveto" + kEol;
    if (rounded) g += P(q3.x, q3.y) + " " + R + " 0 90 arc" + kEol;
    g += P(q2.x, q4.y) + " lineto" + kEol;
    if (rounded) g += P(q2.x, q3.y) + " " + R + " 90 180 arc" + kEol;
    g += P(q1.x, q2.y) + " lineto" + kEol;
    if (rounded) g += P(q2.x, q2.y) + " " + R + " 180 270 arc" + kEol;
    g += P(q3.x, q1.y) + " lineto" + kEol;
    if (rounded) g += P(q3.x, q2.y) + " " + R + " 270 360 arc" + kEol;
    g += P(q4.x, q3.y) + " lineto" + kEol;
    g += std::string("gsave") + kEol;
    if (width == 0) width = 1;
    if (!noFill) {
        if (dotted == 0)
            g += EpsColour(fill) + " setrgbcolor" + kEol + "fill" + kEol;
        else
            EpsDotFillRect(left, top, right, bottom, fill);  // the dots go before this group
    }
    g += std::string("grestore") + kEol;
    if (width > 0)
        g += dash_[0] + kEol + EpsColour(outline) + " setrgbcolor" + kEol + Width(width) + " setlinewidth" + kEol +
             "stroke" + kEol;
    Write(g);
}

void EpsWriter::EpsPolygonAt(int x, int y, int w, int h, bool noFill, TColor fill, int width,
                             TColor outline, int cornerRadius, int dotted) {
    // The corner radius is converted from pixels with the horizontal scale.
    EpsRect(view_.PixelToWorldX(x), view_.PixelToWorldY(y), view_.PixelToWorldX(x + w), view_.PixelToWorldY(y + h),
            noFill, fill, width, outline, cornerRadius * view_.unitsPerPixelX, dotted);
}

void EpsWriter::EpsMarker(Vec2 pt, int shape, int halfSize, TColor k) {
    // The half size is converted from pixels per axis, so markers keep their pixel size on both
    // axes.
    const Real hx = halfSize * view_.unitsPerPixelX, hy = halfSize * view_.unitsPerPixelY;
    const Real x = pt.x, y = pt.y;
    auto tri = [&](Vec2 a, Vec2 b, Vec2 c) {
        const Vec2 t[3] = {a, b, c};
        EpsFillPolygon(t, 3, false, k, 1, k, 0);
    };
    switch (shape) {
    // Shapes 0 and 1 are a filled square and a filled circle. Shapes 2 to 5 are filled triangles
    // pointing up, down, right and left.
    case 0: EpsRect(x - hx, y + hy, x + hx, y - hy, false, k, 1, k, 0, 0); break;
    case 1: EpsFillStrokeCircle(pt, hx, 1, k, k, 0); break;
    case 2: tri({x - hx, y - hy}, {x + hx, y - hy}, {x, y + hy}); break;
    case 3: tri({x - hx, y + hy}, {x + hx, y + hy}, {x, y - hy}); break;
    case 4: tri({x - hx, y - hy}, {x - hx, y + hy}, {x + hx, y}); break;
    case 5: tri({x + hx, y - hy}, {x + hx, y + hy}, {x - hx, y}); break;
    case 6: {
        // A plus drawn as two moves, then a closed square from a single move.
        const Vec2 v[9] = {{x, y - hy},      {x, y + hy},      {x - hx, y},      {x + hx, y},     {x - hx, y - hy},
                           {x + hx, y - hy}, {x + hx, y + hy}, {x - hx, y + hy}, {x - hx, y - hy}};
        EpsStrokePath(v, 8, k, 2, "MLMLMLLLL");
        break;
    }
    case 7: {
        const Vec2 v[5] = {{x - hx, y - hy}, {x + hx, y - hy}, {x + hx, y + hy}, {x - hx, y + hy}, {x - hx, y - hy}};
        EpsStrokePath(v, 4, k, 2, "MLLLL");
        break;
    }
    case 8: {
        const Vec2 v[4] = {{x - hx, y - hy}, {x + hx, y + hy}, {x - hx, y + hy}, {x + hx, y - hy}};
        EpsStrokePath(v, 3, k, 2, "MLML");
        break;
    }
    case 9: {
        const Vec2 v[4] = {{x, y - hy}, {x, y + hy}, {x - hx, y}, {x + hx, y}};
        EpsStrokePath(v, 3, k, 2, "MLML");
        break;
    }
    case 10: {
        const Vec2 v[9] = {{x - hx, y - hy}, {x + hx, y + hy}, {x - hx, y + hy}, {x + hx, y - hy}, {x - hx, y - hy},
                           {x - hx, y + hy}, {x + hx, y + hy}, {x + hx, y - hy}, {x - hx, y - hy}};
        EpsStrokePath(v, 8, k, 2, "MLMLMLLLL");
        break;
    }
    case 11: {
        // Three strokes leave the point upward: one vertical of three half sizes and two
        // diagonals. Case 12 mirrors this downward.
        const Vec2 v[6] = {{x, y}, {x, y + 3 * hy}, {x, y}, {x + hx, y + hy}, {x, y}, {x - hx, y + hy}};
        EpsStrokePath(v, 5, k, 2, "MLMLML");
        break;
    }
    case 12: {
        const Vec2 v[6] = {{x, y}, {x, y - 3 * hy}, {x, y}, {x + hx, y - hy}, {x, y}, {x - hx, y - hy}};
        EpsStrokePath(v, 5, k, 2, "MLMLML");
        break;
    }
    case 13: {
        // Lines across the whole view through the point.
        const Vec2 v[4] = {{x, view_.yMin}, {x, view_.yMax}, {view_.xMin, y}, {view_.xMax, y}};
        EpsStrokePath(v, 3, k, 2, "MLML");
        break;
    }
    // Unknown shapes draw nothing.
    default: break;
    }
}

void EpsWriter::EpsTextWithFont(int x, int y, std::string_view text, TSize extent, TColor colour,
                                std::string_view face, int pointSize, int hAlign, int vAlign, bool italic,
                                int escapement, const TColor* background) {
    const TextPlacement t = PlaceText(x, y, extent, escapement, hAlign, vAlign);
    if (background) {
        // Four corners of the text cell built from the placement's origin, advance and up vectors,
        // then filled in the background colour.
        const Vec2 cell[4] = {view_.PixelToWorld(t.originX, t.originY),
                              view_.PixelToWorld(t.originX + t.advanceX, t.originY + t.advanceY),
                              view_.PixelToWorld(t.originX + t.advanceX + t.upX, t.originY + t.advanceY + t.upY),
                              view_.PixelToWorld(t.originX + t.upX, t.originY + t.upY)};
        EpsFillPolygon(cell, 4, false, *background, 1, *background, 0);
    }
    const std::string font = EpsFontName(face, italic);
    std::string g = "/" + font + " findfont" + kEol;
    g += std::to_string(pointSize) + " scalefont setfont" + kEol;
    g += Pt(view_.PixelToWorld(t.baselineX, t.baselineY)) + " moveto" + kEol;
    // Escapement is in tenths of a degree, and integer division drops the rest: 455 turns by 45
    // degrees.
    if (escapement != 0) g += std::to_string(escapement / 10) + " rotate" + kEol;
    g += EpsColour(colour) + " setrgbcolor" + kEol;
    g += EpsShowText(text, font == "Symbol") + kEol;
    // The rotation is undone so later output is not turned.
    if (escapement != 0) g += std::to_string(-escapement / 10) + " rotate" + kEol;
    Write(g);
}

void EpsWriter::Comment(std::string_view text) {
    std::string line = "% ";
    // Capped at 500 characters. Line breaks become spaces, because a newline would end the comment
    // and the rest would be read as PostScript.
    line.append(text.substr(0, 500));
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    Write(line + kEol);
}

void EpsWriter::Polyline(const Vec2* points, int last, const RgbLineStyle& pen) {
    if (last < 1 || pen.LineType < 0 || pen.LineType > 4) return;
    EpsPathLines(points, last, false);
    Write(EpsColour(pen.Colour) + " setrgbcolor" + kEol + Width(pen.Width) + " setlinewidth" + kEol +
          dash_[pen.LineType] + kEol + "stroke" + kEol);
}

// The frame along the edge of the bounding box, inset by half the line width so that all of it
// lies inside the box.
void EpsWriter::Border(int width, TColor colour) {
    if (width < 1) width = 1;
    // Width 1 gives an inset of 0.16 points, because a width unit is 0.32 points.
    const Real d = width * 0.16L;
    auto P = [](Real x, Real y) { return ExportNumber(x, 5, 3) + " " + ExportNumber(y, 5, 3); };
    const Real W = widthPt_, H = heightPt_;
    std::string g = std::string("newpath") + kEol;
    g += P(d, d) + " moveto" + kEol;
    g += P(W - d, d) + " lineto" + kEol;
    g += P(W - d, H - d) + " lineto" + kEol;
    g += P(d, H - d) + " lineto" + kEol;
    g += P(d, d) + " lineto" + kEol;
    g += EpsColour(colour) + " setrgbcolor" + kEol + Width(width) + " setlinewidth" + kEol + dash_[0] + kEol +
         "stroke" + kEol;
    Write(g);
}

// The background fills the bounding box: the view, or in a series the shared box.
void EpsWriter::Background(bool border, TColor fill, TColor outline) {
    const auto P = [](Real x, Real y) { return ExportNumber(x, 5, 3) + " " + ExportNumber(y, 5, 3); };
    const Real W = widthPt_, H = heightPt_;
    std::string g = std::string("newpath") + kEol;
    g += P(W, H) + " moveto" + kEol;
    g += P(0, H) + " lineto" + kEol;
    g += P(0, 0) + " lineto" + kEol;
    g += P(W, 0) + " lineto" + kEol;
    g += P(W, H) + " lineto" + kEol;
    // gsave and grestore keep the graphics state around the fill, so the colour does not carry on.
    // Border then starts a fresh path.
    g += std::string("gsave") + kEol + EpsColour(fill) + " setrgbcolor" + kEol + "fill" + kEol + "grestore" + kEol;
    Write(g);
    // The optional border is always one unit wide.
    if (border) Border(1, outline);
}

}  // namespace marlith
