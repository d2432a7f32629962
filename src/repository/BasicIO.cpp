/*
 * Buffers byte-level reads or writes over a QIODevice and builds typed values on top of them. An
 * object is either a reader or a writer, fixed at construction; v_Buffer and v_Bufp form the read
 * window in one mode and the pending output in the other. Reads past the end return 0 and set a
 * flag instead of failing, so callers check PastEnd and Damaged after a run of reads. TByteIO adds
 * booleans, little-endian integers and doubles, and zero-terminated strings.
 */
#include "BasicIO.h"

#include <bit>
#include <cstring>

namespace brisavent {

TBasicIO::TBasicIO(QIODevice& TheStream, bool Reading) : v_Stream(TheStream), v_Reading(Reading)
{
    // The buffer keeps its full size for life. A writer uses v_Bufp as its count of pending bytes,
    // and a reader uses it as the next index to read.
    v_Buffer.resize(BufSize);
    if (v_Reading) {
        v_Stream.seek(0);
        Refill();
    }
}

TBasicIO::~TBasicIO()
{
    // Only a writer flushes; a reader just drops its buffer.
    if (!v_Reading)
        SetEof();
}

bool TBasicIO::Refill()
{
    // Once a read has returned nothing, the device is not read again.
    if (v_AtEnd)
        return false;
    const qint64 n = v_Stream.read(v_Buffer.data(), BufSize);
    v_Bufp = 0;
    // A read error (-1) counts as the end of the data.
    v_ByteRead = n > 0 ? int(n) : 0;
    if (v_ByteRead == 0)
        v_AtEnd = true;
    return v_ByteRead > 0;
}

std::uint8_t TBasicIO::ReadByte()
{
    if (v_Bufp >= v_ByteRead && !Refill()) {
        v_PastEnd = true;
        return 0;
    }
    return std::uint8_t(v_Buffer[v_Bufp++]);
}

bool TBasicIO::IsEof()
{
    // Testing for the end can itself refill the buffer, which is why this is not const.
    return v_Bufp >= v_ByteRead && !Refill();
}

qint64 TBasicIO::Remaining() const
{
    // Adds what the device still holds beyond its position to what is left in the buffer; after
    // the end only the buffer counts.
    const qint64 inDevice = v_AtEnd ? 0 : std::max<qint64>(0, v_Stream.size() - v_Stream.pos());
    return qint64(v_ByteRead - v_Bufp) + inDevice;
}

void TBasicIO::Flush()
{
    if (v_Bufp == 0)
        return;
    // A short write is recorded, not retried, and the pending bytes are discarded either way.
    if (v_Stream.write(v_Buffer.constData(), v_Bufp) != v_Bufp)
        v_WriteFailed = true;
    v_Bufp = 0;
}

void TBasicIO::WriteByte(std::uint8_t TheByte)
{
    v_Buffer[v_Bufp++] = char(TheByte);
    if (v_Bufp >= BufSize)
        Flush();
}

void TBasicIO::SetEof()
{
    Flush();
}

namespace {
const char kHex[] = "0123456789ABCDEF";

// The value of one hexadecimal digit, or -1.
int HexValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
}

QByteArray TBasicIO::ReadStream()
{
    QByteArray out;
    for (;;) {
        const std::uint8_t hi = ReadByte();
        // A 0 in place of a high digit is the normal end.
        if (hi == 0)
            break;
        const std::uint8_t lo = ReadByte();
        const int h = HexValue(hi);
        const int l = HexValue(lo);
        // A 0 as the low digit means an odd number of digits and ends the stream. A pair holding a
        // non-digit is skipped, and both of its bytes are lost.
        if (lo == 0 || h < 0 || l < 0) {
            MarkDamaged();
            if (lo == 0)
                break;
            continue;
        }
        out.append(char(h * 16 + l));
    }
    return out;
}

void TBasicIO::WriteStream(const QByteArray* TheStream)
{
    if (TheStream)
        for (const char c : *TheStream) {
            const auto b = std::uint8_t(c);
            WriteByte(std::uint8_t(kHex[b >> 4]));
            WriteByte(std::uint8_t(kHex[b & 15]));
        }
    // The terminator is written even for a null pointer, which reads back as an empty array.
    WriteByte(0);
}

bool TByteIO::ReadBoolean()
{
    return ReadByte() != 0;
}

std::int32_t TByteIO::ReadInt()
{
    std::uint32_t v = 0;
    // Bytes come least significant first, so 01 00 00 00 reads as 1.
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(ReadByte()) << (8 * i);
    return std::bit_cast<std::int32_t>(v);
}

double TByteIO::ReadDouble()
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(ReadByte()) << (8 * i);
    // The eight bytes are the double's bit pattern, least significant first.
    return std::bit_cast<double>(v);
}

QString TByteIO::ReadString()
{
    QString s;
    for (;;) {
        const std::uint8_t b = ReadByte();
        if (b == 0)
            break;
        // Bytes 1 to 254 stand for one character each; 255 introduces a big-endian 16-bit unit.
        if (b < 255) {
            s.append(QChar(char16_t(b)));
            continue;
        }
        const std::uint8_t hi = ReadByte();
        const std::uint8_t lo = ReadByte();
        s.append(QChar(char16_t((hi << 8) | lo)));
    }
    return s;
}

void TByteIO::WriteBoolean(bool TheBool)
{
    WriteByte(TheBool ? 1 : 0);
}

void TByteIO::WriteInt(std::int32_t TheInt)
{
    const auto v = std::bit_cast<std::uint32_t>(TheInt);
    for (int i = 0; i < 4; ++i)
        WriteByte(std::uint8_t(v >> (8 * i)));
}

void TByteIO::WriteDouble(double TheDouble)
{
    const auto v = std::bit_cast<std::uint64_t>(TheDouble);
    for (int i = 0; i < 8; ++i)
        WriteByte(std::uint8_t(v >> (8 * i)));
}

void TByteIO::WriteString(const QString& TheStr)
{
    for (const QChar c : TheStr) {
        const char16_t u = c.unicode();
        // A character 0 takes the three-byte form: a plain byte 0 would end the text early and
        // make the rest of it read as the following values.
        if (u != 0 && u <= 254) {
            WriteByte(std::uint8_t(u));
        } else {
            // U+20AC is written as 255, 0x20, 0xAC; character 255 itself also needs this form.
            WriteByte(255);
            WriteByte(std::uint8_t(u >> 8));
            WriteByte(std::uint8_t(u & 0xFF));
        }
    }
    WriteByte(0);
}

} // namespace brisavent
