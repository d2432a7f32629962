#include "RequestLog.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace brisavent::backend {

namespace {

// The length of the UTF-8 sequence at Text[At] and its code point; 0 when the bytes there are not
// a well-formed sequence (overlong forms and surrogates included).
size_t Utf8Sequence(std::string_view Text, size_t At, char32_t& CodePoint)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(Text[i]); };
    const unsigned char lead = byte(At);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || At + length > Text.size() || byte(At + 1) < low || byte(At + 1) > high)
        return 0;
    CodePoint = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(At + i) & 0xC0) != 0x80)
            return 0;
        CodePoint = (CodePoint << 6) | (byte(At + i) & 0x3F);
    }
    return length;
}

// C1 controls, the line and paragraph separators and the direction overrides and isolates:
// characters that change how a line reads or where it ends.
bool IsHidingCharacter(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that read as a blank: inside a field they would read as the gap to the next one.
bool IsSpaceCharacter(char32_t c)
{
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

} // namespace

std::string TRequestLog::Escaped(std::string_view Text, size_t MaxBytes)
{
    return Escape(Text, MaxBytes, false);
}

std::string TRequestLog::EscapedField(std::string_view Text, size_t MaxBytes)
{
    // A field of its own that reads "-" would pass for one the request did not get to.
    if (Text == "-")
        return "\\x2D";
    return Escape(Text, MaxBytes, true);
}

std::string TRequestLog::Escape(std::string_view Text, size_t MaxBytes, bool Field)
{
    std::string out;
    char piece[16];
    size_t i = 0;
    while (i < Text.size()) {
        const auto c = static_cast<unsigned char>(Text[i]);
        size_t used = 1;
        if (c < 0x20 || c == 0x7F || (Field && c == ' ')) {
            std::snprintf(piece, sizeof piece, "\\x%02X", c);
        } else if (c == '\\') {
            std::snprintf(piece, sizeof piece, "\\\\");
        } else if (c < 0x80) {
            piece[0] = char(c);
            piece[1] = '\0';
        } else {
            char32_t cp = 0;
            used = Utf8Sequence(Text, i, cp);
            if (used == 0) {
                used = 1;
                std::snprintf(piece, sizeof piece, "\\x%02X", c);
            } else if (IsHidingCharacter(cp) || (Field && IsSpaceCharacter(cp))) {
                std::snprintf(piece, sizeof piece, "\\u%04X", unsigned(cp));
            } else {
                std::snprintf(piece, sizeof piece, "%.*s", int(used), Text.data() + i);
            }
        }
        const size_t length = std::char_traits<char>::length(piece);
        if (out.size() + length > MaxBytes) {
            out += "...(+" + std::to_string(Text.size() - i) + " bytes)";
            break;
        }
        out.append(piece, length);
        i += used;
    }
    return out;
}

TRequestLog::TRequestLog(QString Path, std::int64_t MaxBytes) : v_Path(std::move(Path)), v_MaxBytes(MaxBytes) {}

TRequestLog::~TRequestLog()
{
    if (v_Fd >= 0)
        ::close(v_Fd);
}

int TRequestLog::OpenFile()
{
    const QByteArray path = QFile::encodeName(v_Path);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // A log made by an older version may be readable by others.
    ::fchmod(fd, 0600);
    struct stat st {};
    v_Size = ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : 0;
    return fd;
}

bool TRequestLog::Open()
{
    std::lock_guard lock(v_Mutex);
    if (v_Fd < 0)
        v_Fd = OpenFile();
    ::chmod(QFile::encodeName(v_Path + QStringLiteral(".1")).constData(), 0600);
    return v_Fd >= 0;
}

void TRequestLog::Write(const std::string& Line)
{
    const std::string bytes = Line + '\n';
    std::lock_guard lock(v_Mutex);
    if (v_Fd < 0)
        return;
    const ssize_t n = ::write(v_Fd, bytes.data(), bytes.size());
    if (n > 0)
        v_Size += n;
    if (v_Size < v_MaxBytes)
        return;
    ::close(v_Fd);
    const QByteArray path = QFile::encodeName(v_Path);
    std::rename(path.constData(), QFile::encodeName(v_Path + QStringLiteral(".1")).constData());
    v_Fd = OpenFile();
}

} // namespace brisavent::backend
