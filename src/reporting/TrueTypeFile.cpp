/*
 * Reads a TrueType font held in memory and writes a reduced copy of it. Parse copies the bytes and
 * records each table's offset and length by tag. Every accessor then slices a table out with Table
 * and reads big-endian fields through U16, S16 and U32, which give 0 for any offset outside the
 * slice, so a short or absent table yields zeros rather than an error. GlyphRange turns loca
 * entries into byte ranges inside glyf, and both GlyphData and Subset build on it. Subset relies
 * on the head, loca, glyf and maxp tables that Parse insists on.
 */
#include "TrueTypeFile.h"

#include <algorithm>
#include <vector>

namespace brisavent {

namespace {

// Appends V most significant byte first, the byte order of every font field.
void PutU16(QByteArray& Out, std::uint16_t V)
{
    Out.append(char(V >> 8));
    Out.append(char(V & 0xFF));
}

// The high half goes first, so the result is big-endian as well.
void PutU32(QByteArray& Out, std::uint32_t V)
{
    PutU16(Out, std::uint16_t(V >> 16));
    PutU16(Out, std::uint16_t(V & 0xFFFF));
}

// Overwrites four bytes in place, big-endian; Offset + 3 must lie inside Out.
void SetU32(QByteArray& Out, qsizetype Offset, std::uint32_t V)
{
    for (int i = 0; i < 4; ++i)
        Out[Offset + i] = char((V >> (24 - 8 * i)) & 0xFF);
}

// Sum of the big-endian 32-bit words of Data, the last word padded with zeros.
std::uint32_t TableChecksum(const QByteArray& Data)
{
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < Data.size(); i += 4) {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < Data.size() ? std::uint8_t(Data[i + k]) : 0);
        // Unsigned addition wraps modulo 2^32, which is how the checksum is defined.
        sum += word;
    }
    return sum;
}

// Composite glyph flags.
constexpr std::uint16_t ArgsAreWords = 0x0001;
constexpr std::uint16_t HaveScale = 0x0008;
constexpr std::uint16_t MoreComponents = 0x0020;
constexpr std::uint16_t HaveXYScale = 0x0040;
constexpr std::uint16_t HaveTwoByTwo = 0x0080;

} // namespace

std::uint16_t TTrueTypeFile::U16(const QByteArray& Data, qsizetype Offset)
{
    // The Offset + 2 test also rejects a field that starts inside the data but ends past it. An
    // empty table returns 0 for every offset.
    if (Offset < 0 || Offset + 2 > Data.size())
        return 0;
    return std::uint16_t((std::uint8_t(Data[Offset]) << 8) | std::uint8_t(Data[Offset + 1]));
}

std::int16_t TTrueTypeFile::S16(const QByteArray& Data, qsizetype Offset)
{
    // The same two bytes are read as two's complement, so 0xFFFF reads as -1.
    return std::int16_t(U16(Data, Offset));
}

std::uint32_t TTrueTypeFile::U32(const QByteArray& Data, qsizetype Offset)
{
    // Each half is read separately. A field only partly inside the data keeps the high half that
    // fits and gets 0 for the low half.
    return (std::uint32_t(U16(Data, Offset)) << 16) | U16(Data, Offset + 2);
}

