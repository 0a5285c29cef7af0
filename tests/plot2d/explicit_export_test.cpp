// Explicit curves in the vector exports: each unbroken run of the curve is one curve of the
// format (one PiCTeX point list, one EPS stroke, one SVG path), and latex, ghostscript and
// rsvg-convert read the files.

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/bitmap.h"
#include "plot2d/plane_pass.h"
#include "plot2d/explicit_curve.h"
#include "tests/document/item_window.h"
#include "tests/plot2d/export_readers.h"

namespace marlith {
namespace {

// A plot window whose vector frames hold its explicit curves alone.
class TExplicitExportWin : public test::OneFrameExport<test::TScenePlotWin> {
public:
    using OneFrameExport::OneFrameExport;

protected:
    void DrawExportFrame(TDC& dc) override {
        for (int n = 0; n <= LastIndex(); ++n) {
            TPlanePass pass(*this, dc);
            DrawExplicit(*this, pass, n);
        }
    }
};

TEST(ExplicitExport, EachRunIsOneCurveOfTheFormatAndTheReadersTakeTheFiles) {
    test::ItemWindowOf<TExplicitExportWin> f;
    TExplicitExportWin& w = f.w;
    // 1/x across the view: two runs; x sin x over [-4, 4]: one.
    f.Add(kItemExplicit, {"", "1/x"}, -4, 4, 1);
    f.Add(kItemExplicit, {"", "xsin(x)"}, -4, 4, 1);
    for (const test::VectorFormat& format : test::kVectorFormats) {
        SCOPED_TRACE(format.extension);
        test::TempDir dir;
        const std::string text = test::ExportTo(w, format, dir, "curva");
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(3u, test::CountOf(text, format.curve)) << text.substr(0, 2000);
        test::ExpectReadersTake(format, dir, "curva");
    }
}

}  // namespace
}  // namespace marlith
