/*
 * Checks the export pipeline's naming helpers: stripping an extension from a chosen path, padding
 * frame numbers to the width of the count, naming and filling the animation index and wrapper
 * files, and the per-kind message ids, extension and filter ids.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "canvas/core/export_pipeline.h"

namespace marlith {
namespace {

TEST(ExportNaming, BaseNameLosesOnlyATrailingExtension) {
    struct Case {
        std::string chosen, extension;
        std::optional<std::string> base;
    };
    const Case cases[] = {
        {"/home/u/fig.tex", ".tex", "/home/u/fig"},
        {"/home/u/FIG.EPS", ".eps", "/home/u/FIG"},        // capitals are an extension too
        {"/home/u/my.texts/fig.tex", ".tex", "/home/u/my.texts/fig"},  // a folder is never cut
        {"/home/u/fig.tex.tex", ".tex", "/home/u/fig.tex"},
        {"/home/u/fig", ".svg", "/home/u/fig"},            // no extension: the frames add it
        {"/home/u/fig.svg.bak", ".svg", "/home/u/fig.svg.bak"},
        {"/home/u/.bmp", ".bmp", std::nullopt},           // names no file
        {"", ".emf", std::nullopt},
    };
    for (const Case& c : cases) {
        // A result of nullopt means the path left after stripping names no file.
        EXPECT_EQ(c.base, ExportBaseName(c.chosen, c.extension)) << c.chosen;
    }
}

TEST(ExportNaming, FrameNumbersArePaddedToTheDigitsOfTheCount) {
    const std::pair<int, int> widths[] = {{1, 1},    {9, 1},     {10, 2},     {99, 2},     {100, 3},
                                          {999, 3},  {1000, 4},  {9999, 4},   {10000, 5},  {99999, 5},
                                          {100000, 6}, {999999, 6}};
    // The width is the number of decimal digits of the count, e.g. 10 frames give 2 and 100000
    // give 6.
    for (auto [n, d] : widths) EXPECT_EQ(d, FrameNumberWidth(n)) << n;
    // A lone frame gets no number at all, which is how a single export keeps the chosen name.
    EXPECT_EQ("/d/fig.eps", FrameFileName("/d/fig", 0, 1, 1, ".eps"));
    // Frame 0 of 12 is padded to width 2, giving "00", so the files sort in frame order.
    EXPECT_EQ("/d/fig00.eps", FrameFileName("/d/fig", 0, 12, 2, ".eps"));
    EXPECT_EQ("/d/fig11.eps", FrameFileName("/d/fig", 11, 12, 2, ".eps"));
    EXPECT_EQ("/d/fig8.bmp", FrameFileName("/d/fig", 8, 9, 1, ".bmp"));
    EXPECT_EQ("/d/fig099.svg", FrameFileName("/d/fig", 99, 100, 3, ".svg"));
}

TEST(ExportNaming, IndexAndWrapperFiles) {
    EXPECT_EQ("/d/figANIM.txt", AnimationIndexFileName("/d/fig"));
    EXPECT_EQ("/d/figANIM.tex", AnimateWrapperFileName("/d/fig"));
    // A single frame has no index, so the text is empty.
    EXPECT_EQ("", AnimationIndexText("/d/fig", 1, 1));
    EXPECT_EQ("fig0\r\nfig1\r\nfig2\r\n", AnimationIndexText("/d/fig", 3, 1));
    const std::string twelve = AnimationIndexText("/d/fig", 12, 2);
    EXPECT_EQ(0u, twelve.find("fig00\r\n"));
    // The last entry, "fig11" plus CR LF, is 7 bytes and ends the text.
    EXPECT_EQ(twelve.size() - 7, twelve.find("fig11\r\n"));
    // The lines name the frame files even when the base holds a dot.
    EXPECT_EQ("fig.v20\r\nfig.v21\r\n", AnimationIndexText("/d/fig.v2", 2, 1));
    EXPECT_EQ("fig", BaseFileName("/home/u/my.dir/fig"));
}

TEST(ExportNaming, MessagesAndFilters) {
    // The ids are pinned per kind so that the table of kinds cannot drift from the messages it
    // names.
    EXPECT_EQ(89, ExportInfo(ExportKind::Pictex).savedMessage);
    EXPECT_EQ(91, ExportInfo(ExportKind::Eps).savedMessage);
    EXPECT_EQ(92, ExportInfo(ExportKind::Svg).savedMessage);
    EXPECT_EQ(90, ExportInfo(ExportKind::Bmp).savedMessage);
    EXPECT_EQ(40, ExportInfo(ExportKind::Emf).savedMessage);
    EXPECT_EQ(std::string(".emf"), ExportInfo(ExportKind::Emf).extension);
    EXPECT_EQ(98, ExportInfo(ExportKind::Pictex).filterString);
}

}  // namespace
}  // namespace marlith
