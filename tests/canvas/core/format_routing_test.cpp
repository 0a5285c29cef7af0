// No drawing routine branches on the export format: outside the drawing surfaces of the
// formats and the export set-up, no source file of the program names a format's writer or
// surface, or an export kind of a vector format. A routine draws on the surface it is given and
// asks the surface's capability queries where the formats differ.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

namespace fs = std::filesystem;

// The surfaces of the formats, their writers, and the export set-up, which makes the writer
// and the surface of the chosen format.
const std::set<std::string> kFormatFiles = {
    "canvas/core/export_surfaces.h", "canvas/core/export_surfaces.cpp", "canvas/core/export_writer.h",
    "canvas/core/export_writer.cpp", "canvas/core/export_pictex.h",     "canvas/core/export_pictex.cpp",
    "canvas/core/export_eps.h",      "canvas/core/export_eps.cpp",      "canvas/core/export_svg.h",
    "canvas/core/export_svg.cpp",    "canvas/core/export_pipeline.h",   "canvas/core/export_pipeline.cpp",
    "canvas/export_session.h",       "canvas/export_session.cpp",       "canvas/export_dialogs.h",
    "canvas/export_dialogs.cpp",
};

// The graph windows' export commands hand the export session the kind of their format, and
// their frame loops dispatch a kind to the window's frame operation of that format
// (ExportPictexFrames, DrawSvgFrame, ...): there a kind may be named, but no writer or surface.
const std::set<std::string> kFrameDispatchFiles = {"canvas/osb_wing.h", "canvas/osb_wing.cpp", "canvas/osb_winm.h",
                                                   "canvas/osb_winm.cpp"};

// The program's code without its comments and string and character literals.
std::string CodeOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            out += "\"\"";
        } else {
            out += c;
        }
    }
    return out;
}

// The names by which code picks a format: its writers and surfaces, the old mode flags, the
// session's writer, and (unless `kindsAllowed`) the export kinds of the vector formats.
std::vector<std::string> FormatNames(const std::string& code, bool kindsAllowed) {
    static const std::set<std::string> names = {
        "PictexWriter", "EpsWriter",    "SvgWriter",  "ExportWriter",  "PictexSurface", "EpsSurface",
        "SvgSurface",   "ExportSurface", "ExportFormat", "ExportMode", "exportMode",    "exportWriter",
        "CanvasWriter"};
    static const std::set<std::string> kinds = {"Pictex", "Eps", "Svg"};
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto identifierAt = [&](std::size_t i) {
        std::size_t end = i;
        while (end < code.size() && word(code[end])) ++end;
        return code.substr(i, end - i);
    };
    std::vector<std::string> found;
    for (std::size_t i = 0; i < code.size();) {
        if (!word(code[i])) {
            ++i;
            continue;
        }
        const std::string id = identifierAt(i);
        i += id.size();
        if (names.count(id)) found.push_back(id);
        if (id == "Writer" && code.compare(i, 2, "()") == 0) found.push_back("Writer()");
        if (!kindsAllowed && id == "ExportKind" && code.compare(i, 2, "::") == 0 &&
            kinds.count(identifierAt(i + 2)))
            found.push_back("ExportKind::" + identifierAt(i + 2));
    }
    return found;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FormatRouting, NoRoutineOutsideTheSurfacesNamesAFormat) {
    const fs::path root = fs::weakly_canonical(test::testDataDir() / ".." / "..");
    ASSERT_TRUE(fs::exists(root / "canvas" / "core" / "drawing_surface.h")) << root;
    int scanned = 0;
    for (const char* folder : {"base", "platform", "resources", "shell", "canvas", "formula", "document", "analysis",
                               "plot2d", "plot3d", "app"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            if (kFormatFiles.count(rel)) continue;
            ++scanned;
            const std::vector<std::string> names = FormatNames(CodeOnly(Read(e.path())), kFrameDispatchFiles.count(rel));
            EXPECT_TRUE(names.empty()) << rel << " names the format: " << names.front();
        }
    }
    EXPECT_GT(scanned, 100);
}

// The check itself: what it catches and what it lets pass.
TEST(FormatRouting, TheCheckCatchesAFormatTestAndPassesSurfaceCalls) {
    struct Case {
        const char* code;
        bool kindsAllowed;
        bool caught;
    } cases[] = {
        {"if (auto* p = dynamic_cast<PictexWriter*>(&w)) p->PictexRule(a, b, true);", false, true},
        {"if (exportMode.eps) exportWriter->Comment(text);", false, true},
        {"if (kind == ExportKind::Svg) DrawSvgThing();", false, true},
        {"switch (kind) { case ExportKind::Pictex: ok = ExportPictexFrames(); break; }", true, false},
        {"ExportWriter* w = exportSession.Writer();", true, true},
        {"surface.Segment(a, b, pa, pb, style); if (surface.TypesetsTexts()) OneLine();", false, false},
        {"// Only PictexWriter draws rules here.\nsurface.Comment(\"EpsWriter\");", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!FormatNames(CodeOnly(c.code), c.kindsAllowed).empty(), c.caught) << c.code;
}

}  // namespace
}  // namespace marlith
