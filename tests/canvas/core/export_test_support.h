#pragma once
// Helpers shared by the export writer tests.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_writer.h"
#include "tests/support/core/test_paths.h"

namespace marlith::test {

// A writer with its frame begun, so a test sees only what its own calls write.
template <class Writer>
struct FrameBody {
    template <class Setup>
    FrameBody(const Setup& setup, const ExportView& view) : w(setup) {
        w.BeginFrame(view);
        start = w.Output().size();
    }
    std::string Written() const { return w.Output().substr(start); }
    Writer w;
    std::size_t start;
};

// The lines of a written text; every line must end in CR LF.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(std::string::npos, end) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Text measure of the export surfaces in the tests: 7 pixels per character, 13 high, the
// default font in every slot.
class FixedMeasure : public TextMeasure {
public:
    TSize SlotExtent(std::string_view text, int) override { return {7 * int(text.size()), 13}; }
    TSize FontExtent(std::string_view text, const LogFont&) override { return {7 * int(text.size()), 13}; }
    ExportFont SlotFont(int) override { return ExportFont{}; }
};

// Whether a program is on the path.
inline bool HaveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Runs a shell command in `dir` with a time limit; its output goes to `log`.
inline int RunIn(const TempDir& dir, const std::string& cmd, const std::string& log = "run.log") {
    const std::string full = "cd '" + dir.path().string() + "' && timeout 60 " + cmd + " > '" + log + "' 2>&1";
    const int rc = std::system(full.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

}  // namespace marlith::test