bool TTrueTypeFile::Parse(const QByteArray& Data, QString* Error)
{
    // Every failure empties the directory, so HasTable and Table then report no tables, although
    // v_Data already holds the new bytes.
    const auto fail = [&](const QString& Why) {
        if (Error)
            *Error = Why;
        v_Tables.clear();
        return false;
    };
    v_Data = Data;
    v_Tables.clear();
    if (Data.size() < 12)
        return fail(QStringLiteral("the file is too short for a font"));
    const std::uint32_t version = U32(Data, 0);
    if (version != 0x00010000 && version != 0x74727565) // 1.0 or 'true'
        return fail(QStringLiteral("not a TrueType font"));
    const int count = U16(Data, 4);
    // Each 16-byte table record (tag, checksum, offset, length) follows the 12-byte header. For
    // example, 10 tables need 172 bytes.
    if (12 + qsizetype(count) * 16 > Data.size())
        return fail(QStringLiteral("the table directory is cut short"));
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 12 + qsizetype(i) * 16;
        // The tag is the four raw bytes, trailing spaces included, as in "cvt ".
        const std::string tag(Data.constData() + rec, 4);
        const TEntry e{U32(Data, rec + 8), U32(Data, rec + 12)};
        // The sum is taken in 64 bits so that offset plus length cannot wrap around 32 bits and
        // pass the check.
        if (qint64(e.Offset) + qint64(e.Length) > Data.size())
            return fail(QStringLiteral("table %1 lies outside the file").arg(QString::fromLatin1(tag.c_str(), 4)));
        // A repeated tag overwrites the earlier record, so the last one wins.
        v_Tables[tag] = e;
    }
    // Only these tables are required. OS/2, name and post are optional, and their readers fall
    // back on defaults or empty results.
    for (const char* needed : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap"})
        if (!HasTable(needed))
            return fail(QStringLiteral("the font has no %1 table").arg(QLatin1String(needed)));
    return true;
}

bool TTrueTypeFile::HasTable(std::string_view Tag) const
{
    // std::less<> lets a string_view search the map without building a std::string.
    return v_Tables.find(Tag) != v_Tables.end();
}

QByteArray TTrueTypeFile::Table(std::string_view Tag) const
{
    const auto it = v_Tables.find(Tag);
    if (it == v_Tables.end())
        return {};
    return v_Data.mid(it->second.Offset, it->second.Length);
}

int TTrueTypeFile::NumGlyphs() const
{
    // numGlyphs sits at byte 4 of maxp.
    return U16(Table("maxp"), 4);
}

int TTrueTypeFile::UnitsPerEm() const
{
    const int upem = U16(Table("head"), 18);
    // A zero value is replaced by 1000, so callers always get a positive divisor.
    return upem > 0 ? upem : 1000;
}

void TTrueTypeFile::BoundingBox(int Box[4]) const
{
    const QByteArray head = Table("head");
    for (int i = 0; i < 4; ++i)
        Box[i] = S16(head, 36 + 2 * i);
}

void TTrueTypeFile::LineMetrics(int& Ascender, int& Descender, int& LineGap) const
{
    const QByteArray hhea = Table("hhea");
    Ascender = S16(hhea, 4);
    Descender = S16(hhea, 6);
    LineGap = S16(hhea, 8);
}

int TTrueTypeFile::CapHeight() const
{
    const QByteArray os2 = Table("OS/2");
    // sCapHeight at offset 88 exists only from OS/2 version 2 on, and its table must be at least
    // 90 bytes long. Otherwise the fallback gives 700 for a 1000-unit em.
    if (U16(os2, 0) >= 2 && os2.size() >= 90)
        return S16(os2, 88);
    return UnitsPerEm() * 7 / 10;
}

int TTrueTypeFile::WeightClass() const
{
    const QByteArray os2 = Table("OS/2");
    // usWeightClass at offset 4 needs at least 6 bytes.
    return os2.size() >= 6 ? U16(os2, 4) : 400;
}

double TTrueTypeFile::ItalicAngle() const
{
    const QByteArray post = Table("post");
    // italicAngle is a signed 16.16 fixed-point number, so 0xFFF10000 gives -15.0 degrees. A
    // missing post table gives 0.
    return double(std::int32_t(U32(post, 4))) / 65536.0;
}

int TTrueTypeFile::AdvanceWidth(int Glyph) const
{
    // numberOfHMetrics at hhea offset 34 counts the 4-byte advance and side-bearing pairs in hmtx.
    const int metrics = U16(Table("hhea"), 34);
    if (metrics == 0 || Glyph < 0)
        return 0;
    // With 3 long metrics, glyph 7 reads byte 8, which is the advance of glyph 2.
    const QByteArray hmtx = Table("hmtx");
    // Glyphs past the last long metric share its advance.
    return U16(hmtx, qsizetype(std::min(Glyph, metrics - 1)) * 4);
}

