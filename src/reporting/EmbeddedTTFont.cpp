/*
 * Answers font questions for the report from the generated glyph tables of four faces, and loads
 * each face's shipped font file on first use. Metric calls read the face's table directly and
 * scale font units to thousandths of an em. Character lookups binary-search the face's sorted
 * rows, with a table for codes below 256 built once. Whole and subset programs share a per-face
 * cache filled once under std::call_once, and the screen family is registered with the font
 * database once per process.
 */
#include "EmbeddedTTFont.h"

#include "FontData.h"
#include "TrueTypeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace brisavent {

namespace {

const fontdata::TFaceData& Data(TFontFace Face)
{
    // A face number outside 0..3 is clamped to the nearest face, so every metric lookup reads an
    // existing table entry.
    const int i = std::clamp(int(Face), 0, fontdata::FaceCount - 1);
    return fontdata::kFaces[i];
}

int ToThousandths(const fontdata::TFaceData& F, int FontUnits)
{
    // Rounds with the current rounding mode, by default to nearest with ties to even; for example
    // 1854 units on a 2048-unit em gives 905.27, so 905.
    return int(std::nearbyint(double(FontUnits) * 1000.0 / F.UnitsPerEm));
}

const fontdata::TGlyphRow* FindRow(TFontFace Face, char32_t Ch)
{
    const fontdata::TFaceData& f = Data(Face);
    const fontdata::TGlyphRow* end = f.Rows + f.RowCount;
    // Binary search, which relies on the rows being strictly ascending by code; the first row not
    // below Ch is a hit only when its code equals Ch.
    const fontdata::TGlyphRow* row =
        std::lower_bound(f.Rows, end, Ch, [](const fontdata::TGlyphRow& R, char32_t C) { return R.Code < C; });
    return row != end && row->Code == Ch ? row : nullptr;
}

// Widths of the first 256 characters of every face, looked up once: most report text is Latin-1.
const std::array<std::array<std::uint16_t, 256>, FontFaceCount>& Latin1Widths()
{
    // Built on the first call; the static local is initialised once even when several threads call
    // at the same time. Missing characters get width 0, the same as a FindRow miss.
    static const auto widths = [] {
        std::array<std::array<std::uint16_t, 256>, FontFaceCount> w{};
        for (int face = 0; face < FontFaceCount; ++face)
            for (char32_t c = 0; c < 256; ++c) {
                const fontdata::TGlyphRow* row = FindRow(TFontFace(face), c);
                w[size_t(face)][c] = row ? row->Width : 0;
            }
        return w;
    }();
    return widths;
}

// Per-face cache of the font file's bytes and its parsed form; Valid is false when the file could
// not be opened or did not parse.
struct TPrograms {
    std::once_flag Once[FontFaceCount];
    QByteArray Bytes[FontFaceCount];
    TTrueTypeFile Parsed[FontFaceCount];
    bool Valid[FontFaceCount] = {};
};

TPrograms& Programs()
{
    static TPrograms p;
    return p;
}

void LoadProgram(TFontFace Face)
{
    TPrograms& p = Programs();
    // Runs at most once per face; a failed open leaves Bytes empty and Valid false for the rest of
    // the run, with no retry.
    std::call_once(p.Once[Face], [&] {
        QFile file(QString::fromLatin1(Data(Face).ResourcePath));
        if (!file.open(QIODevice::ReadOnly))
            return;
        p.Bytes[Face] = file.readAll();
        p.Valid[Face] = p.Parsed[Face].Parse(p.Bytes[Face]);
    });
}

} // namespace

TFontFace TEmbeddedFont::FaceFor(bool Bold, bool Italic)
{
    if (Bold)
        return Italic ? FaceBoldItalic : FaceBold;
    return Italic ? FaceItalic : FaceRegular;
}

QString TEmbeddedFont::GetFontName(TFontFace Face)
{
    return QString::fromLatin1(Data(Face).FamilyName);
}

QString TEmbeddedFont::GetPostcriptName(TFontFace Face)
{
    return QString::fromLatin1(Data(Face).PostScriptName);
}

void TEmbeddedFont::GlyphBoundingBox(TFontFace Face, int& XMin, int& YMin, int& XMax, int& YMax)
{
    const fontdata::TFaceData& f = Data(Face);
    XMin = ToThousandths(f, f.BBox[0]);
    YMin = ToThousandths(f, f.BBox[1]);
    XMax = ToThousandths(f, f.BBox[2]);
    YMax = ToThousandths(f, f.BBox[3]);
}

