/*
 * Two recorders for drawing tests. RecordingDevice sits on the pixel-device base and keeps each
 * primitive in a typed list, with its kind added to calls; its pen, font and opaque-text state are
 * saved and restored as a stack. RecordingSurface sits one level higher: it logs each drawing call
 * as a short string, keeps every text with the colours current when it was drawn, and reports
 * whichever capabilities the test sets in its public flags. With gathersCurves set, curves are
 * collected into an ExportPath as an export would receive them, instead of being stroked leg by
 * leg.
 */
#pragma once
// Test doubles of the drawing surface: a device that records the pixel primitives the canvas
// draws (text extents are 7 pixels per character and 13 pixels high), and a surface that
// records the drawing calls themselves, one line each, with the capabilities a test chooses.

#include <ostream>
#include <string>
#include <vector>

#include "canvas/core/device_surface.h"
#include "canvas/core/export_path.h"

namespace marlith::test {

struct RecordedLine {
    int x0, y0, x1, y1;
    SurfacePen pen;
};

struct RecordedText {
    int x, y;
    std::string text;
    int fontSlot;
    bool opaque;
};

// Compares only colour, width and line type; any other pen fields play no part in the result.
inline bool SamePen(const SurfacePen& a, const SurfacePen& b) {
    return a.colour == b.colour && a.width == b.width && a.lineType == b.lineType;
}

class RecordingDevice : public DeviceSurfaceOf<RecordingDevice> {
public:
    // Both view and area default to value-initialised objects, so a test that checks only call
    // order needs no setup.
    explicit RecordingDevice(const WorldView& view = {}, const DrawingArea& area = {})
        : DeviceSurfaceOf(view, area) {}

    std::vector<RecordedLine> lines;
    std::vector<RecordedText> texts;
    std::vector<std::vector<TPoint>> polygons;
    std::vector<TRect> rectangles, ellipses, arcs;
    std::vector<std::string> calls;  // kind of each drawing call in order
    SurfacePen pen;
    int font = 0;
    int saves = 0;

    void Save() override {
        ++saves;
        // The opaque-text flag is saved with pen and font, so text drawn after a Restore is
        // recorded with the opacity from before the matching Save.
        stack.push_back({pen, font, opaque});
    }
    void Restore() override {
        if (stack.empty()) return;
        pen = stack.back().pen;
        font = stack.back().font;
        opaque = stack.back().opaque;
        stack.pop_back();
    }
    void SelectPen(const SurfacePen& p) override { pen = p; }
    void SelectBrush(const SurfaceBrush&) override {}
    void SelectFont(int slot) override { font = slot; }
    // A font chosen by description rather than by slot is recorded as slot -1, which tests can
    // tell apart from any slot number.
    void SelectFont(const SurfaceFont&) override { font = -1; }
    void SetTextColour(TColor) override {}
    void SetTextBackground(TColor) override {}
    void SetOpaqueText(bool o) override { opaque = o; }
    void AlignTextTopLeft() override {}
    // Same metric as the other recorders: 7 pixels per character and 13 high, whatever the font.
    TSize TextExtent(std::string_view text) override { return {int(text.size()) * 7, 13}; }

    // These pixel primitives are plain members, not overrides. LineTo draws from the point left by
    // the last MoveTo or LineTo.
    void MoveTo(int x, int y) { cur = {x, y}; }
    void LineTo(int x, int y) {
        lines.push_back({cur.x, cur.y, x, y, pen});
        calls.push_back("line");
        cur = {x, y};
    }
    void Rectangle(int l, int t, int r, int b) {
        rectangles.push_back({l, t, r, b});
        calls.push_back("rect");
    }
    void Ellipse(int l, int t, int r, int b) {
        ellipses.push_back({l, t, r, b});
        calls.push_back("ellipse");
    }
    void PolygonPixels(const TPoint* p, int n) {
        polygons.emplace_back(p, p + n);
        calls.push_back("polygon");
    }
    void ArcPixels(const TRect& box, TPoint, TPoint) {
        arcs.push_back(box);
        calls.push_back("arc");
    }
    void TextAt(int x, int y, std::string_view text) {
        // The opacity stored is the one last set by SetOpaqueText or restored from the stack.
        texts.push_back({x, y, std::string(text), font, opaque});
        calls.push_back("text");
    }
    // A frame is stored among the rectangles, so only its "frame" entry in calls tells it apart
    // from Rectangle; the width argument is ignored.
    void Frame(const TRect& area, int) {
        rectangles.push_back(area);
        calls.push_back("frame");
    }

    const RecordedText* FindText(const std::string& t) const {
        for (const auto& r : texts)
            if (r.text == t) return &r;
        return nullptr;
    }

private:
    struct Saved {
        SurfacePen pen;
        int font;
        bool opaque;
    };
    TPoint cur;
    bool opaque = false;
    std::vector<Saved> stack;
};

// Records what a routine hands to a surface: "segment", "polar ray", "pixel segment",
// "polyline", "polygon", "marker", "grid mark", "arrowhead", "arc", "text <side> <text>",
// "border", "background", "% <comment>", "dotted" / "solid"; state calls are not recorded.
class RecordingSurface : public DrawingSurface {
public:
    std::vector<std::string> log;
    std::vector<SurfaceText> texts;
    // With each text, the text colour and, when it was opaque, the colour behind it.
    struct TextColours {
        TColor colour;
        bool opaque = false;
        TColor background;
    };
    std::vector<TextColours> textColours;
    // These flags are returned by TypesetsTexts, KeepsOnlySegmentsInView and PiSign. A test sets
    // them before drawing to steer the routine under test.
    bool typesets = false;
    bool onlyInView = false;
    std::string pi = "p";

