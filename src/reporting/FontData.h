#pragma once
// The glyph tables of the report font, generated at build time by brisavent-gen-font from the very
// font files that are compiled into the program as resources.

#include <cstdint>

namespace brisavent::fontdata {

// One mapped character: its code point, its glyph number in the font and its advance width in
// thousandths of an em (rounded half to even).
struct TGlyphRow {
    char32_t Code;
    std::uint16_t Glyph;
    std::uint16_t Width;
};

// One face of the font. Lengths are in font units unless said otherwise.
struct TFaceData {
    const char* ResourcePath;    // the font file in the program's resources
    const char* Sha256;          // hex digest of the file the rows were read from
    const char* FamilyName;
    const char* PostScriptName;
    int UnitsPerEm;
    int NumGlyphs;
    int Ascender;                // hhea: above the baseline
    int Descender;               // hhea: below the baseline, negative
    int LineGap;
    int CapHeight;
    int WeightClass;
    double ItalicAngle;          // degrees
    int BBox[4];                 // xMin, yMin, xMax, yMax
    const TGlyphRow* Rows;       // sorted by code, strictly ascending
    int RowCount;
};

// Regular, bold, italic, bold italic.
inline constexpr int FaceCount = 4;
extern const TFaceData kFaces[FaceCount];

} // namespace brisavent::fontdata
