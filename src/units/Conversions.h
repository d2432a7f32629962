#pragma once
// Numbers as text: reading what users type, what the server sends and what the settings hold,
// and writing numbers with the user's decimal separator. Never through the C locale.

#include <QChar>
#include <QString>

namespace brisavent {

class TConversions {
public:
    TConversions() = delete;

    // The text normalised for reading: outer blanks and control characters removed, a leading
    // "+" dropped, U+2212 read as "-", "," and "." made the process-wide decimal separator.
    // Anything that is not a plain decimal number (one sign, digits, one decimal separator, an
    // optional exponent) gives an empty text: a typed value never silently changes magnitude.
    static QString CheckNumber(const QString& TheString);
    // The number, or 0 when the text cannot be read (including overflow).
    static double String2Number(const QString& TheString);
    // Like String2Number, but says whether the text was readable.
    static bool TryString2Number(const QString& TheString, double& TheValue);
    // Fixed-point with exactly TheDigits decimals (0..15), 15 significant digits, exact halves
    // rounded to even; scientific notation beyond 15 digits before the point.
    static QString Number2String(double TheValue, int TheDigits);
    // The shortest text that shows the value to 15 significant digits.
    static QString Number2String(double TheValue);

    // The process-wide decimal separator, read once from the user's locale ("," or ".").
    static QChar DecimalSeparator();
    // Replaces the separator (tests, and a locale change applied deliberately).
    static void SetDecimalSeparator(QChar Separator);
};

} // namespace brisavent
