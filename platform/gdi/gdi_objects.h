#pragma once
// Drawing objects selected into a device context: pens, brushes and fonts. They are small values
// (copy them freely); a device context keeps its own copy of what is selected, so nothing needs
// to be freed or deselected before it goes away.

#include <cstdint>
#include <string>

#include "base/types.h"

namespace marlith {

// Line types of pens, with the codes that documents store.
enum class TLineType : int {
    Solid = 0,
    Dot = 1,
    Dash = 2,
    DashDot = 3,
    DashDotDot = 4,
    None = -1,
};

// Line type from a stored code: the five known codes and -1; any other code is solid.
TLineType LineTypeFromCode(int code);

class TPen {
public:
    TPen() = default;  // black, width 1, solid
    TPen(TColor color, int width = 1, TLineType type = TLineType::Solid)
        : color_(color), width_(width < 0 ? 0 : width), type_(type) {}

    static TPen Null() { return TPen(TColor(0), 1, TLineType::None); }

    TColor Color() const { return color_; }
    // Width in device pixels; 0 and 1 both draw one-pixel lines.
    int Width() const { return width_; }
    TLineType Type() const { return type_; }
    bool IsNull() const { return type_ == TLineType::None; }

    friend bool operator==(const TPen&, const TPen&) = default;

private:
    TColor color_{0};
    int width_ = 1;
    TLineType type_ = TLineType::Solid;
};

// Hatch patterns of hatched brushes (the Windows codes).
enum class THatch : int {
    Horizontal = 0,   // -----
    Vertical = 1,     // |||||
    FDiagonal = 2,    // \\\\\ .
    BDiagonal = 3,    // /////
    Cross = 4,        // +++++
    DiagCross = 5,    // xxxxx
};

class TBrush {
public:
    enum class TStyle { Solid, Hatched, Null };

    TBrush() = default;  // white, solid
    explicit TBrush(TColor color) : color_(color) {}
    TBrush(TColor color, THatch hatch) : style_(TStyle::Hatched), color_(color), hatch_(hatch) {}

    static TBrush Null() { TBrush b; b.style_ = TStyle::Null; return b; }

    TStyle Style() const { return style_; }
    TColor Color() const { return color_; }
    THatch Hatch() const { return hatch_; }
    bool IsNull() const { return style_ == TStyle::Null; }

    friend bool operator==(const TBrush&, const TBrush&) = default;

private:
    TStyle style_ = TStyle::Solid;
    TColor color_{0xFFFFFF};
    THatch hatch_ = THatch::Horizontal;
};

// Character sets of logical fonts.
constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kDefaultCharset = 1;
constexpr std::uint8_t kSymbolCharset = 2;

// Font weights.
constexpr int kFwNormal = 400;
constexpr int kFwBold = 700;

// A logical font as documents and settings files describe it (the fields of a LOGFONT in its
// ANSI form). The face name is a Windows-1252 byte string of at most 31 bytes.
struct TLogFont {
    // Cell height in pixels when positive, character height (cell minus internal leading) when
    // negative, a default size when 0.
    int height = 0;
    int width = 0;         // average character width, 0 for the font's own
    int escapement = 0;    // angle of the baseline in tenths of a degree, counter-clockwise
    int orientation = 0;
    int weight = kFwNormal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = kAnsiCharset;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;

    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

// Pitch and family bits.
constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kVariablePitch = 2;
constexpr std::uint8_t kFfRoman = 0x10;
constexpr std::uint8_t kFfSwiss = 0x20;
constexpr std::uint8_t kFfModern = 0x30;

class TFont {
public:
    TFont();  // the default GUI font: "Arial", 13 pixels
    explicit TFont(const TLogFont& lf) : lf_(lf) {}
    TFont(const std::string& face, int height, int weight = kFwNormal, bool italic = false);

    const TLogFont& LogFont() const { return lf_; }
    // True when the text of this font is in the Symbol code page (Greek letters in the places of
    // Latin letters): by character set or by the face name "Symbol".
    bool IsSymbol() const;
    // The installed family that stands in for this font's face ("Courier New" -> "Liberation
    // Mono" and so on); unknown faces keep their own name and the font system picks a substitute.
    std::string FamilyName() const;

    friend bool operator==(const TFont&, const TFont&) = default;

private:
    TLogFont lf_;
};

// The installed family for a Windows face name.
std::string InstalledFamilyFor(const std::string& windowsFace);
// The other way, for faces chosen among the installed fonts (the font dialog): "Liberation Mono"
// -> "Courier New", "Liberation Serif" -> "Times New Roman", "Liberation Sans" -> "Arial", so
// documents keep the Windows names; other families keep their own.
std::string WindowsFaceFor(const std::string& installedFamily);

}  // namespace marlith
