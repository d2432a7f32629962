#pragma once
// Star-pattern matching of names, for searching clients, projects and product ranges.

#include <QString>

namespace brisavent {

// Text with a..z upper-cased and every other character as it is (the comparisons of names and
// of the server's filters ignore the case of plain letters only).
QString UpperAtoZ(QString Text);

class TStringMatching {
public:
    TStringMatching() = delete;
    // Case-sensitive. Tokens: an ordinary character; a star followed by a character c, which
    // matches up to and including any later occurrence of c; a star at the very end, which
    // matches the rest. Two stars in a row look for a star character.
    static bool WildCardMatch(const QString& Pattern, const QString& CompareString);
    // Both texts with a..z upper-cased (other letters untouched), then WildCardMatch.
    static bool WildCardMatchText(const QString& Pattern, const QString& CompareString);
};

} // namespace brisavent
