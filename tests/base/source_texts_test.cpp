// The program's texts are Windows-1252 bytes, and a literal typed with an accent in an editor
// holds UTF-8 instead ("no se encontró" shows as "no se encontrÃ³" and is saved with two bytes for
// the accent). Every C++ source of the tree is therefore read here: a byte above 127 may stand in
// a comment or in a literal whose prefix (u8, u, U, L) has the compiler encode it; anywhere else,
// plain literals above all, it is an error named by file and line. Accented texts are written
// with escapes: "ecuaci\xF3n" for Windows-1252, "a\xC3\xB1o" where a test needs UTF-8 bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

bool IdentifierChar(unsigned char c) { return c == '_' || c >= 128 || std::isalnum(c) != 0; }

// What to write for the raw bytes at text[i...]: the escapes of the UTF-8 character that starts
// there, as a Windows-1252 byte and as UTF-8 bytes, when the code page has it; else the byte's.
std::string Advice(std::string_view text, std::size_t i) {
    std::size_t n = 1;
    while (i + n < text.size() && n < 4 && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    const std::string bytes(text.substr(i, n));
    const std::string cp = Utf8ToWin1252(bytes);
    char hex[8];
    if (IsUtf8(bytes) && cp.size() == 1 && cp != "?") {
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(cp[0]));
        std::string utf8;
        for (const char b : bytes) {
            char one[8];
            std::snprintf(one, sizeof one, "\\x%02X", static_cast<unsigned char>(b));
            utf8 += one;
        }
        return "write \"" + bytes + "\" as " + hex + " (Windows-1252) or " + utf8 + " (UTF-8)";
    }
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
    return std::string("write the byte as ") + hex;
}

// The places of `text` (a C++ source named `name`) where a byte above 127 stands outside a
// comment and outside a literal with an encoding prefix: "name:line: ..." each, one per line.
std::vector<std::string> RawBytesOutsideEscapes(std::string_view name, std::string_view text) {
    std::vector<std::string> found;
    std::set<int> lines;
    int line = 1;
    const std::size_t n = text.size();
    auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(text[k]) : 0; };
    auto report = [&](std::size_t k, const char* where) {
        if (!lines.insert(line).second) return;
        const bool code = std::string_view(where) == "in the code";
        found.push_back(std::string(name) + ":" + std::to_string(line) + ": byte above 127 " + where +
                        (code ? std::string() : "; " + Advice(text, k)));
    };
    // Scans a quoted literal from its opening quote; reports raw bytes unless `encoded`.
    auto quoted = [&](std::size_t& i, bool encoded) {
        const char quote = text[i++];
        while (i < n && text[i] != quote && text[i] != '\n') {
            if (text[i] == '\\' && i + 1 < n) {
                if (text[i + 1] == '\n') ++line;
                i += 2;
                continue;
            }
            if (at(i) >= 128 && !encoded) report(i, "in a literal");
            ++i;
        }
        if (i < n && text[i] == quote) ++i;
    };
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = at(i);
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && at(i + 1) == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? n : end + 2;
            for (; i < stop; ++i) line += text[i] == '\n' ? 1 : 0;
        } else if (c == '"' || c == '\'') {
            quoted(i, false);
        } else if (std::isdigit(c)) {
            // A number, digit separators (1'000) and exponent signs included.
            while (i < n && (IdentifierChar(at(i)) || at(i) == '.' || (at(i) == '\'' && IdentifierChar(at(i + 1))) ||
                             ((at(i) == '+' || at(i) == '-') && (std::tolower(at(i - 1)) == 'e' || std::tolower(at(i - 1)) == 'p'))))
                ++i;
        } else if (IdentifierChar(c)) {
            const std::size_t start = i;
            while (i < n && IdentifierChar(at(i))) ++i;
            std::string_view word = text.substr(start, i - start);
            for (std::size_t k = start; k < i; ++k)
                if (at(k) >= 128) {
                    report(k, "in the code");
                    break;
                }
            const bool raw = !word.empty() && word.back() == 'R' && (at(i) == '"');
            if (raw) word.remove_suffix(1);
            const bool prefix = word.empty() || word == "u8" || word == "u" || word == "U" || word == "L";
            if (!prefix || (at(i) != '"' && at(i) != '\'')) continue;
            const bool encoded = !word.empty();
            if (!raw) {
                quoted(i, encoded);
                continue;
            }
            // R"delimiter( ... )delimiter"
            const std::size_t open = text.find('(', i);
            if (open == std::string_view::npos) break;
            const std::string close = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
            const std::size_t end = text.find(close, open);
            const std::size_t stop = end == std::string_view::npos ? n : end + close.size();
            for (i = open; i < stop; ++i) {
                if (at(i) >= 128 && !encoded) report(i, "in a raw literal");
                line += text[i] == '\n' ? 1 : 0;
            }
        } else {
            if (c >= 128) report(i, "in the code");
            ++i;
        }
    }
    return found;
}