    // State calls other than the three text-colour setters are accepted and forgotten.
    void Save() override {}
    void Restore() override {}
    void SelectPen(const SurfacePen&) override {}
    void SelectBrush(const SurfaceBrush&) override {}
    void SelectFont(int) override {}
    void SelectFont(const SurfaceFont&) override {}
    void SetTextColour(TColor c) override { textState_.colour = c; }
    void SetTextBackground(TColor c) override { textState_.background = c; }
    void SetOpaqueText(bool opaque) override { textState_.opaque = opaque; }
    void AlignTextTopLeft() override {}
    TSize TextExtent(std::string_view text) override { return {int(text.size()) * 7, 13}; }

    void Segment(const Vec2&, const Vec2&, TPoint, TPoint, const LineStyle&, SegmentRole role) override {
        log.push_back(role == SegmentRole::PolarRay ? "polar ray" : "segment");
    }
    void PixelSegment(TPoint, TPoint, const LineStyle&) override { log.push_back("pixel segment"); }
    void Polyline(const Vec2*, const TPoint*, int, const LineStyle&) override { log.push_back("polyline"); }
    void Polyline(const Vec2*, const TPoint*, int, const RgbLineStyle&) override { log.push_back("polyline"); }
    void Polygon(const Vec2*, const TPoint*, int, const LineStyle&) override { log.push_back("polygon"); }
    void Marker(const Vec2&, TPoint, int, int, const LineStyle&) override { log.push_back("marker"); }
    // Logs one entry per mark, so a count of 3 adds three "grid mark" lines and a count of 0 adds
    // none.
    void GridMarks(const Vec2*, const TPoint*, int count, int, int, int, const LineStyle&) override {
        for (int i = 0; i < count; ++i) log.push_back("grid mark");
    }
    void Arrowhead(const SurfaceArrowhead&, const LineStyle&) override { log.push_back("arrowhead"); }
    void Arc(const SurfaceArc&) override { log.push_back("arc"); }
    void Text(const SurfaceText& t) override {
        // Indexed by the numeric value of t.side, so this order must match that enumeration; six
        // sides are named.
        static const char* const sides[] = {"centre", "top", "left", "bottom", "left-top", "right-top"};
        texts.push_back(t);
        // The colours are those set before this call, and they pair by index with the entries in
        // texts.
        textColours.push_back(textState_);
        log.push_back(std::string("text ") + sides[int(t.side)] + " " + t.text);
    }
    void Border(const Vec2 (&)[4], const TRect&, int) override { log.push_back("border"); }
    void Background(bool, TColor, TColor) override { log.push_back("background"); }
    void Comment(std::string_view text) override { log.push_back("% " + std::string(text)); }
    void UseDottedLines(bool dotted) override { log.push_back(dotted ? "dotted" : "solid"); }

    bool TypesetsTexts() const override { return typesets; }
    bool KeepsOnlySegmentsInView() const override { return onlyInView; }
    std::string PiSign(char) const override { return pi; }

    // With `gathersCurves`, a curve drawn point by point comes as the exports take it: one
    // polyline per unbroken run, at its end (and the legs its drawer strokes itself not at all);
    // else as the device draws it, leg by leg.
    bool gathersCurves = false;
    // Each of the four curve calls checks the flag on its own. Switching it in the middle of a
    // curve would split the calls between the path and the base class.
    void BeginCurve(const LineStyle& style, const CurveRun& run = {}) override {
        if (gathersCurves)
            path_.Begin(style, run);
        else
            DrawingSurface::BeginCurve(style, run);
    }
    void CurveTo(const Vec2& world, TPoint pixel, bool inArea = true) override {
        if (gathersCurves)
            path_.Add(*this, world, pixel);
        else
            DrawingSurface::CurveTo(world, pixel, inArea);
    }
    void BreakCurve() override {
        if (gathersCurves)
            path_.MarkBreak();
        else
            DrawingSurface::BreakCurve();
    }
    void EndCurve() override {
        if (gathersCurves)
            path_.End(*this);
        else
            DrawingSurface::EndCurve();
    }
    // When curves are gathered, legs are dropped here because the path already holds their points;
    // otherwise the base class handles them.
    void CurveLeg(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style) override {
        if (!gathersCurves) DrawingSurface::CurveLeg(a, b, pa, pb, style);
    }
    // Lets a test inspect the runs gathered while gathersCurves was set.
    const ExportPath& Path() const { return path_; }

private:
    TextColours textState_;
    ExportPath path_;
};

}  // namespace marlith::test

namespace marlith {
// Printers for gtest failure messages, in the same forms as those for the device recorder's boxes
// and points.
inline void PrintTo(const TRect& b, std::ostream* os) {
    *os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace marlith
