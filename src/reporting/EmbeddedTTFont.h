#pragma once
// The report font: Liberation Sans in four faces, compiled into the program. Its glyph table
// (character -> glyph number and advance width) is generated at build time from the same files.
//
// Report text is measured with these widths, PDF text from U+0100 up is drawn with the embedded
// TrueType program of the face (and the standard Helvetica faces below, which have the same
// widths), and the screen preview draws with the same family, so positions on screen, on the PDF
// page and in the file's width arrays agree.
//
// Widths and metrics are in thousandths of an em, the unit of PDF font dictionaries.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <set>

namespace brisavent {

enum TFontFace : int { FaceRegular = 0, FaceBold = 1, FaceItalic = 2, FaceBoldItalic = 3 };
inline constexpr int FontFaceCount = 4;

class TEmbeddedFont {
public:
    TEmbeddedFont() = delete;

    static bool IsUnicode() { return true; }
    static bool IsMonospaced() { return false; }
    // The face for a bold flag and an italic flag.
    static TFontFace FaceFor(bool Bold, bool Italic);

    static QString GetFontName(TFontFace Face = FaceRegular);        // family name
    static QString GetPostcriptName(TFontFace Face = FaceRegular);   // PostScript name
    static void GlyphBoundingBox(TFontFace Face, int& XMin, int& YMin, int& XMax, int& YMax);
    static void FontDescriptor(TFontFace Face, int& Ascent, int& Descent, int& CapHeight, double& ItalicAngle,
                               int& StemV);
    // PDF font descriptor flags: non-symbolic, and italic for the slanted faces.
    static int DescriptorFlags(TFontFace Face);

    // Height above and below the baseline (positive) and their sum, in ems.
    static double AscentEm();
    static double DescentEm();
    static double LineHeightEm() { return AscentEm() + DescentEm(); }

    // The glyph number and advance width of Ch; false, glyph 0 and width 0 when the face lacks it.
    static bool GlyphIndexAndWidth(TFontFace Face, char32_t Ch, std::uint16_t& GlyphIndex, std::uint16_t& GlyphWidth);
    // The advance width of Ch, 0 when the face lacks it.
    static int CharWidth(TFontFace Face, char32_t Ch);

    // The face's whole font program as shipped; empty when the resource is missing.
    static QByteArray FontProgram(TFontFace Face);
    // The face's program holding only the outlines of Glyphs, with unchanged glyph numbers.
    static QByteArray SubsetProgram(TFontFace Face, const std::set<std::uint16_t>& Glyphs);
    // True when every face's shipped file is the one its glyph table was generated from.
    static bool ResourcesMatchTables();

    // Registers the shipped faces with the application's font database (a GUI application must
    // exist) and returns their family name, for drawing report text on screen.
    static QString ScreenFontFamily();
};

} // namespace brisavent
