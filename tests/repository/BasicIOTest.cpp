// Byte encodings and buffering of the binary file store.

#include "BasicIO.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

using namespace brisavent;

namespace {

// The TByteIO lives in an inner scope, so it is destroyed, and its pending bytes written, before
// the array is returned. The flag is false for writing, as opposed to true for the reads below.
QByteArray Written(const std::function<void(TByteIO&)>& Body)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TByteIO io(buffer, false);
        Body(io);
    }
    return bytes;
}

// A buffer that records the size of every write it receives.
class CountingBuffer : public QBuffer {
public:
    std::vector<qint64> Writes;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        Writes.push_back(len);
        return QBuffer::writeData(data, len);
    }
};

TEST(ByteIO, Encodings)
{
    struct Case {
        const char* Name;
        std::function<void(TByteIO&)> Write;
        QByteArray Expected;
    };
    const QByteArray twoBytes("\x0A\xFF", 2);
    // Ints and doubles are four and eight bytes, low byte first. A character below 255 takes one
    // byte; 255 and above take FF followed by the code, high byte first. A zero byte ends a text,
    // so an empty text is a single zero.
    const Case cases[] = {
        {"int -42", [](TByteIO& io) { io.WriteInt(-42); }, QByteArray::fromHex("D6FFFFFF")},
        {"double 2.4", [](TByteIO& io) { io.WriteDouble(2.4); }, QByteArray::fromHex("3333333333330340")},
        {"char 256", [](TByteIO& io) { io.WriteString(QString(QChar(256))); }, QByteArray::fromHex("FF010000")},
        {"char 255", [](TByteIO& io) { io.WriteString(QString(QChar(255))); }, QByteArray::fromHex("FF00FF00")},
        {"char 254", [](TByteIO& io) { io.WriteString(QString(QChar(254))); }, QByteArray::fromHex("FE00")},
        {"empty", [](TByteIO& io) { io.WriteString(QString()); }, QByteArray(1, '\0')},
        {"ΔT", [](TByteIO& io) { io.WriteString(QStringLiteral("ΔT")); }, QByteArray::fromHex("FF03945400")},
        {"booleans", [](TByteIO& io) { io.WriteBoolean(true); io.WriteBoolean(false); }, QByteArray::fromHex("0100")},
        {"binary", [&](TByteIO& io) { io.WriteStream(&twoBytes); }, QByteArray("0AFF", 5)},
        {"no binary", [](TByteIO& io) { io.WriteStream(nullptr); }, QByteArray(1, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.Write).toHex(), c.Expected.toHex()) << c.Name;
}

TEST(ByteIO, ValuesReadBack)
{
    // Character 0, Δ and the boundary codes FF and FE cover both character forms in one text.
    const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("ΔT\u00FF\u00FE");
    const QByteArray content = QByteArray::fromHex("00FF7F80");
    QByteArray bytes = Written([&](TByteIO& io) {
        io.WriteString(text);
        io.WriteInt(INT32_MIN);
        io.WriteDouble(-0.1);
        io.WriteStream(&content);
        io.WriteBoolean(true);
    });
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TByteIO io(buffer, true);
    // A character 0 inside a text survives: it is written in its three-byte form.
    EXPECT_EQ(io.ReadString(), text);
    EXPECT_EQ(io.ReadInt(), INT32_MIN);
    EXPECT_EQ(io.ReadDouble(), -0.1);
    EXPECT_EQ(io.ReadStream(), content);
    EXPECT_TRUE(io.ReadBoolean());
    // All bytes are consumed exactly, without reading past the end and without damage.
    EXPECT_TRUE(io.IsEof());
    EXPECT_FALSE(io.PastEnd());
    EXPECT_FALSE(io.Damaged());
}

TEST(ByteIO, ReadingPastTheEndGivesZerosAndIsReported)
{
    QByteArray bytes("\x01", 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TByteIO io(buffer, true);
    // A read that finds only one byte fills the missing ones with zeros, gives 1, and marks the
    // stream as read past its end.
    EXPECT_EQ(io.ReadInt(), 1);
    EXPECT_TRUE(io.PastEnd());
    EXPECT_EQ(io.ReadInt(), 0);
    EXPECT_EQ(io.ReadDouble(), 0.0);
    EXPECT_FALSE(io.ReadBoolean());
    EXPECT_EQ(io.ReadString(), QString());
}

TEST(ByteIO, MalformedHexIsDamage)
{
    // A character that is not a hex digit, or an odd number of digits, makes the stream damaged.
    for (const char* text : {"0G", "A", "0A1"}) {
        QByteArray bytes(text);
        // Appends the ending zero so that the hex text is complete and only its digits are at
        // fault.
        bytes.append('\0');
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TByteIO io(buffer, true);
        io.ReadStream();
        EXPECT_TRUE(io.Damaged()) << text;
    }
}

TEST(BasicIO, WritesInChunksOf65537Bytes)
{
    CountingBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TBasicIO io(buffer, false);
        for (int i = 0; i < 70000; ++i)
            io.WriteByte(std::uint8_t(i));
        // While io is alive, only full buffers are passed on: one write of 65537 bytes.
        ASSERT_EQ(buffer.Writes.size(), 1u);
        EXPECT_EQ(buffer.Writes[0], 65537);
    }
    // Destroying io writes the rest, 70000 - 65537 = 4463 bytes.
    ASSERT_EQ(buffer.Writes.size(), 2u);
    EXPECT_EQ(buffer.Writes[1], 4463);
    EXPECT_EQ(buffer.data().size(), 70000);
}

TEST(BasicIO, ReadsAcrossBufferRefills)
{
    // Three full buffers and five bytes more, so reading crosses three refills and ends in a
    // partial one. The period of 251 does not divide the buffer size, so a refill at the wrong
    // place shows up as a wrong byte.
    QByteArray bytes(3 * TBasicIO::BufSize + 5, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TBasicIO io(buffer, true);
    // Remaining counts the whole device before the first read.
    EXPECT_EQ(io.Remaining(), bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(io.ReadByte(), std::uint8_t(i % 251)) << i;
    EXPECT_EQ(io.Remaining(), 0);
    EXPECT_TRUE(io.IsEof());
}

} // namespace
