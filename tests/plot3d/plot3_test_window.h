#pragma once
// The 3D window of the window tests (untitled, no settings file read or written, owned by the
// test) with a count of the scenes it draws, and the pixels of its picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "document/core/plot_item.h"
#include "formula/core/constants.h"
#include "platform/gdi/dc.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot3d/plot3_win.h"

namespace marlith::test {

class TestPlot3Win : public TPlot3Win {
public:
    TestPlot3Win() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    int DrawScene(TDC& dc) override {
        ++scenes;
        return TPlot3Win::DrawScene(dc);
    }
    int scenes = 0;
};

// A new item made by `command`, its entry dialog `dialog` answered with OK as it stands.
inline void AddItemThroughItsDialog(TPlot3Win& w, const char* dialog, int command) {
    TDialogDriver d;
    d.Expect(dialog).Press(IDOK);
    w.ProcessCommand(command);
}

// The window's picture as it stands, drawn into a bitmap of its area.
inline void DrawPicture(TPlot3Win& w, TMemoryBitmap& bmp) {
    TDC dc(bmp);
    EXPECT_TRUE(w.DrawPlotToBitmap(&dc));
}

// The window's whole picture, the scene drawn again now.
inline std::vector<std::uint32_t> Picture(TPlot3Win& w) {
    w.RedrawSceneNow();
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    DrawPicture(w, bmp);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < w.areaHeight; ++y)
        for (int x = 0; x < w.areaWidth; ++x) px.push_back(bmp.Pixel(x, y).value);
    return px;
}

// The pixels of the window's display copy, the layer that holds the finished picture the window
// shows, as they are now (no paint runs in between).
inline std::vector<std::uint32_t> Display(TPlot3Win& w) {
    constexpr int kDisplayLayer = 0;
    std::vector<std::uint32_t> px;
    const TMemoryBitmap* bmp = w.Layer(kDisplayLayer);
    if (!bmp) return px;
    for (int y = 0; y < bmp->Height(); ++y)
        for (int x = 0; x < bmp->Width(); ++x) px.push_back(bmp->Pixel(x, y).value);
    return px;
}

// Pixels of the picture that are neither the background nor black or grey.
inline int ColouredPixels(TPlot3Win& w) {
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    DrawPicture(w, bmp);
    const TColor background = bmp.Pixel(0, 0);
    int n = 0;
    for (int y = 0; y < w.areaHeight; ++y)
        for (int x = 0; x < w.areaWidth; ++x) {
            const TColor c = bmp.Pixel(x, y);
            const int r = int(c.value & 255), g = int((c.value >> 8) & 255), b = int((c.value >> 16) & 255);
            if (c != background && !(r == g && g == b)) ++n;
        }
    return n;
}

// How many of two pictures' pixels differ; all of the larger where their sizes differ.
inline int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return int(std::max(a.size(), b.size()));
    int n = 0;
    for (std::size_t k = 0; k < a.size(); ++k) n += a[k] != b[k] ? 1 : 0;
    return n;
}

// An intrinsic space curve of curvature `kappa` and no torsion over arc lengths 0..2pi, traced
// from the origin heading along x with the normal along y in 2pi `divisor` steps, shown, its box
// computed; added as the window's next item.
inline PlotItem& AddIntrinsicCircle(TPlot3Win& w, const std::string& kappa, int divisor) {
    EXPECT_TRUE(w.AddItem(kItemIntrinsic3D, 0, TwoPi, kappa, "0"));
    const int n = w.LastIndex();
    PlotItem& it = w.Item(n);
    it.Texts[4] = "0,0,0";
    it.Texts[5] = "1,0,0";
    it.Texts[6] = "0,1,0";
    it.StepDivisor = std::int16_t(divisor);
    w.CompileItem(n);
    it.RangeFrom = Complex(0, 0);
    it.RangeTo = Complex(TwoPi, 0);
    it.Shown = 1;
    w.UpdateItemGeometry(n);
    return it;
}

}  // namespace marlith::test
