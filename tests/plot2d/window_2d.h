#pragma once
// A real 2D plot window for the tests, shown at 501 x 401 pixels on the view -5..5, with the
// dialog driver, and the helpers the window's tests share.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/key_poll.h"
#include "plot2d/plot2_win.h"
#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

class TTest2DWin : public TPlot2Win {
public:
    TTest2DWin() : TPlot2Win(nullptr, "sinnombre1.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    std::array<ExprNode*, 2> TransformImageTrees(int n) override {
        // Without images set here, the item's own transformation pair.
        if (n >= int(imageTrees.size()) || !imageTrees[std::size_t(n)][0]) return TPlot2Win::TransformImageTrees(n);
        return {imageTrees[std::size_t(n)][0].get(), imageTrees[std::size_t(n)][1].get()};
    }
    // The image trees of item n from two formulas in X and Y.
    void SetImage(int n, const std::string& x, const std::string& y) {
        imageTrees.resize(std::size_t(n) + 1);
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(0, Compile(k == 0 ? x : y));
            imageTrees[std::size_t(n)][std::size_t(k)].reset(TakeCompileResult());
        }
    }
    std::vector<std::array<ExprTree, 2>> imageTrees;
};

// An item of `type` added without its dialog, compiled and shown.
inline int AddItemOf(TPlot2Win& w, int type, const std::string& text0, const std::string& text1 = {}, Real a = -5,
              Real b = 5) {
    EXPECT_TRUE(w.AddItem(type, a, b, text0, text1));
    const int n = w.LastIndex();
    w.Item(n).Shown = 1;
    w.CompileItem(n);
    // The commands end with the inventory's change, which the tools follow.
    w.InventoryChanged(true);
    return n;
}

inline bool Enabled(TWindow& w, int id) {
    TCommandEnabler ce(id);
    w.EnableCommand(ce);
    return ce.Enabled();
}

class Window2D : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPolledInput();
        // A new window shows x from -5 to 5 and y as its shape gives: the tests draw on -5..5
        // on both axes.
        w.SetView(0, 0, 5, 5, true);
        w.ViewHistory(0);
    }
    // The scene drawn into a bitmap of the drawing area; the scene's result in `key`.
    TMemoryBitmap Scene(int* key = nullptr) {
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        const int k = w.DrawScene(dc);
        if (key) *key = k;
        return bmp;
    }
    // Whether a pixel within one of the point of (x, y) has the colour.
    bool NearColour(const TMemoryBitmap& bmp, Real x, Real y, TColor colour) {
        const int px = w.WorldToPixelX(x), py = w.WorldToPixelY(y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (bmp.Pixel(px + dx, py + dy) == colour) return true;
        return false;
    }
    TColor ColourOf(int n) { return w.PaletteColour(w.EffectiveColourIndex(w.Item(n).Pen.Colour)); }

    TDialogDriver driver;
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
};

}  // namespace
}  // namespace marlith
