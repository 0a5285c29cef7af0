#pragma once
// PiCTeX writer: the picture header and trailer of a frame file, the drawing commands, and the
// LaTeX wrapper that shows a series of frames with the animate package.

#include <string>
#include <string_view>
#include <vector>

#include "canvas/core/export_writer.h"

namespace marlith {

// Output styles (radios of the PICTEX dialog, value = radio id - 251).
enum PictexStyle { kTexStandalone = 0, kLatexStandalone = 1, kTexCompilable = 2, kTexInsertable = 3 };

struct PictexSetup {
    int style = kTexStandalone;
    int boxNumber = 1;
    int frameCount = 1;
    Real widthCm = 8;    // width of the picture in the TeX document
    int decimals = 5;    // the window's number of decimals
    ExportView view;     // view and drawing area at the set-up
    Real referenceHalfWidth = 5;
};

class PictexWriter : public ExportWriter {
public:
    explicit PictexWriter(const PictexSetup& setup);
    Format format() const override { return Format::Pictex; }

    // Half-height of the shared box of a series: 5 x view half-height / view half-width.
    Real ReferenceHalfHeight() const { return refHalfHeight_; }
    // Largest coordinate magnitudes written (beyond them TeX's dimensions overflow).
    Real LimitX() const { return limitX_; }
    Real LimitY() const { return limitY_; }

    static std::string PictexHeader(const PictexSetup& setup);
    static std::string PictexTrailer(const PictexSetup& setup);

    // Drawing commands. Points are world points passed through ExportTransform.
    bool PictexShadeGrid(int code);
    void PictexRule(Vec2 a, Vec2 b, bool onlyInView);
    void PictexSegment(Vec2 a, Vec2 b, int dotSpacing);
    void PictexBeginPlot();
    void PictexPlotPoint(Vec2 p);
    void PictexEndPlot();
    void PictexCurve(const Vec2* points, int last);
    void PictexMaskedCurve(const Vec2* points, const unsigned char* visible, int last, int mode);
    void PictexMarker(Vec2 p, int size, bool hollow);
    static std::string PictexPointSymbol(int size, bool hollow);
    void PictexMultiputBegin(int size);
    void PictexMultiputPoint(Vec2 p);
    void PictexMultiputEnd();
    void PictexLineStyle(int lineType, bool solid);
    // TeX form of a Windows-1252 text, for plain TeX and LaTeX alike. Text mode: every TeX
    // special escaped, characters above 127 written as accent commands or symbols. Math mode
    // (the program's own formulas such as 3\pi/4): only # $ % & escaped and characters above
    // 127 written in boxes. Control characters are left out.
    static std::string PictexEscape(std::string_view text, bool math);
    // A label's text, which is the user's own TeX: written as typed (an "$\alpha$" typesets the
    // letter), but for a "%" without its backslash, which would comment out the rest of the
    // line, characters above 127 as in PictexEscape and control characters left out. A character
    // above 127 takes the form TeX needs where it stands: the math form inside the user's own
    // $...$ or \(...\) ("$x=30°$" gives $x=30{^\circ}$), the text form outside them ("30°" gives
    // 30$^\circ$). A `math` text starts in math mode, and its own $ leaves it.
    static std::string PictexUserTex(std::string_view text, bool math);
    // `userTex`: the text is the user's own TeX (PictexUserTex), else the program's (PictexEscape).
    void PictexText(std::string_view text, std::string_view options, Vec2 p, bool math, bool userTex = false);
    // An arrowhead at `tip` pointing along `direction`; `corners` are the two base corners as
    // offsets from the tip (null when the direction was degenerate).
    void PictexArrowhead(Vec2 direction, Vec2 tip, Real length, bool filled, const Vec2* corners);
    bool PictexVShade(const Vec2* points, int count, bool vertical, int shadingCode);
    // The shade grid of `code`, then each strip of rows (x, lower, upper; world units) as one
    // vshade command, every number of width 8 with 6 decimals. Code 1 writes nothing.
    void PictexShadeStrips(int code, const std::vector<std::vector<Vec3>>& strips);
    void PictexFrame();

    // Text of the LaTeX wrapper base + "ANIM.tex": `name` is the base name without directory.
    static std::string AnimateInline(std::string_view name, int frameCount, int digits);

    // Generic calls.
    void Comment(std::string_view text) override;
    void Segment(Vec2 a, Vec2 b, const RgbLineStyle& pen) override;
    void Polyline(const Vec2* points, int last, const RgbLineStyle& pen) override;
    void MaskedPolyline(const Vec2* points, const unsigned char* visible, int last, const RgbLineStyle& pen,
                        int mode) override;
    void Marker(Vec2 point, int shape, int halfSize, TColor colour) override;
    void Polygon(const Vec2* points, int count, bool noFill, TColor fill, int width, TColor outline,
                 int pattern) override;
    void Text(int x, int y, std::string_view text, TSize extent, const ExportFont& font, TColor colour,
              int hAlign, int vAlign, const TColor* background, bool math) override;
    void Border(int width, TColor colour) override;
    void Background(bool border, TColor fill, TColor outline) override {}

private:
    std::string Coord(Real v) const { return ExportNumber(v, decimals_ + 2, decimals_); }
    std::string Pair(Vec2 q) const { return Coord(q.x) + " " + Coord(q.y); }
    bool Inside(Vec2 q) const;
    Vec2 Clamp(Vec2 q) const;
    void WriteRule(Vec2 qa, Vec2 qb);
    void PictexAppendPoint(Vec2 q);
    void CloseRun();

    PictexSetup setup_;
    int decimals_;
    Real refHalfHeight_;
    Real limitX_, limitY_;
    // Point list being collected.
    std::string plotBuf_;
    int plotCount_ = 0;
    bool plotFlushed_ = false;
    bool havePrev_ = false;
    Vec2 prev_;
};

}  // namespace marlith
