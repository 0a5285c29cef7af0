/*
 * Turns drawing calls into SVG elements in the drawing area's pixel coordinates, appending them to
 * the frame's text. World points go through ToPixel, which uses the view that BeginFrame stored,
 * so a frame must be begun before anything is written. Most elements are built in a local string
 * and passed to Write. SvgPath appends straight to out_, and SvgFillPatterns writes a defs block
 * just before the element that uses it. Titles, font faces and texts pass through SvgEscapeText,
 * and each pattern written increments patternCounter_ so that pattern ids differ.
 */
#include "canvas/core/export_svg.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace marlith {

namespace {

// "#rrggbb" of a colour.
std::string HexOf(TColor c) { return ColourToHex(c.value); }

// Pattern ids are the counter's digits padded to three characters; once 999 patterns exist,
// SvgFillPatterns leaves fills as plain colours.
constexpr int kMaxPatterns = 999;

// A pixel length: 3 gives "3px".
std::string Px(int v) { return std::to_string(v) + "px"; }

}  // namespace

// Header and trailer are built once: BeginFrame copies the header into each frame's text, and
// FinishFrame or EndFrame appends the trailer.
SvgWriter::SvgWriter(const SvgSetup& setup) : ExportWriter(setup.frameCount), setup_(setup) {
    header_ = SvgHeader(setup);
    trailer_ = std::string("</svg>") + kEol;
}

// The viewBox equals width and height, so one user unit is one pixel of the document; only the
// title needs escaping.
std::string SvgWriter::SvgHeader(const SvgSetup& s) {
    const std::string W = std::to_string(s.width), H = std::to_string(s.height);
    std::string h = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>") + kEol;
    h += std::string("<svg version=\"1.1\"") + kEol;
    h += std::string("baseProfile=\"full\"") + kEol;
    h += "width=\"" + W + "\" height=\"" + H + "\"" + kEol;
    h += "viewBox=\"0 0 " + W + " " + H + "\" preserveAspectRatio=\"xMidYMid meet\"" + kEol;
    h += std::string("xmlns=\"http://www.w3.org/2000/svg\"") + kEol;
    h += std::string("xmlns:xlink=\"http://www.w3.org/1999/xlink\"") + kEol;
    h += std::string("xmlns:ev=\"http://www.w3.org/2001/xml-events\">") + kEol;
    h += "<title>" + SvgEscapeText(s.title) + "</title>" + kEol;
    return h;
}

// The caller closes the group with </g> after the rotated content.
void SvgWriter::SvgRotateGroup(std::string& out, int x, int y, int angle) {
    out += "<g transform=\"translate(" + std::to_string(x) + "," + std::to_string(y) + ") rotate(" +
           std::to_string(angle) + ")\">" + kEol;
}

// Works byte by byte. Byte 165 is tested before the general high-byte case, so it becomes pi
// rather than its code-page character. Bytes the table maps to 0 become '?', a tab becomes a
// space, and DEL and other control bytes are dropped. For example, "a<b" gives "a&lt;b".
std::string SvgWriter::SvgEscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c == 165) {
                out += "&#960;";
            } else if (c >= 128) {
                const char32_t u = Cp1252ToUnicode(c);
                if (u == 0)
                    out += '?';
                else
                    out += "&#" + std::to_string(unsigned(u)) + ";";
            } else if (c >= 32 && c != 127) {
                out += char(c);
            } else if (c == '\t') {
                out += ' ';
            }
            // other control characters cannot appear in XML and are left out
            break;
        }
    }
    return out;
}

// The name is appended as given, so callers pass its leading space and trailing '=': (" x1=", 5)
// adds x1="5".
void SvgWriter::SvgIntAttribute(std::string& text, std::string_view name, long long value) {
    text.append(name);
    text += '"' + std::to_string(value) + '"';
}

void SvgWriter::SvgAttribute(std::string& text, std::string_view name, std::string_view value) {
    text.append(name);
    text += '"';
    text.append(value);
    text += '"';
}

// The in-view result of WorldToPixel is ignored: a point outside the area still yields a pixel,
// one step beyond the edge on the side where it lies.
TPoint SvgWriter::ToPixel(Vec2 p) const {
    TPoint q;
    view_.WorldToPixel(p, q.x, q.y);
    return q;
}

