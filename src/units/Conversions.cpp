/*
 * Converts between numbers and text without going through the C locale. Reading runs Normalise,
 * which turns typed text into ASCII with '.' as separator, and then std::from_chars; CheckNumber
 * instead puts the process-wide separator back into the normalised text. Writing takes 15
 * significant digits from std::to_chars in scientific form and rebuilds fixed-point or E-notation
 * text digit by digit. The separator is a function-local static, taken from the system locale on
 * first use and overwritten by SetDecimalSeparator.
 */
#include "Conversions.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace brisavent {

namespace {

// A reference is returned so SetDecimalSeparator can overwrite the value; any locale separator
// other than ',' becomes '.'.
QChar& Separator()
{
    static QChar separator = [] {
        const QString point = QLocale::system().decimalPoint();
        return point == u"," ? QLatin1Char(',') : QLatin1Char('.');
    }();
    return separator;
}

// The number as plain ASCII with "." as separator, or nothing when the text is not a number.
std::optional<std::string> Normalise(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit at or below 32 counts as blank, so spaces, tabs and newlines at either end
    // are trimmed.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;

    std::string out;
    out.reserve(size_t(end - begin));
    qsizetype i = begin;
    if (i < end) {
        const char16_t c = text.at(i).unicode();
        if (c == u'-' || c == u'\u2212') {
            out += '-';
            ++i;
        } else if (c == u'+') {
            ++i;
        }
    }
    int mantissaDigits = 0;
    bool separatorSeen = false;
    for (; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            out += char(c);
            ++mantissaDigits;
        } else if ((c == u',' || c == u'.') && !separatorSeen) {
            out += '.';
            separatorSeen = true;
        } else {
            break;
        }
    }
    // At least one mantissa digit is required: ".5" passes, while ".", "-" and an empty text fail.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        out += 'e';
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+') || text.at(i).unicode() == 0x2212)) {
            out += text.at(i) == QLatin1Char('+') ? '+' : '-';
            ++i;
        }
        int exponentDigits = 0;
        for (; i < end && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
            out += char(text.at(i).unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Any unread character, such as the unit in "12 m", rejects the whole text.
    if (i != end)
        return std::nullopt;
    return out;
}

// Decimal digits of |value| to 15 significant digits: value = 0.digits x 10^(exponent + 1).
struct Digits {
    std::string digits; // 15 digits, no point
    int exponent = 0;   // of the first digit
};

// Precision 14 in scientific form gives one digit, the point and 14 more: 1234.5 becomes
// "1.23450000000000e+03", so digits "123450000000000" and exponent 3. A '+' after the 'e' is
// skipped because std::from_chars does not accept it.
Digits SignificantDigits(double value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    Digits d;
    const size_t e = s.find('e');
    for (size_t k = 0; k < e; ++k)
        if (s[k] != '.')
            d.digits += s[k];
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), d.exponent);
    return d;
}

// Trailing zeros are trimmed down to at least one digit and the exponent is padded to three
// digits: digits "123450000000000" with exponent 15 give "1.2345E+015" with a '.' separator.
QString Scientific(bool negative, std::string digits, int exponent, QChar separator)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    QString out;
    if (negative)
        out += QLatin1Char('-');
    out += QLatin1Char(digits[0]);
    if (digits.size() > 1) {
        out += separator;
        out += QString::fromLatin1(digits.data() + 1, qsizetype(digits.size() - 1));
    }
    out += QLatin1Char('E');
    out += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
    out += QString::number(std::abs(exponent)).rightJustified(3, QLatin1Char('0'));
    return out;
}

QString NonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QChar TConversions::DecimalSeparator()
{
    return Separator();
}

void TConversions::SetDecimalSeparator(QChar TheSeparator)
{
    Separator() = TheSeparator == QLatin1Char(',') ? QLatin1Char(',') : QLatin1Char('.');
}

QString TConversions::CheckNumber(const QString& TheString)
{
    const std::optional<std::string> n = Normalise(TheString);
    if (!n)
        return {};
    QString out = QString::fromLatin1(n->data(), qsizetype(n->size()));
    out.replace(QLatin1Char('.'), Separator());
    return out;
}

bool TConversions::TryString2Number(const QString& TheString, double& TheValue)
{
    const std::optional<std::string> n = Normalise(TheString);
    if (!n)
        return false;
    const char* first = n->data();
    const char* last = n->data() + n->size();
    double value = 0;
    const auto res = std::from_chars(first, last, value);
    // Overflow such as "1e400" comes back from from_chars as an error, so false is returned and
    // TheValue stays unchanged.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value))
        return false;
    TheValue = value == 0 ? 0.0 : value; // no negative zero
    return true;
}

double TConversions::String2Number(const QString& TheString)
{
    double value = 0;
    return TryString2Number(TheString, value) ? value : 0.0;
}

