#pragma once
// Reading a TrueType font file: its table directory, character map, horizontal metrics, names and
// glyph outlines, and writing a subset of it for embedding in a PDF file.
//
// The build-time generator of the glyph table and the PDF writer both read the font through this
// class, so the glyph numbers and widths of the generated table are those of the embedded program.
// Every read is bounds-checked: a damaged file gives zeros and empty tables, never a read outside
// the data.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <string_view>

namespace brisavent {

class TTrueTypeFile {
public:
    // Reads the table directory; false with a reason when Data is not a TrueType font.
    bool Parse(const QByteArray& Data, QString* Error = nullptr);

    // The bytes of a table ("head", "glyf", ...); empty when the font has none.
    QByteArray Table(std::string_view Tag) const;
    bool HasTable(std::string_view Tag) const;

    int NumGlyphs() const;
    int UnitsPerEm() const;
    // Bounding box of all glyphs in font units: xMin, yMin, xMax, yMax.
    void BoundingBox(int Box[4]) const;
    // hhea ascender, descender (negative) and line gap in font units.
    void LineMetrics(int& Ascender, int& Descender, int& LineGap) const;
    int CapHeight() const;          // OS/2 sCapHeight, or 70 % of the em when the table lacks it
    int WeightClass() const;        // OS/2 usWeightClass, 400 when missing
    double ItalicAngle() const;     // post italicAngle in degrees
    int AdvanceWidth(int Glyph) const;
    // Name record NameId (1 family, 6 PostScript name) from the Windows Unicode or Mac Roman names.
    QString Name(int NameId) const;
    // The outline data of a glyph (empty for a glyph without outline or out of range).
    QByteArray GlyphData(int Glyph) const;
    // Every code point the Unicode character map (formats 4 and 12) maps to a glyph other than 0.
    std::map<char32_t, std::uint16_t> CharacterMap() const;

    // A font program holding only the outlines of Glyphs (glyph 0 and the components of composite
    // glyphs are added). Glyph numbers stay as they are, so text drawn with glyph numbers of the
    // full font shows the same glyphs; the outlines of the other glyphs are empty. Tables that a
    // PDF reader does not use (layout features, kerning, glyph names) are left out.
    QByteArray Subset(const std::set<std::uint16_t>& Glyphs) const;

    static std::uint16_t U16(const QByteArray& Data, qsizetype Offset);
    static std::int16_t S16(const QByteArray& Data, qsizetype Offset);
    static std::uint32_t U32(const QByteArray& Data, qsizetype Offset);

private:
    struct TEntry {
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
    };
    // Byte range of a glyph's outline inside the glyf table; false for a glyph number out of range.
    bool GlyphRange(int Glyph, std::uint32_t& Offset, std::uint32_t& Length) const;

    QByteArray v_Data;
    std::map<std::string, TEntry, std::less<>> v_Tables;
};

} // namespace brisavent
