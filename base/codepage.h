#pragma once
// Code-page conversions of texts. Document texts are Windows-1252 byte strings; the drawing
// layer, the clipboard and the export writers need Unicode. Texts drawn in the Symbol font keep
// the Symbol code page, where Latin letters stand for Greek ones. Pure functions, no Qt.

#include <string>
#include <string_view>

namespace marlith {

// Windows-1252 bytes to UTF-16. The five bytes the code page leaves undefined map to the C1
// control of the same value, as the system conversion does.
std::u16string Win1252ToUtf16(std::string_view text);
// Symbol-font byte codes to UTF-16 (Greek letters, mathematical signs); ASCII digits and
// punctuation stay themselves.
std::u16string SymbolToUtf16(std::string_view text);
// UTF-16 to Windows-1252; characters outside the code page become '?'.
std::string Utf16ToWin1252(std::u16string_view text);

std::string Win1252ToUtf8(std::string_view text);
// UTF-8 to Windows-1252; characters outside the code page (and malformed sequences) become '?'.
std::string Utf8ToWin1252(std::string_view text);

// Whether the bytes are well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view text);
// A document name as Windows-1252 text. A name is a file name (the file system's bytes, UTF-8)
// or a text of the program's own (Windows-1252, such as "adivinar mi ecuación"); a Spanish
// Windows-1252 text with accents is never well-formed UTF-8, so well-formed UTF-8 is converted
// and anything else is kept as it is.
std::string NameAsWin1252(std::string_view name);

// The Unicode character of one Windows-1252 byte, and of one Symbol-font byte.
char16_t Win1252Char(unsigned char c);
char16_t SymbolChar(unsigned char c);

}  // namespace marlith
