#pragma once
// Encapsulated PostScript writer: the header and trailer of a frame file and the drawing groups.
// Every group is self-contained (its own path, colour, width and dash settings) and uses the
// standard operators only; the file has no prolog.

#include <string>
#include <string_view>

#include "canvas/core/export_writer.h"

namespace marlith {

struct EpsSetup {
    int frameCount = 1;
    int dotsPerInch = 96;          // the screen's horizontal resolution
    ExportView view;               // view and drawing area at the set-up
    std::string creator = "Osbrell";
    std::string title;             // the document's file name without directory
    std::string date;              // today's date in the user's long form
    Real referenceHalfWidth = 5;
};

class EpsWriter : public ExportWriter {
public:
    explicit EpsWriter(const EpsSetup& setup);
    Format format() const override { return Format::Eps; }

    int WidthPoints() const { return widthPt_; }
    int HeightPoints() const { return heightPt_; }
    const std::string& DashPattern(int lineType) const { return dash_[lineType >= 0 && lineType <= 4 ? lineType : 0]; }

    // Point of export coordinates (after ExportTransform) to PostScript points.
    Vec2 EpsPoint(Vec2 p) const;
    static std::string EpsColour(TColor colour);
    // Standard PostScript font for a Windows face name.
    static std::string EpsFontName(std::string_view face, bool italic);
    // "(...) show" form of a Windows-1252 text: parentheses and backslashes escaped, characters
    // outside printable ASCII shown by glyph name so that every byte gets its code-page glyph.
    static std::string EpsShowText(std::string_view text, bool symbolFont);

    // Drawing groups (world points unless the name says pixels).
    void EpsSegment(Vec2 a, Vec2 b, const RgbLineStyle& style);
    void EpsPixelSegment(int x1, int y1, int x2, int y2, const RgbLineStyle& style);
    void EpsPathLines(const Vec2* points, int last, bool closed);
    void EpsCodedPathLines(const Vec2* points, int last, std::string_view codes);
    void EpsStrokePixelPath(const Vec2* points, int last, TColor colour, int width);
    void EpsStrokePath(const Vec2* points, int last, TColor colour, int width, std::string_view codes);
    void EpsMaskedCurve(const Vec2* points, const unsigned char* visible, int last, const RgbLineStyle& style,
                        int mode);
    // fill / outline null leave that part out.
    void EpsCircle(Vec2 centre, Real radius, int width, const TColor* fill, const TColor* outline,
                   int dotted);
    void EpsCircleAt(int x, int y, int radius, int width, const TColor* fill, const TColor* outline,
                     int dotted);
    void EpsFillCircle(Vec2 centre, Real radius, TColor colour, int dotted);
    void EpsStrokeCircle(Vec2 centre, Real radius, int width, TColor colour);
    void EpsFillStrokeCircle(Vec2 centre, Real radius, int width, TColor fill, TColor outline, int dotted);
    void EpsDotFillDisc(Vec2 centre, Real radius, TColor colour);
    void EpsDotFillRect(Real left, Real top, Real right, Real bottom, TColor colour);
    void EpsFillPolygon(const Vec2* points, int count, bool noFill, TColor fill, int width, TColor outline,
                        int pattern);
    void EpsRect(Real left, Real top, Real right, Real bottom, bool noFill, TColor fill, int width,
                 TColor outline, Real cornerRadius, int dotted);
    void EpsPolygonAt(int x, int y, int w, int h, bool noFill, TColor fill, int width, TColor outline,
                      int cornerRadius, int dotted);
    void EpsMarker(Vec2 point, int shape, int halfSize, TColor colour);
    void EpsTextWithFont(int x, int y, std::string_view text, TSize extent, TColor colour,
                         std::string_view face, int pointSize, int hAlign, int vAlign, bool italic, int escapement,
                         const TColor* background);

    // Generic calls.
    void Comment(std::string_view text) override;
    void Segment(Vec2 a, Vec2 b, const RgbLineStyle& pen) override { EpsSegment(a, b, pen); }
    void Polyline(const Vec2* points, int last, const RgbLineStyle& pen) override;
    void MaskedPolyline(const Vec2* points, const unsigned char* visible, int last, const RgbLineStyle& pen,
                        int mode) override {
        EpsMaskedCurve(points, visible, last, pen, mode);
    }
    void Marker(Vec2 point, int shape, int halfSize, TColor colour) override {
        EpsMarker(point, shape, halfSize, colour);
    }
    void Polygon(const Vec2* points, int count, bool noFill, TColor fill, int width, TColor outline,
                 int pattern) override {
        EpsFillPolygon(points, count, noFill, fill, width, outline, pattern);
    }
    void Text(int x, int y, std::string_view text, TSize extent, const ExportFont& font, TColor colour,
              int hAlign, int vAlign, const TColor* background, bool math) override {
        EpsTextWithFont(x, y, text, extent, colour, font.face, font.pointSize, hAlign, vAlign, font.italic,
                        font.escapement, background);
    }
    void Border(int width, TColor colour) override;
    void Background(bool border, TColor fill, TColor outline) override;

private:
    void EpsDashPatterns();
    std::string Pt(Vec2 world) const;  // transformed, mapped, formatted
    std::string Radius(Real r) const;
    static std::string Width(int w);

    EpsSetup setup_;
    int widthPt_ = 0, heightPt_ = 0;
    Real pointsPerPixel_ = 0.75L;
    Real ppuX_ = 1, ppuY_ = 1;
    Real refHalfHeight_ = 5;
    std::string dash_[5];
};

}  // namespace marlith
