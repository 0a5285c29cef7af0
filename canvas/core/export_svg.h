#pragma once
// SVG writer: the document header and trailer of a frame file and one element per drawing call.
// User coordinates are the pixels of the drawing area; the text is UTF-8 XML (code-page
// characters become character references, markup characters are escaped).

#include <string>
#include <string_view>
#include <vector>

#include "canvas/core/export_writer.h"

namespace marlith {

struct SvgSetup {
    int width = 640;    // document size chosen in the SVG dialog
    int height = 480;
    int frameCount = 1;
    std::string title = "Osbrell";
};

class SvgWriter : public ExportWriter {
public:
    explicit SvgWriter(const SvgSetup& setup);
    Format format() const override { return Format::Svg; }

    static std::string SvgHeader(const SvgSetup& setup);
    // Windows-1252 text as XML character data: "<", ">", "&", '"' escaped, byte 165 as pi
    // (the program's pi sign), other bytes above 127 as references to their Unicode characters.
    static std::string SvgEscapeText(std::string_view text);
    // Opens a group that moves the origin to (x, y) and turns by angle degrees (rotated texts).
    static void SvgRotateGroup(std::string& out, int x, int y, int angle);
    static void SvgIntAttribute(std::string& text, std::string_view name, long long value);
    static void SvgAttribute(std::string& text, std::string_view name, std::string_view value);
    int PatternCounter() const { return patternCounter_; }

    // Elements; pixel coordinates unless the arguments are world points.
    void SvgLine(int x1, int y1, int x2, int y2, const RgbLineStyle& style);
    void SvgPixelLine(int x1, int y1, int x2, int y2, const RgbLineStyle& style) { SvgLine(x1, y1, x2, y2, style); }
    void SvgWorldLine(Vec2 a, Vec2 b, const RgbLineStyle& style);
    // codes: one letter per point, 'M' a move; empty: a move at the first point only.
    void SvgPath(const TPoint* points, int last, TColor colour, int width, std::string_view codes = {});
    void SvgPathAt(const Vec2* points, int last, TColor colour, int width);
    void SvgMaskedCurve(const Vec2* points, const unsigned char* visible, int last, const RgbLineStyle& style,
                        int mode);
    void SvgEllipse(int cx, int cy, int r, TColor fill, TColor stroke);
    // outline / fill null leave that part out.
    void SvgCircle(int cx, int cy, int r, const RgbLineStyle* outline, const TColor* fill, int pattern);
    void SvgPolygon(const TPoint* points, int count, bool noFill, TColor fill, int width,
                    TColor outline, int pattern);
    void SvgWorldPolygon(const Vec2* points, int count, bool noFill, TColor fill, int width,
                         TColor outline, int pattern);
    void SvgRect(int x, int y, int w, int h, bool noFill, TColor fill, int width, TColor outline, int rx,
                 int ry, int pattern);
    void SvgFillPatterns(std::string& fill, int pattern, const std::string& stroke);
    void SvgMarker(int x, int y, int shape, int halfSize, TColor colour);
    void SvgMarkerAt(Vec2 point, int shape, int halfSize, TColor colour);
    void SvgGridMark(int x, int y, int halfSize, TColor colour, bool diagonal);
    void SvgTextWithFont(int x, int y, std::string_view text, TSize extent, TColor colour,
                         std::string_view face, int pointSize, int weight, int hAlign, int vAlign, bool italic,
                         int escapement, const TColor* background);

    // Generic calls.
    void Segment(Vec2 a, Vec2 b, const RgbLineStyle& pen) override { SvgWorldLine(a, b, pen); }
    void Polyline(const Vec2* points, int last, const RgbLineStyle& pen) override;
    void MaskedPolyline(const Vec2* points, const unsigned char* visible, int last, const RgbLineStyle& pen,
                        int mode) override {
        SvgMaskedCurve(points, visible, last, pen, mode);
    }
    void Marker(Vec2 point, int shape, int halfSize, TColor colour) override {
        SvgMarkerAt(point, shape, halfSize, colour);
    }
    void Polygon(const Vec2* points, int count, bool noFill, TColor fill, int width, TColor outline,
                 int pattern) override {
        SvgWorldPolygon(points, count, noFill, fill, width, outline, pattern);
    }
    void Text(int x, int y, std::string_view text, TSize extent, const ExportFont& font, TColor colour,
              int hAlign, int vAlign, const TColor* background, bool math) override {
        SvgTextWithFont(x, y, text, extent, colour, font.face, font.pointSize, font.weight, hAlign, vAlign,
                        font.italic, font.escapement, background);
    }
    void Border(int width, TColor colour) override;
    void Background(bool border, TColor fill, TColor outline) override;

private:
    TPoint ToPixel(Vec2 p) const;

    SvgSetup setup_;
    int patternCounter_ = 0;
    // The pixels of the path being written (kept between paths).
    std::vector<TPoint> pixels_;
};

}  // namespace marlith