void TEmbeddedFont::FontDescriptor(TFontFace Face, int& Ascent, int& Descent, int& CapHeight, double& ItalicAngle,
                                   int& StemV)
{
    const fontdata::TFaceData& f = Data(Face);
    Ascent = ToThousandths(f, f.Ascender);
    Descent = ToThousandths(f, f.Descender);
    CapHeight = ToThousandths(f, f.CapHeight);
    ItalicAngle = f.ItalicAngle;
    // TrueType fonts do not record a stem width; this is the usual estimate from the weight class.
    const double w = f.WeightClass / 65.0;
    // Weight 400 gives 50 + (400/65)^2 = 87.87, so 88; weight 700 gives 165.98, so 166.
    StemV = int(std::nearbyint(50 + w * w));
}

int TEmbeddedFont::DescriptorFlags(TFontFace Face)
{
    constexpr int NonSymbolic = 32;
    constexpr int Italic = 64;
    // PDF flag values: 32 is the nonsymbolic bit and 64 the italic bit, set whenever the table
    // records a nonzero italic angle.
    return NonSymbolic | (Data(Face).ItalicAngle != 0 ? Italic : 0);
}

double TEmbeddedFont::AscentEm()
{
    const fontdata::TFaceData& f = Data(FaceRegular);
    return double(f.Ascender) / f.UnitsPerEm;
}

double TEmbeddedFont::DescentEm()
{
    const fontdata::TFaceData& f = Data(FaceRegular);
    // Descender is negative in the table, so it is negated to give a positive depth.
    return double(-f.Descender) / f.UnitsPerEm;
}

bool TEmbeddedFont::GlyphIndexAndWidth(TFontFace Face, char32_t Ch, std::uint16_t& GlyphIndex, std::uint16_t& GlyphWidth)
{
    const fontdata::TGlyphRow* row = FindRow(Face, Ch);
    GlyphIndex = row ? row->Glyph : 0;
    GlyphWidth = row ? row->Width : 0;
    return row != nullptr;
}

int TEmbeddedFont::CharWidth(TFontFace Face, char32_t Ch)
{
    // Codes below 256 come from the cached table, which holds the same widths FindRow would
    // return.
    if (Ch < 256)
        return Latin1Widths()[size_t(std::clamp(int(Face), 0, FontFaceCount - 1))][Ch];
    const fontdata::TGlyphRow* row = FindRow(Face, Ch);
    return row ? row->Width : 0;
}

QByteArray TEmbeddedFont::FontProgram(TFontFace Face)
{
    LoadProgram(Face);
    return Programs().Bytes[Face];
}

QByteArray TEmbeddedFont::SubsetProgram(TFontFace Face, const std::set<std::uint16_t>& Glyphs)
{
    LoadProgram(Face);
    const TPrograms& p = Programs();
    // A face whose file is missing or did not parse gives an empty subset.
    return p.Valid[Face] ? p.Parsed[Face].Subset(Glyphs) : QByteArray();
}

bool TEmbeddedFont::ResourcesMatchTables()
{
    for (int face = 0; face < FontFaceCount; ++face) {
        const QByteArray bytes = FontProgram(TFontFace(face));
        // toHex yields lowercase hex, so the table digest must be lowercase to match; an empty
        // program counts as a mismatch.
        if (bytes.isEmpty() ||
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != Data(TFontFace(face)).Sha256)
            return false;
    }
    return true;
}

QString TEmbeddedFont::ScreenFontFamily()
{
    static const QString family = [] {
        // Without a GUI application the font database is not used: the family name from the table
        // is returned and nothing is registered.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return GetFontName();
        QString name;
        for (int face = 0; face < FontFaceCount; ++face) {
            const int id = QFontDatabase::addApplicationFontFromData(FontProgram(TFontFace(face)));
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            // Every face is registered, but the family comes from the first face the database
            // accepted; if none was accepted, the table's family name is used. The static makes
            // this happen once per process.
            if (name.isEmpty() && !families.isEmpty())
                name = families.first();
        }
        return name.isEmpty() ? GetFontName() : name;
    }();
    return family;
}

} // namespace brisavent
