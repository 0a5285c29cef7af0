/*
 * Finds the program's settings folder: $XDG_CONFIG_HOME when it holds an absolute path, otherwise
 * $HOME/.config, or /tmp/.config when HOME is unset or empty, with marlith appended. ConfigFile
 * only prefixes that folder to a name.
 */
#include "platform/core/config_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace marlith {

std::string ConfigFolder() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    std::filesystem::path dir = base / "marlith";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string s = dir.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string ConfigFile(const std::string& bareName) { return ConfigFolder() + bareName; }

}  // namespace marlith