QString TTrueTypeFile::Name(int NameId) const
{
    const QByteArray name = Table("name");
    // The record count is at offset 2 and the string storage offset at 4. Each 12-byte record from
    // byte 6 holds platform, encoding, language, name id, length and string offset.
    const int count = U16(name, 2);
    const int strings = U16(name, 4);
    QString macRoman;
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 6 + qsizetype(i) * 12;
        const int platform = U16(name, rec);
        const int encoding = U16(name, rec + 2);
        const int id = U16(name, rec + 6);
        const int length = U16(name, rec + 8);
        const qsizetype offset = strings + qsizetype(U16(name, rec + 10));
        // Records whose string would run past the table are skipped.
        if (id != NameId || offset + length > name.size())
            continue;
        // Windows Unicode names are UTF-16 big-endian and are returned at once; an odd trailing
        // byte is dropped.
        if (platform == 3 && (encoding == 1 || encoding == 10)) {
            QString s;
            for (int k = 0; k + 1 < length; k += 2)
                s.append(QChar(U16(name, offset + k)));
            return s;
        }
        // Only the first Mac Roman match is kept, as a fallback, and it is read byte for byte as
        // Latin-1.
        if (platform == 1 && encoding == 0 && macRoman.isEmpty())
            macRoman = QString::fromLatin1(name.constData() + offset, length);
    }
    // Empty when no usable record carries NameId.
    return macRoman;
}

std::map<char32_t, std::uint16_t> TTrueTypeFile::CharacterMap() const
{
    const QByteArray cmap = Table("cmap");
    // The subtable count is at offset 2; 8-byte encoding records follow from byte 4.
    const int count = U16(cmap, 2);
    qsizetype format4 = -1;
    qsizetype format12 = -1;
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 4 + qsizetype(i) * 8;
        const int platform = U16(cmap, rec);
        const int encoding = U16(cmap, rec + 2);
        const qsizetype offset = U32(cmap, rec + 4);
        // Any platform 0 record, or Windows encodings 1 and 10, counts as Unicode.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode)
            continue;
        const int format = U16(cmap, offset);
        // The first subtable of each format wins. Format 12 is used first below, and format 4 only
        // when no format 12 subtable exists.
        if (format == 4 && format4 < 0)
            format4 = offset;
        else if (format == 12 && format12 < 0)
            format12 = offset;
    }
    std::map<char32_t, std::uint16_t> map;
    if (format12 >= 0) {
        // The group count is at offset 12, and 12-byte groups (first code, last code, first glyph)
        // start at 16. The loop stops at the first group that does not fit in the table.
        const std::uint32_t groups = U32(cmap, format12 + 12);
        for (std::uint32_t g = 0; g < groups && format12 + 16 + qsizetype(g) * 12 + 12 <= cmap.size(); ++g) {
            const qsizetype rec = format12 + 16 + qsizetype(g) * 12;
            const std::uint32_t first = U32(cmap, rec);
            // Clamping to U+10FFFF bounds the inner loop.
            const std::uint32_t last = std::min<std::uint32_t>(U32(cmap, rec + 4), 0x10FFFF);
            const std::uint32_t glyph = U32(cmap, rec + 8);
            for (std::uint32_t c = first; c <= last && c >= first; ++c) {
                // Code points map to consecutive glyphs. A group 0x41..0x43 starting at glyph 36
                // gives A to 36, B to 37 and C to 38.
                const std::uint32_t gid = glyph + (c - first);
                // Glyph 0 and numbers beyond 16 bits are left out. emplace keeps the first mapping
                // of a repeated code point.
                if (gid != 0 && gid < 0x10000)
                    map.emplace(char32_t(c), std::uint16_t(gid));
            }
        }
        return map;
    }
    if (format4 < 0)
        return map;
    // The field at offset 6 holds twice the segment count. The end codes, a 2-byte pad, the start
    // codes, the deltas and the range offsets follow one another.
    const int segments = U16(cmap, format4 + 6) / 2;
    const qsizetype ends = format4 + 14;
    const qsizetype starts = ends + qsizetype(segments) * 2 + 2;
    const qsizetype deltas = starts + qsizetype(segments) * 2;
    const qsizetype ranges = deltas + qsizetype(segments) * 2;
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t last = U16(cmap, ends + 2 * s);
        const std::uint32_t first = U16(cmap, starts + 2 * s);
        const std::uint16_t delta = U16(cmap, deltas + 2 * s);
        const std::uint16_t range = U16(cmap, ranges + 2 * s);
        // Code point 0xFFFF is never mapped.
        for (std::uint32_t c = first; c <= last && c < 0xFFFF; ++c) {
            std::uint16_t glyph = 0;
            if (range == 0) {
                // The addition wraps modulo 65536, so code 0x41 with delta 0xFFE3 gives glyph
                // 0x24.
                glyph = std::uint16_t(c + delta);
            } else {
                // A nonzero range offset is a byte distance from this segment's own range-offset
                // slot into the glyph id array, indexed by the distance from the segment start.
                glyph = U16(cmap, ranges + 2 * s + range + 2 * qsizetype(c - first));
                if (glyph != 0)
                    glyph = std::uint16_t(glyph + delta);
            }
            if (glyph != 0)
                map.emplace(char32_t(c), glyph);
        }
    }
    return map;
}

