#include "CellValues.h"

#include <charconv>
#include <limits>
#include <cmath>

namespace brisavent::backend {

namespace {

bool IsNumericKind(TFieldKind Kind)
{
    return Kind != TFieldKind::Text && Kind != TFieldKind::Binary;
}

bool IsIntegerKind(TFieldKind Kind)
{
    return Kind == TFieldKind::Integer || Kind == TFieldKind::Boolean;
}

} // namespace

bool TextToCell(TFieldKind Kind, const QString& Text, TCellValue& Value, QString& Error)
{
    const QString text = Text.trimmed();
    switch (Kind) {
    case TFieldKind::Text:
        if (Text.contains(QChar(0))) {
            Error = QStringLiteral("a text with a NUL character");
            return false;
        }
        Value = Text;
        return true;
    case TFieldKind::Binary: {
        if (text.isEmpty()) {
            Value = std::monostate{};
            return true;
        }
        QByteArray compact = text.toLatin1();
        compact.removeIf([](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; });
        // Whole groups of four only: a lone "a" would otherwise decode to nothing.
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || compact.size() % 4 != 0) {
            Error = QStringLiteral("not Base64");
            return false;
        }
        Value = *decoded;
        return true;
    }
    default:
        break;
    }
    if (text.isEmpty()) {
        Value = IsIntegerKind(Kind) ? TCellValue(std::int64_t(0)) : TCellValue(0.0);
        return true;
    }
    const QByteArray latin = text.toLatin1();
    // std::from_chars takes a "-" but no "+": a "+" is skipped, and then the number itself must
    // start, so that "+-5" is no -5.
    const bool plus = latin.startsWith('+');
    const char* first = latin.constData() + (plus ? 1 : 0);
    const char* last = latin.constData() + latin.size();
    const bool signOk = !plus || (first != last && *first != '-');
    if (IsIntegerKind(Kind)) {
        std::int64_t n = 0;
        const auto res = std::from_chars(first, last, n);
        if (!signOk || res.ec != std::errc() || res.ptr != last) {
            Error = QStringLiteral("not an integer");
            return false;
        }
        // The application keeps integers in 32 bits: a larger one would be read back as
        // another number, or not at all.
        if (Kind == TFieldKind::Integer && (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())) {
            Error = QStringLiteral("outside the range -2147483648 to 2147483647");
            return false;
        }
        Value = Kind == TFieldKind::Boolean ? std::int64_t(n > 0 ? 1 : 0) : n;
        return true;
    }
    double d = 0;
    const auto res = std::from_chars(first, last, d);
    if (!signOk || res.ec != std::errc() || res.ptr != last || !std::isfinite(d)) {
        Error = QStringLiteral("not a number");
        return false;
    }
    Value = d;
    return true;
}

QString CellToText(TFieldKind Kind, const TCellValue& Value)
{
    if (const auto* n = std::get_if<std::int64_t>(&Value)) {
        if (IsNumericKind(Kind) && !IsIntegerKind(Kind))
            return CellToText(Kind, TCellValue(double(*n)));
        return QString::number(*n);
    }
    if (const auto* d = std::get_if<double>(&Value)) {
        if (IsIntegerKind(Kind))
            return QString::number(std::int64_t(std::nearbyint(*d)));
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, *d);
        return QString::fromLatin1(buf, res.ptr - buf);
    }
    if (const auto* s = std::get_if<QString>(&Value))
        return *s;
    if (const auto* b = std::get_if<QByteArray>(&Value))
        return QString::fromLatin1(b->toBase64());
    return {};
}

} // namespace brisavent::backend
