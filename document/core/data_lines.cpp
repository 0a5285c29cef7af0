/*
 * Turns one computed point into a text line and appends it to a data buffer. Fields are
 * right-aligned in a fixed width or joined by a separator.
 */
#include "document/core/data_lines.h"

#include "base/text_helpers.h"

namespace marlith {

void DataLineCode(std::string& buffer, int code, int width, int decimals, const Real* leading, const Vec3& p,
                  char separator) {
    std::string line;
    // A value wider than its column widens it: a cut number would be a wrong number.
    auto padded = [&](std::string field) {
        if (width > 0 && field.size() < std::size_t(width)) PadLeft(width, field, ' ');
        return field;
    };
    if (leading)
        line += padded(code == kLinePlaneTerm || code == kLineSpaceTerm ? std::to_string(RoundToInt(*leading))
                                                                       : FormatLongDouble(*leading, decimals + 2, decimals));
    const Real coordinates[3] = {p.x, p.y, p.z};
    // Codes from 30 up write x, y and z, lower codes only x and y.
    for (int k = 0; k < (code >= 30 ? 3 : 2); ++k) {
        if (width < 0) line += separator;
        line += padded(FormatLongDouble(coordinates[k], decimals + 2, decimals));
    }
    line += "\r\n";
    // A line is added only while 100 characters beyond it remain free, so a line is either written
    // whole or dropped whole, never cut.
    if (buffer.size() + line.size() + 100 < kDataBufferCapacity) buffer += line;
}

}  // namespace marlith
