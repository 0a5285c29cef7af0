#pragma once
// The user's configuration folder for the program: $XDG_CONFIG_HOME/marlith, or
// ~/.config/marlith when XDG_CONFIG_HOME is unset. Settings files and recent-file lists live there.

#include <string>

namespace marlith {

// The folder with a trailing '/', created (with its parents) when missing. When it cannot be
// created the path is returned all the same; opening files in it then simply fails.
std::string ConfigFolder();

// Full name of a settings file in the configuration folder.
std::string ConfigFile(const std::string& bareName);

}  // namespace marlith
