// Masked polylines on a drawing pass: which segments of a polyline with hidden points are drawn in
// each mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/masked_polyline.h"
#include "canvas/osb_wing.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/recording_sink.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

class TMaskWin : public TOsbWing {
public:
    TMaskWin() : TOsbWing(nullptr, "mascara") { SetAutoDelete(false); }
};

// The segments drawn, as "i-j" pairs of point indexes, found by their pixel ends.
std::vector<std::string> Drawn(TOsbWing& w, const std::vector<Vec2>& pts, const std::vector<unsigned char>& vis,
                               int mode) {
    TMemoryBitmap scratch(600, 500);
    TDC dc(scratch);
    TRecordingSink rec;
    dc.SetSink(&rec);
    {
        TOsbWing::TSurfacePass pass(w, dc);
        DrawMaskedPolyline(w, pass, pts.data(), vis.data(), int(pts.size()) - 1, mode);
    }
    std::vector<std::string> out;
    const auto& lines = rec.Lines();
    auto indexOf = [&](const std::string& line) {
        for (std::size_t k = 0; k < pts.size(); ++k) {
            TPoint p;
            w.WorldToPixel(pts[k], p);
            if (line.substr(line.find(' ') + 1) == std::to_string(p.x) + " " + std::to_string(p.y)) return int(k);
        }
        return -1;
    };
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        out.push_back(std::to_string(indexOf(lines[i])) + "-" + std::to_string(indexOf(lines[i + 1])));
    return out;
}

TEST(MaskedPolyline, ModesDrawVisibleSegmentsAndDashHiddenRuns) {
    test::ShownWindow<TMaskWin> t;
    std::vector<Vec2> pts;
    for (int k = 0; k < 8; ++k) pts.push_back({-4 + Real(k), Real(k % 2)});
    // Visible 0, 1; hidden 2..5; visible 6, 7.
    const std::vector<unsigned char> vis{1, 1, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ((std::vector<std::string>{"0-1", "1-2", "2-3", "3-4", "4-5", "5-6", "6-7"}), Drawn(t.w, pts, vis, 0));
    EXPECT_EQ((std::vector<std::string>{"0-1", "2-3", "4-5", "6-7"}), Drawn(t.w, pts, vis, 1));
    EXPECT_EQ((std::vector<std::string>{"0-1", "6-7"}), Drawn(t.w, pts, vis, 2));
    EXPECT_TRUE(Drawn(t.w, {pts[0]}, {1}, 0).empty());
    std::vector<Vec2> many(502, Vec2(0, 0));
    EXPECT_TRUE(Drawn(t.w, many, std::vector<unsigned char>(502, 1), 0).empty());  // beyond the mask's 500
    // On an export's pass the same segments go into the export, each on its own.
    test::RecordingSurface file;
    {
        TOsbWing::TSurfacePass exporting(t.w, file);
        DrawMaskedPolyline(t.w, exporting, pts.data(), vis.data(), int(pts.size()) - 1, 1, {4, 1, 0});
    }
    EXPECT_EQ(std::vector<std::string>(4, "segment"), file.log);
}

}  // namespace
}  // namespace marlith
