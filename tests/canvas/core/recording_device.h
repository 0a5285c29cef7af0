/*
 * Fake canvas device and export writer that store each call instead of drawing, so a test can
 * assert on what the canvas produced. MoveTo only sets the position that the next LineTo starts
 * from. Each drawing call appends its geometry to a typed list and its kind to calls, so the order
 * across kinds stays checkable. Save and Restore keep a stack of pen and font, and the writer
 * turns each export call into one log string.
 */
#pragma once
// Test doubles: a device that records what the canvas draws (text extents are 7 pixels per
// character and 13 pixels high) and a writer that records the export calls.

#include <ostream>
#include <string>
#include <vector>

#include "canvas/core/canvas_device.h"

namespace marlith::test {

// One LineTo call: the segment from the previous position to the new one, with the pen selected at
// that moment.
struct RecordedLine {
    int x0, y0, x1, y1;
    CanvasPen pen;
};

// opaque is true when Text received a non-null background colour pointer.
struct RecordedText {
    int x, y;
    std::string text;
    int fontSlot;
    bool opaque;
};

class RecordingDevice : public CanvasDevice {
public:
    std::vector<RecordedLine> lines;
    std::vector<RecordedText> texts;
    std::vector<std::vector<PixelPoint>> polygons;
    std::vector<PixelBox> rectangles, ellipses, arcs;
    std::vector<std::string> calls;  // kind of each drawing call in order
    CanvasPen pen = CanvasPen::Axis;
    int font = 0;
    int saves = 0;

    void MoveTo(int x, int y) override { cur = {x, y}; }
    // Returns true on every call. The end point becomes the start of the next line, so consecutive
    // LineTo calls record a connected path.
    bool LineTo(int x, int y) override {
        lines.push_back({cur.x, cur.y, x, y, pen});
        calls.push_back("line");
        cur = {x, y};
        return true;
    }
    void Rectangle(int l, int t, int r, int b) override {
        rectangles.push_back({l, t, r, b});
        calls.push_back("rect");
    }
    void Ellipse(int l, int t, int r, int b) override {
        ellipses.push_back({l, t, r, b});
        calls.push_back("ellipse");
    }
    void Polygon(const PixelPoint* p, int n) override {
        polygons.emplace_back(p, p + n);
        calls.push_back("polygon");
    }
    void Arc(const PixelBox& box, PixelPoint, PixelPoint) override {
        arcs.push_back(box);
        calls.push_back("arc");
    }
    void SelectPen(CanvasPen p) override { pen = p; }
    void SelectBrush(CanvasBrush) override {}
    void SelectFont(int slot) override { font = slot; }
    // A fixed metric: "abc" measures 21 by 13 whatever font is selected, so tests can compute
    // expected positions by hand.
    PixelSize TextExtent(const std::string& text) override { return {int(text.size()) * 7, 13}; }
    void Text(int x, int y, const std::string& text, ColourRef, const ColourRef* bg) override {
        texts.push_back({x, y, text, font, bg != nullptr});
        calls.push_back("text");
    }
    void Save() override {
        ++saves;
        stack.push_back({pen, font});
    }
    void Restore() override {
        // A Restore without a matching Save leaves pen and font unchanged instead of popping an
        // empty stack.
        if (stack.empty()) return;
        pen = stack.back().first;
        font = stack.back().second;
        stack.pop_back();
    }

    // Returns the first text recorded with exactly this string, or null when none matches. The
    // pointer refers into the vector, so recording further texts can invalidate it.
    const RecordedText* FindText(const std::string& t) const {
        for (const auto& r : texts)
            if (r.text == t) return &r;
        return nullptr;
    }

private:
    PixelPoint cur;
    std::vector<std::pair<CanvasPen, int>> stack;
};

class RecordingWriter : public CanvasWriter {
public:
    explicit RecordingWriter(ExportFormat f) : format(f) {}
    ExportFormat format;
    std::vector<std::string> log;
    std::vector<WriterText> texts;
    int segments = 0;
    ExportFormat Format() const override { return format; }
    // For Svg the comment is dropped, so a test on that format sees no "% " entries in the log.
    void Comment(std::string_view text) override {
        if (format != ExportFormat::Svg) log.push_back("% " + std::string(text));
    }
    void WorldSegment(Vec2, Vec2, const LineStyle&) override {
        ++segments;
        log.push_back("segment");
    }
    void Arrowhead(Vec2, Vec2, Real, bool) override { log.push_back("arrowhead"); }
    void FilledPolygon(const Vec2*, const PixelPoint*, int, const LineStyle&) override { log.push_back("polygon"); }
    void Marker(Vec2, PixelPoint, int, int, bool) override { log.push_back("marker"); }
    void GridMark(PixelPoint, int, const LineStyle&) override { log.push_back("gridmark"); }
    void Text(const WriterText& t) override {
        texts.push_back(t);
        log.push_back("text " + t.text);
    }
    void PixelLine(PixelPoint, PixelPoint, const LineStyle&) override { log.push_back("pixelline"); }
    // The two settings log different strings, so a test can follow each switch between dotted and
    // solid in order.
    void DottedLines(bool dotted) override { log.push_back(dotted ? "setdots<2pt>" : "setsolid"); }
};

}  // namespace marlith::test

namespace marlith {
// Lets gtest print boxes and points in failure messages as {l, t, r, b} and (x, y).
inline void PrintTo(const PixelBox& b, std::ostream* os) {
    *os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}
inline void PrintTo(const PixelPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace marlith