// The sources the build compiles, tests and benchmarks included; build folders and hidden ones
// at the top are left out.
std::vector<std::filesystem::path> Sources(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> out;
    for (const auto& top : std::filesystem::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0 || !top.is_directory()) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(top.path())) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) out.push_back(e.path());
        }
    }
    return out;
}

TEST(SourceTexts, EveryNonAsciiByteOfTheSourcesIsInACommentOrAnEscape) {
    const std::filesystem::path root = test::testDataDir().parent_path().parent_path();
    ASSERT_TRUE(std::filesystem::exists(root / "base" / "codepage.h")) << "no source tree at " << root;
    std::set<std::string> read;
    std::string errors;
    for (const auto& path : Sources(root)) {
        const std::string name = std::filesystem::relative(path, root).generic_string();
        read.insert(name);
        for (const std::string& e : RawBytesOutsideEscapes(name, test::ReadText(path.string()))) errors += e + "\n";
    }
    // The dialogs whose texts went wrong this way were read.
    for (const char* name : {"plot2d/zero_extreme_dialogs.cpp", "plot2d/intersection_dialog.cpp",
                             "tests/plot2d/calculus_tools_test.cpp"})
        EXPECT_TRUE(read.count(name)) << name << " was not read";
    EXPECT_TRUE(errors.empty()) << "bytes above 127 outside comments and escapes:\n" << errors;
}

// What the check finds in a planted source, and what it lets pass.
TEST(SourceTexts, TheCheckNamesFileAndLineOfEveryAccentTypedIntoALiteral) {
    const struct {
        const char* source;
        std::vector<std::string> found;
    } cases[] = {
        {"const char* k = \"no se encontr\xC3\xB3\";\n",
         {"d.cpp:1: byte above 127 in a literal; write \"\xC3\xB3\" as \\xF3 (Windows-1252) or \\xC3\\xB3 (UTF-8)"}},
        {"// comentario: acci\xC3\xB3n\n/* m\xC3\xA1s\n l\xC3\xADneas */ int a = 1'000'000;\nchar c = '\xC3\xB1';\n",
         {"d.cpp:4: byte above 127 in a literal; write \"\xC3\xB1\" as \\xF1 (Windows-1252) or \\xC3\\xB1 (UTF-8)"}},
        {"auto a = u\"a\xC3\xB1o\"; auto b = u8\"a\xC3\xB1o\"; auto c = L\"\xC3\xB1\"; auto d = U'\xC3\xB1';\n"
         "auto e = \"a\\xF1o\"; auto f = \"a\\\"\\\\\";\n",
         {}},
        {"auto t = R\"x(\nCAPTION \"a\xC3\xB1o\"\n)x\";\nauto u = uR\"(\xC3\xB1)\";\n",
         {"d.cpp:2: byte above 127 in a raw literal; write \"\xC3\xB1\" as \\xF1 (Windows-1252) or \\xC3\\xB1 (UTF-8)"}},
        {"auto s = \"\\\"\"; auto t = \"\xE2\x88\x9A\";\n",  // a root sign: not in the code page
         {"d.cpp:1: byte above 127 in a literal; write the byte as \\xE2"}},
        {"int a;\nint \xC3\xB1 = 0;\n", {"d.cpp:2: byte above 127 in the code"}},
        {"auto s = \"caf\xE9\";\n", {"d.cpp:1: byte above 127 in a literal; write the byte as \\xE9"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.found, RawBytesOutsideEscapes("d.cpp", c.source)) << c.source;
}

}  // namespace
}  // namespace marlith
