// Solution curves in the vector exports: a trajectory long enough to fill several export paths
// comes out as joined curves of the format, a sequence as its dots, and the files open in the
// formats' own readers (checked by hand; with MARLITH_SHOT_DIR set the files are kept there).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/osb_wing.h"
#include "tests/analysis/solution_window_support.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/frame_export_support.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// A solution window whose vector frames hold its scene.
class TSolutionExportWin : public test::TOneFrameExport<test::TSolutionPlotWin> {
public:
    void FrameContents(TDC& dc) override { DrawScene(dc); }
};

using test::CountOf;

TEST(SolutionExport, ALongTrajectoryIsJoinedCurvesAndASequenceItsDots) {
    test::ShownWindow<TSolutionExportWin> t;
    TSolutionExportWin& w = t.w;
    w.SetViewExtents(0, 0, 5, 5, true);
    // A Van der Pol oscillator for 40 time units from inside its cycle: more than 6000 steps at
    // the window's step, so several export paths.
    const int vdp = w.AddSolutionItem(kItemOdeDxDt, {"y", "(1-x^2)y-x"});
    EXPECT_EQ(0, DrawNewTrajectory(w, vdp, Vec3(0.5L, 0, 0), 0, 1, 2, 40));
    // A sequence of 11 dots along a spiral.
    const int seq = w.AddSolutionItem(kItemRecursion, {"0.9(x cos(0.5)-y sin(0.5))", "0.9(x sin(0.5)+y cos(0.5))"});
    EXPECT_EQ(0, DrawNewSequence(w, seq, Vec3(4, 0, 0), 2, 10));

    static const struct {
        int command;
        const char* extension;
        const char* options;  // the options dialog of the format, if any
        const char* curve;    // what opens one curve (the axes are off)
        const char* dot;      // what writes one dot of the sequence
    } kFormats[] = {
        {kCmExportPictex, ".tex", "PICTEX", "\\plot", "\\bullet"},
        {kCmExportEps, ".eps", nullptr, " moveto", "% begin circle fill"},
        {kCmExportSvg, ".svg", "SVG", "<path", "<ellipse"},
    };
    std::size_t paths = 0;
    const char* keep = std::getenv("MARLITH_SHOT_DIR");
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.extension);
        test::TempDir dir;
        const std::string path = dir.file(std::string("vanderpol") + f.extension);
        const std::vector<std::string> unexpected = test::ExportFrame(w, f.command, path, f.options);
        ASSERT_TRUE(unexpected.empty()) << unexpected.front();
        const std::string text = test::ReadText(path);
        ASSERT_FALSE(text.empty());
        // Every format has the trajectory in as many pieces, and the sequence's 11 dots.
        if (!paths) paths = CountOf(text, f.curve);
        EXPECT_LE(3u, paths);
        EXPECT_EQ(paths, CountOf(text, f.curve));
        EXPECT_EQ(11u, CountOf(text, f.dot));
        if (f.command == kCmExportPictex) {
            // Full pieces of 2001 points, each beginning where the one before ended.
            std::size_t at = text.find("\\plot");
            std::string lastPoint;
            for (std::size_t k = 0; k < paths; ++k) {
                const std::size_t from = text.find('\n', at) + 1, to = text.find("\n/", from);
                const std::string body = text.substr(from, to - from);
                if (k + 1 < paths) {
                    EXPECT_EQ(2000u, CountOf(body, "\n")) << k;
                }
                if (k > 0) {
                    EXPECT_EQ(lastPoint, body.substr(0, body.find('\n'))) << k;
                }
                lastPoint = body.substr(body.rfind('\n') + 1);
                at = text.find("\\plot", to);
            }
        }
        if (keep) std::filesystem::copy_file(path, std::string(keep) + "/vanderpol" + f.extension,
                                             std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_FALSE(w.ExportPassOpen());
}

}  // namespace
}  // namespace marlith
