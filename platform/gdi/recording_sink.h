#pragma once
// TRecordingSink: the test seam of a recording device context. Attached to any TDC (for example
// one over a small memory bitmap, or a TMetafileDC), it keeps each drawing operation as a line of
// text, so a test can state what a routine drew:
//
//   TMemoryBitmap scratch(200, 200);
//   TDC dc(scratch);
//   TRecordingSink rec;
//   dc.SetSink(&rec);
//   routine(dc);
//   EXPECT_EQ(rec.Lines(), (std::vector<std::string>{"MoveTo 1 2", "LineTo 5 2"}));
//
// Line forms: "SelectPen r g b width type", "SelectBrush solid|hatched|null r g b",
// "SelectFont face height weight italic escapement", "TextColor r g b", "BkColor r g b",
// "BkMode transparent|opaque", "TextAlign n", "Rop copy|xor|not|and|or", "MoveTo x y",
// "LineTo x y", "Polyline x y x y ...", "Polygon x y ...", "PolyPolygon n: x y ... | ...",
// "Rectangle l t r b", "Ellipse l t r b", "Arc l t r b xs ys xe ye", "Pie ...",
// "FillRect l t r b solid|hatched|null r g b", "SetPixel x y r g b", "Text x y <UTF-8 text>",
// "ClipRect l t r b", "IntersectClip l t r b", "ClearClip", "SaveDC", "RestoreDC n",
// "Image l t r b w h".

#include <string>
#include <vector>

#include "platform/gdi/dc.h"

namespace marlith {

class TRecordingSink : public TDrawSink {
public:
    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    // Lines that start with the given word ("LineTo", "Text", ...).
    std::vector<std::string> LinesOf(const std::string& op) const;

    void OnSelectPen(const TPen&) override;
    void OnSelectBrush(const TBrush&) override;
    void OnSelectFont(const TFont&) override;
    void OnSetTextColor(TColor) override;
    void OnSetBkColor(TColor) override;
    void OnSetBkMode(TBkMode) override;
    void OnSetTextAlign(unsigned) override;
    void OnSetRop(TRop) override;
    void OnMoveTo(TPoint) override;
    void OnLineTo(TPoint) override;
    void OnPolyline(std::span<const TPoint>) override;
    void OnPolygon(std::span<const TPoint>) override;
    void OnPolyPolygon(std::span<const TPoint>, std::span<const int>) override;
    void OnRectangle(const TRect&) override;
    void OnEllipse(const TRect&) override;
    void OnArc(const TRect&, TPoint, TPoint) override;
    void OnPie(const TRect&, TPoint, TPoint) override;
    void OnFillRect(const TRect&, const TBrush&) override;
    void OnSetPixel(TPoint, TColor) override;
    void OnTextOut(TPoint, std::u16string_view) override;
    void OnSetClipRect(const TRect&) override;
    void OnIntersectClipRect(const TRect&) override;
    void OnClearClip() override;
    void OnSaveDC() override;
    void OnRestoreDC(int) override;
    void OnImage(const TRect&, int, int, const std::uint32_t*) override;

private:
    std::vector<std::string> lines_;
};

}  // namespace marlith