bool TTrueTypeFile::GlyphRange(int Glyph, std::uint32_t& Offset, std::uint32_t& Length) const
{
    // loca is read at Glyph and Glyph + 1, so it must hold NumGlyphs + 1 entries.
    if (Glyph < 0 || Glyph >= NumGlyphs())
        return false;
    const QByteArray loca = Table("loca");
    // indexToLocFormat at head offset 50: the value 1 means 32-bit offsets, and any other value
    // means 16-bit offsets stored halved.
    const bool longOffsets = S16(Table("head"), 50) == 1;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    if (longOffsets) {
        from = U32(loca, qsizetype(Glyph) * 4);
        to = U32(loca, qsizetype(Glyph) * 4 + 4);
    } else {
        // Short entries are half the byte offset, so an entry of 50 means byte 100.
        from = std::uint32_t(U16(loca, qsizetype(Glyph) * 2)) * 2;
        to = std::uint32_t(U16(loca, qsizetype(Glyph) * 2 + 2)) * 2;
    }
    const auto glyf = v_Tables.find(std::string_view("glyf"));
    // Equal entries are accepted with length 0, the case of a glyph without an outline.
    if (to < from || glyf == v_Tables.end() || to > glyf->second.Length)
        return false;
    Offset = from;
    Length = to - from;
    return true;
}

QByteArray TTrueTypeFile::GlyphData(int Glyph) const
{
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    const auto glyf = v_Tables.find(std::string_view("glyf"));
    if (!GlyphRange(Glyph, offset, length) || glyf == v_Tables.end())
        return {};
    // GlyphRange gives an offset relative to the start of glyf, so the table's own offset is
    // added.
    return v_Data.mid(qsizetype(glyf->second.Offset) + offset, length);
}