QString TConversions::Number2String(double TheValue, int TheDigits)
{
    if (!std::isfinite(TheValue))
        return NonFinite(TheValue);
    TheDigits = std::clamp(TheDigits, 0, 15);
    const QChar separator = Separator();
    const bool negative = std::signbit(TheValue);
    if (TheValue == 0) {
        QString zero = QStringLiteral("0");
        if (TheDigits > 0)
            zero += separator + QString(TheDigits, QLatin1Char('0'));
        return zero;
    }
    Digits d = SignificantDigits(TheValue);
    // An exponent of 15 or more means at least 16 digits before the point, beyond the 15
    // available, so E-notation is used.
    if (d.exponent >= 15)
        return Scientific(negative, d.digits, d.exponent, separator);

    // Keep the digits down to 10^-TheDigits, rounding the rest away (exact halves to even).
    const int keep = d.exponent + 1 + TheDigits;
    // For 1234.5678 with 2 decimals the exponent is 3 and keep is 6: kept is "123456", rest starts
    // with '7', it rounds to "123457" and prints "1234.57".
    std::string kept;
    int exponent = d.exponent;
    if (keep >= int(d.digits.size())) {
        kept = d.digits + std::string(size_t(keep) - d.digits.size(), '0');
    } else {
        if (keep > 0)
            kept = d.digits.substr(0, size_t(keep));
        // With keep at 0 or below nothing is kept and rest gets leading zeros; 0.7 with 0 decimals
        // has keep 0, rounds up from an empty kept and prints "1".
        const std::string rest = keep >= 0 ? d.digits.substr(size_t(keep)) : std::string(size_t(-keep), '0') + d.digits;
        bool up = false;
        if (rest[0] > '5') {
            up = true;
        } else if (rest[0] == '5') {
            // Halves are judged on the 15-digit decimal: 0.125 with 2 decimals keeps "12" with
            // rest "5000…" and an even last digit, so it prints "0.12".
            const bool moreThanHalf = rest.find_first_not_of('0', 1) != std::string::npos;
            const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
            up = moreThanHalf || lastOdd;
        }
        if (keep < 0)
            up = false; // less than half a unit of the last decimal
        if (up) {
            // The carry runs through trailing nines and, past the first digit, prepends '1' and
            // raises the exponent: 9.996 with 2 decimals gives kept "1000", exponent 1, printed
            // "10.00".
            int k = int(kept.size()) - 1;
            while (k >= 0 && kept[size_t(k)] == '9')
                kept[size_t(k--)] = '0';
            if (k >= 0) {
                ++kept[size_t(k)];
            } else {
                kept.insert(kept.begin(), '1');
                ++exponent;
            }
        }
        // Only reached when nothing was kept and nothing rounded up, as with 0.0004 and 2
        // decimals, which prints "0.00".
        if (kept.empty()) {
            kept.assign(1, '0'); // (assigning a literal trips a false -Wrestrict in GCC 12 at -O3)
            exponent = -TheDigits;
        }
    }
    // kept holds the digits from 10^exponent down to 10^-TheDigits.
    const int intDigits = exponent + 1;
    std::string intPart;
    std::string fracPart;
    if (intDigits > 0) {
        intPart = kept.substr(0, size_t(intDigits));
        fracPart = kept.substr(size_t(intDigits));
    } else {
        intPart = "0";
        fracPart = std::string(size_t(-intDigits), '0') + kept;
    }
    fracPart.resize(size_t(TheDigits), '0');
    // A negative value that rounds to zero, such as -0.001 with 2 decimals, prints "0.00" without
    // a sign.
    const bool allZero = intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
    QString out;
    if (negative && !allZero)
        out += QLatin1Char('-');
    out += QString::fromLatin1(intPart.data(), qsizetype(intPart.size()));
    if (TheDigits > 0) {
        out += separator;
        out += QString::fromLatin1(fracPart.data(), qsizetype(fracPart.size()));
    }
    return out;
}

QString TConversions::Number2String(double TheValue)
{
    if (!std::isfinite(TheValue))
        return NonFinite(TheValue);
    if (TheValue == 0)
        return QStringLiteral("0");
    const QChar separator = Separator();
    const bool negative = std::signbit(TheValue);
    Digits d = SignificantDigits(TheValue);
    // Magnitudes below 0.00001 or with 16 or more integer digits use E-notation; 0.00001 itself
    // stays fixed-point.
    if (d.exponent >= 15 || std::fabs(TheValue) < 0.00001)
        return Scientific(negative, d.digits, d.exponent, separator);
    std::string digits = d.digits;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    const int intDigits = d.exponent + 1;
    std::string intPart;
    std::string fracPart;
    if (intDigits > 0) {
        // Trimmed zeros before the point are restored: 1200 has digits "12" and exponent 3 and is
        // padded to "1200", while 0.05 gets "0" before the point and "05" after it.
        if (int(digits.size()) < intDigits)
            digits.resize(size_t(intDigits), '0');
        intPart = digits.substr(0, size_t(intDigits));
        fracPart = digits.substr(size_t(intDigits));
    } else {
        intPart = "0";
        fracPart = std::string(size_t(-intDigits), '0') + digits;
    }
    QString out;
    if (negative)
        out += QLatin1Char('-');
    out += QString::fromLatin1(intPart.data(), qsizetype(intPart.size()));
    if (!fracPart.empty()) {
        out += separator;
        out += QString::fromLatin1(fracPart.data(), qsizetype(fracPart.size()));
    }
    return out;
}

} // namespace brisavent
