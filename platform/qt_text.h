#pragma once
// Conversions between the program's Windows-1252 texts and Qt strings (platform code only).

#include <QString>
#include <string>

#include "base/codepage.h"

namespace marlith {

inline QString ToQt(const std::string& cp1252) { return QString::fromUtf8(Win1252ToUtf8(cp1252)); }
inline std::string FromQt(const QString& s) { return Utf8ToWin1252(s.toUtf8().toStdString()); }
// File names are the file system's own bytes.
inline QString PathToQt(const std::string& path) { return QString::fromLocal8Bit(path.c_str()); }
inline std::string PathFromQt(const QString& s) { return s.toLocal8Bit().toStdString(); }

}  // namespace marlith