// Line types 0 to 4 index the dash table, with 0 solid; any other type writes nothing. Widths
// below 1 are written as 1px.
void SvgWriter::SvgLine(int x1, int y1, int x2, int y2, const RgbLineStyle& s) {
    if (s.LineType < 0 || s.LineType > 4) return;
    std::string e = "<line";
    SvgIntAttribute(e, " x1=", x1);
    SvgIntAttribute(e, " y1=", y1);
    SvgIntAttribute(e, " x2=", x2);
    SvgIntAttribute(e, " y2=", y2);
    SvgAttribute(e, " stroke=", HexOf(s.Colour));
    SvgAttribute(e, " stroke-width=", Px(s.Width < 1 ? 1 : s.Width));
    static const char* const dashes[5] = {"", "4,4", "20,8", "2,4,6,4", "3,3,10,3,3,3"};
    if (s.LineType != 0) SvgAttribute(e, " stroke-dasharray=", dashes[s.LineType]);
    e += " />";
    e += kEol;
    Write(e);
}

void SvgWriter::SvgWorldLine(Vec2 a, Vec2 b, const RgbLineStyle& s) {
    const TPoint p = ToPixel(a), q = ToPixel(b);
    SvgLine(p.x, p.y, q.x, q.y, s);
}

// Fewer than two points write nothing. Each point marked as a move starts a subpath and is
// followed by L, so codes "MLML" on four points give "M x0 y0 L x1 y1 M x2 y2 L x3 y3". With empty
// codes only point 0 moves, and points beyond the end of codes are line points.
void SvgWriter::SvgPath(const TPoint* pts, int last, TColor colour, int width, std::string_view codes) {
    if (last < 1) return;
    // Straight into the frame's text: the numbers as std::to_string writes them, the colour as
    // ColourToHex writes it.
    std::string& e = out_;
    // A 16-byte buffer holds any int that to_chars writes, so digits go straight into the text
    // without a temporary string.
    const auto number = [&e](int v) {
        char digits[16];
        e.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    e += "<path d=\"";
    for (int i = 0; i <= last; ++i) {
        const bool move = codes.empty() ? i == 0 : (std::size_t(i) < codes.size() && codes[std::size_t(i)] == 'M');
        if (move) e += i == 0 ? "M" : " M";
        e += ' ';
        number(pts[i].x);
        e += ' ';
        number(pts[i].y);
        if (move) e += " L";
    }
    e += "\" fill=\"none\" stroke=\"";
    // Two lowercase hex digits per channel give the seven characters "#rrggbb"; a red of 255 gives
    // "ff".
    static constexpr char kHexDigits[] = "0123456789abcdef";
    const int rgb[3] = {RedOf(colour.value), GreenOf(colour.value), BlueOf(colour.value)};
    char hex[7] = {'#'};
    for (int k = 0; k < 3; ++k) {
        hex[1 + 2 * k] = kHexDigits[(rgb[k] >> 4) & 15];
        hex[2 + 2 * k] = kHexDigits[rgb[k] & 15];
    }
    e.append(hex, sizeof hex);
    e += "\" stroke-width=\"";
    number(width);
    e += "px\" />";
    e += kEol;
}

// pixels_ is resized and reused, so successive paths need no fresh buffer; ToPixel maps each world
// point.
void SvgWriter::SvgPathAt(const Vec2* points, int last, TColor colour, int width) {
    if (last < 1) return;
    pixels_.resize(std::size_t(last) + 1);
    for (int i = 0; i <= last; ++i) pixels_[std::size_t(i)] = ToPixel(points[i]);
    SvgPath(pixels_.data(), last, colour, width);
}

// Segment i joins points i-1 and i and is drawn as MaskedSegmentDrawn decides from the mask. A
// drawn segment that follows an undrawn one, or comes first, starts a new subpath at point i-1, so
// hidden stretches leave gaps. More segments than kMaxMaskedSegments write nothing.
void SvgWriter::SvgMaskedCurve(const Vec2* points, const unsigned char* visible, int last, const RgbLineStyle& s,
                               int mode) {
    if (last < 1 || last > kMaxMaskedSegments) return;
    const std::vector<int> m = VisibilityMask(visible, last);
    std::string e = "<path d=\"";
    bool prevDrawn = false;
    for (int i = 1; i <= last; ++i) {
        const bool drawn = MaskedSegmentDrawn(m, i, mode);
        if (drawn) {
            if (!prevDrawn) {
                const TPoint a = ToPixel(points[i - 1]);
                e += " M " + std::to_string(a.x) + " " + std::to_string(a.y) + " L";
            }
            const TPoint b = ToPixel(points[i]);
            e += " " + std::to_string(b.x) + " " + std::to_string(b.y);
        }
        prevDrawn = drawn;
    }
    e += '"';
    SvgAttribute(e, " fill=", "none");
    SvgAttribute(e, " stroke=", HexOf(s.Colour));
    SvgAttribute(e, " stroke-width=", Px(s.Width));
    e += " />";
    e += kEol;
    Write(e);
}

// Equal radii make a circle of radius r with a 1px stroke.
void SvgWriter::SvgEllipse(int cx, int cy, int r, TColor fill, TColor stroke) {
    std::string e = "<ellipse";
    SvgIntAttribute(e, " cx=", cx);
    SvgIntAttribute(e, " cy=", cy);
    SvgIntAttribute(e, " rx=", r);
    SvgIntAttribute(e, " ry=", r);
    SvgAttribute(e, " fill=", HexOf(fill));
    SvgAttribute(e, " stroke=", HexOf(stroke));
    SvgAttribute(e, " stroke-width=", "1px");
    e += " />";
    e += kEol;
    Write(e);
}

// Nothing is written when both parts are null. A pattern above 0 on a filled circle turns the fill
// into a pattern reference. Without an outline the stroke is none and its width 1px.
void SvgWriter::SvgCircle(int cx, int cy, int r, const RgbLineStyle* outline, const TColor* fill, int pattern) {
    if (!outline && !fill) return;
    const std::string stroke = outline ? HexOf(outline->Colour) : "none";
    std::string fillText = fill ? HexOf(*fill) : "none";
    if (fill && pattern > 0) SvgFillPatterns(fillText, pattern, stroke);
    std::string e = "<circle";
    SvgIntAttribute(e, " cx=", cx);
    SvgIntAttribute(e, " cy=", cy);
    SvgIntAttribute(e, " r=", r);
    SvgAttribute(e, " fill=", fillText);
    SvgAttribute(e, " stroke=", stroke);
    const int w = outline ? outline->Width : 1;
    SvgAttribute(e, " stroke-width=", Px(w < 1 ? 1 : w));
    e += " />";
    e += kEol;
    Write(e);
}

// A negative width means no outline of its own: the stroke takes the fill colour at 1px, and with
// noFill as well there is nothing to draw. A width of 0 becomes 1. Points are written as "x,y"
// pairs separated by spaces.
void SvgWriter::SvgPolygon(const TPoint* pts, int count, bool noFill, TColor fill, int width,
                           TColor outline, int pattern) {
    if (noFill && width < 0) return;
    if (count < 1) return;
    if (width == 0) width = 1;
    const std::string stroke = HexOf(width < 0 ? fill : outline);
    std::string fillText = noFill ? "none" : HexOf(fill);
    if (!noFill && pattern > 0) SvgFillPatterns(fillText, pattern, stroke);
    std::string e = "<polygon";
    SvgAttribute(e, " fill=", fillText);
    SvgAttribute(e, " stroke=", stroke);
    SvgAttribute(e, " stroke-width=", width < 0 ? std::string("1px") : Px(width));
    e += " points=\"";
    for (int i = 0; i < count; ++i) {
        if (i) e += ' ';
        e += std::to_string(pts[i].x) + "," + std::to_string(pts[i].y);
    }
    e += "\" />";
    e += kEol;
    Write(e);
}

// Corners outside the area land one pixel beyond it, as ToPixel places them.
void SvgWriter::SvgWorldPolygon(const Vec2* points, int count, bool noFill, TColor fill, int width,
                                TColor outline, int pattern) {
    if (count < 1) return;
    std::vector<TPoint> px(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) px[std::size_t(i)] = ToPixel(points[i]);
    SvgPolygon(px.data(), count, noFill, fill, width, outline, pattern);
}

// Negative w and h are written as their absolute values with x and y unchanged. A negative width
// strokes in the fill text, which may by then be a pattern reference, at the absolute width.
// Corner radii are written only when rx is positive.
void SvgWriter::SvgRect(int x, int y, int w, int h, bool noFill, TColor fill, int width, TColor outline,
                        int rx, int ry, int pattern) {
    if (noFill && width < 0) return;
    std::string e = "<rect";
    SvgIntAttribute(e, " x=", x);
    SvgIntAttribute(e, " y=", y);
    SvgIntAttribute(e, " width=", std::abs(w));
    SvgIntAttribute(e, " height=", std::abs(h));
    std::string fillText = noFill ? "none" : HexOf(fill);
    const std::string outlineText = HexOf(outline);
    if (!noFill && pattern > 0) SvgFillPatterns(fillText, pattern, outlineText);
    SvgAttribute(e, " fill=", fillText);
    SvgAttribute(e, " stroke=", width < 0 ? fillText : outlineText);
    SvgAttribute(e, " stroke-width=", Px(std::abs(width)));
    if (rx > 0) {
        SvgIntAttribute(e, " rx=", rx);
        SvgIntAttribute(e, " ry=", ry);
    }
    e += " />";
    e += kEol;
    Write(e);
}

// Writes a defs block whose tile is S pixels square: codes 1, 3 and 4 draw diagonals on a 10-pixel
// tile; 2 draws a cross, 5 a horizontal line and any other code a vertical line on an 8-pixel
// tile. The tile's paths take the incoming fill and stroke, and then fill is replaced by url(#id)
// for the caller's element.
void SvgWriter::SvgFillPatterns(std::string& fill, int pattern, const std::string& stroke) {
    if (patternCounter_ >= kMaxPatterns) return;
    const int S = (pattern == 1 || pattern == 3 || pattern == 4) ? 10 : 8;
    const std::string id = "fpat" + PadLeftText(std::to_string(patternCounter_), 3);
    std::string paths;
    auto path = [&paths](const char* d) { paths += std::string("<path d=\"") + d + "\"/>"; };
    switch (pattern) {
    case 1: path("M0,10 l10,-10"); break;
    case 2: path("M0,4 l8,0"); path("M4,0 l0,8"); break;
    case 3: path("M0,10 l10,-10"); path("M0,0 l10,10"); break;
    case 4: path("M0,0 l10,10"); break;
    case 5: path("M0,4 l8,0"); break;
    default: path("M4,0 l0,8"); break;
    }
    std::string d = std::string("<defs>") + kEol;
    d += "<pattern";
    SvgAttribute(d, " id=", id);
    SvgAttribute(d, " patternUnits=", "userSpaceOnUse");
    SvgIntAttribute(d, " x=", 0);
    SvgIntAttribute(d, " y=", 0);
    SvgIntAttribute(d, " width=", S);
    SvgIntAttribute(d, " height=", S);
    d += ">";
    d += kEol;
    d += "<g style=\"fill:" + fill + "; stroke:" + stroke + "; stroke-width:1px\"> " + paths + "</g>" + kEol;
    d += std::string("</pattern>") + kEol;
    d += std::string("</defs>") + kEol;
    Write(d);
    fill = "url(#" + id + ")";
    ++patternCounter_;
}

// Two strokes of half-length s through (x, y), a plus or, with diagonal, an X, written as one 1px
// path with two subpaths.
void SvgWriter::SvgGridMark(int x, int y, int s, TColor colour, bool diagonal) {
    TPoint p[4];
    if (diagonal) {
        p[0] = {x - s, y - s};
        p[1] = {x + s, y + s};
        p[2] = {x + s, y - s};
        p[3] = {x - s, y + s};
    } else {
        p[0] = {x, y - s};
        p[1] = {x, y + s};
        p[2] = {x - s, y};
        p[3] = {x + s, y};
    }
    SvgPath(p, 3, colour, 1, "MLML");
}

// Shape numbers choose the figure: 0 a filled square, 1 a circle, 2 to 5 filled triangles pointing
// up, down, right and left on screen. 6 and 10 put a plus or an X inside an outlined square, and 7
// is that square alone. 8 is the X and 9 the plus. 11 and 12 are a 3s spoke with two short
// diagonals, up or down. 13 draws lines across the whole area, and any other shape draws nothing.
void SvgWriter::SvgMarker(int x, int y, int shape, int s, TColor k) {
    auto tri = [&](TPoint a, TPoint b, TPoint c) {
        const TPoint t[3] = {a, b, c};
        SvgPolygon(t, 3, false, k, 1, k, 0);
    };
    auto square = [&] { SvgRect(x - s, y - s, 2 * s, 2 * s, true, k, 1, k, 0, 0, 0); };
    switch (shape) {
    case 0: SvgRect(x - s, y - s, 2 * s, 2 * s, false, k, 1, k, 0, 0, 0); break;
    case 1: SvgEllipse(x, y, s, k, k); break;
    case 2: tri({x - s, y + s}, {x + s, y + s}, {x, y - s}); break;
    case 3: tri({x - s, y - s}, {x + s, y - s}, {x, y + s}); break;
    case 4: tri({x - s, y - s}, {x - s, y + s}, {x + s, y}); break;
    case 5: tri({x + s, y - s}, {x + s, y + s}, {x - s, y}); break;
    case 6: SvgGridMark(x, y, s, k, false); square(); break;
    case 7: square(); break;
    case 8: SvgGridMark(x, y, s, k, true); break;
    case 9: SvgGridMark(x, y, s, k, false); break;
    case 10: SvgGridMark(x, y, s, k, true); square(); break;
    case 11: {
        const TPoint p[6] = {{x, y}, {x, y - 3 * s}, {x, y}, {x + s, y - s}, {x, y}, {x - s, y - s}};
        SvgPath(p, 5, k, 1, "MLMLML");
        break;
    }
    case 12: {
        const TPoint p[6] = {{x, y}, {x, y + 3 * s}, {x, y}, {x + s, y + s}, {x, y}, {x - s, y + s}};
        SvgPath(p, 5, k, 1, "MLMLML");
        break;
    }
    case 13: {
        const TPoint p[4] = {{x, 0}, {x, view_.height}, {0, y}, {view_.width, y}};
        SvgPath(p, 3, k, 1, "MLML");
        break;
    }
    default: break;
    }
}

// A marker whose point falls outside the area is skipped, unlike lines, which ToPixel places just
// beyond the edge.
void SvgWriter::SvgMarkerAt(Vec2 point, int shape, int halfSize, TColor colour) {
    TPoint p;
    if (!view_.WorldToPixel(point, p.x, p.y)) return;
    SvgMarker(p.x, p.y, shape, halfSize, colour);
}

// PlaceText gives the text's cell for the anchor and alignment; the optional background is that
// cell as a filled polygon, written first so the text lies on top.
void SvgWriter::SvgTextWithFont(int x, int y, std::string_view text, TSize extent, TColor colour,
                                std::string_view face, int pointSize, int weight, int hAlign, int vAlign, bool italic,
                                int escapement, const TColor* background) {
    const TextPlacement t = PlaceText(x, y, extent, escapement, hAlign, vAlign);
    if (background) {
        const TPoint cell[4] = {{t.originX, t.originY},
                                     {t.originX + t.advanceX, t.originY + t.advanceY},
                                     {t.originX + t.advanceX + t.upX, t.originY + t.advanceY + t.upY},
                                     {t.originX + t.upX, t.originY + t.upY}};
        SvgPolygon(cell, 4, false, *background, 1, *background, 0);
    }
    std::string e;
    int tx = t.baselineX, ty = t.baselineY;
    // Escapement is in tenths of a degree with positive values turning counter-clockwise on
    // screen, so 900 gives rotate(-90); the text then sits at the group's origin.
    if (escapement != 0) {
        SvgRotateGroup(e, tx, ty, -escapement / 10);
        tx = 0;
        ty = 0;
    }
    e += "<text";
    SvgIntAttribute(e, " x=", tx);
    SvgIntAttribute(e, " y=", ty);
    SvgAttribute(e, " font-family=", SvgEscapeText(face));
    // Points to pixels at four thirds with integer division: 12 gives 16 and 10 gives 13.
    SvgIntAttribute(e, " font-size=", pointSize * 4 / 3);
    SvgIntAttribute(e, " font-weight=", weight);
    if (italic) SvgAttribute(e, " font-style=", "italic");
    SvgAttribute(e, " fill=", HexOf(colour));
    SvgAttribute(e, " text-anchor=", "start");
    // The text is written with one space on each side inside the element.
    e += "> " + SvgEscapeText(text) + " </text>" + kEol;
    if (escapement != 0) e += std::string("</g>") + kEol;
    Write(e);
}

// Line types outside 0 to 4 write nothing; this path carries no dash array.
void SvgWriter::Polyline(const Vec2* points, int last, const RgbLineStyle& pen) {
    if (pen.LineType < 0 || pen.LineType > 4) return;
    SvgPathAt(points, last, pen.Colour, pen.Width < 1 ? 1 : pen.Width);
}

// The frame on the first and last pixel rows and columns of the drawing area.
void SvgWriter::Border(int width, TColor colour) {
    // Right and bottom are the last pixel column and row: a left of 0 and a width of 640 give r =
    // 639. noFill leaves only the outline, at least 1px wide.
    const int l = view_.left, t = view_.top, r = view_.left + view_.width - 1, b = view_.top + view_.height - 1;
    const TPoint p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    SvgPolygon(p, 4, true, colour, width < 1 ? 1 : width, colour, 0);
}

// Without a border the width is -1, so the rectangle is stroked in its fill colour and shows no
// outline; with a border it is outlined 1px in the outline colour.
void SvgWriter::Background(bool border, TColor fill, TColor outline) {
    SvgRect(0, 0, view_.width, view_.height, false, fill, border ? 1 : -1, outline, 0, 0, 0);
}

}  // namespace marlith