QByteArray TTrueTypeFile::Subset(const std::set<std::uint16_t>& Glyphs) const
{
    const int glyphCount = NumGlyphs();
    const QByteArray glyf = Table("glyf");

    // The glyphs to keep: the ones asked for, glyph 0, and every component of a composite glyph.
    std::vector<bool> keep(size_t(std::max(glyphCount, 1)), false);
    // A stack of glyphs still to visit. keep marks visited glyphs, so a component shared by
    // several composites, or a cycle, is handled once.
    std::vector<int> work(Glyphs.begin(), Glyphs.end());
    work.push_back(0);
    while (!work.empty()) {
        const int g = work.back();
        work.pop_back();
        // Numbers out of range, whether requested or from a component reference, are dropped.
        if (g < 0 || g >= glyphCount || keep[size_t(g)])
            continue;
        keep[size_t(g)] = true;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        // A negative contour count at the start of an outline marks a composite. Simple glyphs and
        // outlines shorter than the 10-byte header are not scanned for components.
        if (!GlyphRange(g, offset, length) || length < 10 || S16(glyf, offset) >= 0)
            continue;
        // Component records start after the 10-byte header, which holds the contour count and the
        // bounding box.
        qsizetype p = qsizetype(offset) + 10;
        const qsizetype end = qsizetype(offset) + length;
        for (;;) {
            if (p + 4 > end)
                break;
            const std::uint16_t flags = U16(glyf, p);
            // Each component record begins with its flags and the component's glyph index.
            work.push_back(U16(glyf, p + 2));
            // The two arguments take 4 bytes as words or 2 as bytes. Flags 0x0009 (word arguments
            // and one scale) advance 4 + 4 + 2 = 10 bytes.
            p += 4 + ((flags & ArgsAreWords) ? 4 : 2);
            if (flags & HaveScale)
                p += 2;
            else if (flags & HaveXYScale)
                p += 4;
            else if (flags & HaveTwoByTwo)
                p += 8;
            // Without MoreComponents this record was the last one; nothing after it is scanned.
            if (!(flags & MoreComponents))
                break;
        }
    }

    // New outlines and their locations, in the location format of the original.
    const bool longOffsets = S16(Table("head"), 50) == 1;
    QByteArray newGlyf;
    QByteArray newLoca;
    // The loop runs one past the last glyph to write the closing loca entry.
    for (int g = 0; g <= glyphCount; ++g) {
        const std::uint32_t at = std::uint32_t(newGlyf.size());
        // A dropped glyph gets the same offset as the next one, which gives it an empty outline
        // and keeps every glyph number in place.
        if (longOffsets)
            PutU32(newLoca, at);
        else
            PutU16(newLoca, std::uint16_t(at / 2));
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        if (g < glyphCount && keep[size_t(g)] && GlyphRange(g, offset, length) && length > 0) {
            newGlyf.append(glyf.constData() + offset, length);
            while (newGlyf.size() % 4 != 0)
                newGlyf.append('\0');
        }
    }

    // A post table without glyph names (format 3) keeps the italic angle and underline values.
    QByteArray post = Table("post").left(32);
    // Only a full 32-byte header is turned into version 3.0; a shorter post table is left out.
    if (post.size() == 32)
        SetU32(post, 0, 0x00030000);

    std::map<std::string, QByteArray> tables;
    // Tables not listed here (layout, kerning, the old glyf, loca and post) are not copied.
    for (const char* tag : {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "head", "hhea", "hmtx", "maxp", "name", "prep"})
        if (HasTable(tag))
            tables[tag] = Table(tag);
    tables["glyf"] = newGlyf;
    tables["loca"] = newLoca;
    if (post.size() == 32)
        tables["post"] = post;
    // A reference into the map, so zeroing the field changes the copy that is written out.
    QByteArray& head = tables["head"];
    // The adjustment field must be zero while the table checksum and the file checksum are
    // computed.
    if (head.size() >= 12)
        SetU32(head, 8, 0); // checkSumAdjustment, set once the whole file is known

    // Offset table, table records (sorted by tag, as std::map keeps them), then the tables.
    const int count = int(tables.size());
    // power is the largest power of two not above count, and log2 is its exponent. For 13 tables
    // power is 8, giving searchRange 128, entrySelector 3 and rangeShift 80.
    int power = 1;
    int log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    PutU32(out, 0x00010000);
    PutU16(out, std::uint16_t(count));
    PutU16(out, std::uint16_t(power * 16));
    PutU16(out, std::uint16_t(log2));
    PutU16(out, std::uint16_t(count * 16 - power * 16));
    // Table data begins right after the 12-byte header and the 16-byte records.
    std::uint32_t offset = 12 + std::uint32_t(count) * 16;
    qsizetype headOffset = -1;
    for (const auto& [tag, data] : tables) {
        out.append(tag.data(), 4);
        PutU32(out, TableChecksum(data));
        PutU32(out, offset);
        PutU32(out, std::uint32_t(data.size()));
        if (tag == "head")
            headOffset = offset;
        // Each table starts on a 4-byte boundary, matching the padding written below; a 5-byte
        // table advances 8.
        offset += (std::uint32_t(data.size()) + 3) & ~3u;
    }
    // The map is walked in the same order, so each table lands at the offset recorded for it.
    for (const auto& [tag, data] : tables) {
        out.append(data);
        while (out.size() % 4 != 0)
            out.append('\0');
    }
    if (headOffset >= 0 && head.size() >= 12)
        SetU32(out, headOffset + 8, 0xB1B0AFBAu - TableChecksum(out));
    return out;
}

} // namespace brisavent
