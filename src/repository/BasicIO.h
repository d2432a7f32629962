#pragma once
// Buffered reading and writing of the binary file store's values over a byte device.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>

namespace brisavent {

class TBasicIO {
public:
    static constexpr int BufSize = 65537;

    // For reading the device is positioned at 0 and the first buffer is filled at once.
    TBasicIO(QIODevice& TheStream, bool Reading);
    // A writer writes out what remains in its buffer; the device is neither closed nor freed.
    virtual ~TBasicIO();
    TBasicIO(const TBasicIO&) = delete;
    TBasicIO& operator=(const TBasicIO&) = delete;

    // The next byte; 0 when the data is exhausted (and PastEnd() turns true).
    std::uint8_t ReadByte();
    bool IsEof();
    void WriteByte(std::uint8_t TheByte);
    void SetEof();

    // Binary content as upper-case hexadecimal text closed by a byte 0. A reader that meets a
    // character that is not a hexadecimal digit, or an odd number of digits, marks the data
    // damaged (Damaged()).
    QByteArray ReadStream();
    void WriteStream(const QByteArray* TheStream);

    // A read went past the end of the data.
    bool PastEnd() const { return v_PastEnd; }
    // The data read so far was not what the encoding allows.
    bool Damaged() const { return v_Damaged; }
    // Bytes not yet read (buffered and still in the device). The device must be a random-access
    // one (a file or a buffer), as every store file is.
    qint64 Remaining() const;
    // Whether the device accepted every write so far.
    bool WriteFailed() const { return v_WriteFailed; }

protected:
    void MarkDamaged() { v_Damaged = true; }

private:
    bool Refill();
    void Flush();

    QIODevice& v_Stream;
    bool v_Reading;
    int v_Bufp = 0;
    int v_ByteRead = 0;
    bool v_AtEnd = false;
    bool v_PastEnd = false;
    bool v_Damaged = false;
    bool v_WriteFailed = false;
    QByteArray v_Buffer;
};

class TByteIO : public TBasicIO {
public:
    using TBasicIO::TBasicIO;
    bool ReadBoolean();
    std::int32_t ReadInt();
    double ReadDouble();
    QString ReadString();
    void WriteBoolean(bool TheBool);
    void WriteInt(std::int32_t TheInt);
    void WriteDouble(double TheDouble);
    void WriteString(const QString& TheStr);
};

} // namespace brisavent
