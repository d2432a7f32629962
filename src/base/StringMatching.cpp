#include "StringMatching.h"

#include <vector>

namespace brisavent {

namespace {

struct Token {
    enum Kind : unsigned char { Char, StarChar, FinalStar } kind;
    QChar c;
};

std::vector<Token> Tokenize(const QString& pattern)
{
    std::vector<Token> tokens;
    tokens.reserve(size_t(pattern.size()));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('*'))
            tokens.push_back({Token::Char, c});
        else if (i + 1 < pattern.size())
            tokens.push_back({Token::StarChar, pattern.at(++i)});
        else
            tokens.push_back({Token::FinalStar, QChar()});
    }
    return tokens;
}

// Matching with the search remembered per (token, text position): every state is decided at most
// once, so no pattern costs more than tokens x text length steps.
class Matcher {
public:
    Matcher(const std::vector<Token>& tokens, const QString& text)
        : v_Tokens(tokens), v_Text(text), v_Width(size_t(text.size()) + 1),
          v_Memo((tokens.size() + 1) * v_Width, Unknown)
    {
    }

    bool Match(size_t t, qsizetype pos)
    {
        // Runs of ordinary characters are followed without recursion.
        while (t < v_Tokens.size() && v_Tokens[t].kind == Token::Char) {
            if (pos >= v_Text.size() || v_Text.at(pos) != v_Tokens[t].c)
                return false;
            ++t;
            ++pos;
        }
        if (t == v_Tokens.size())
            return pos == v_Text.size();
        if (v_Tokens[t].kind == Token::FinalStar)
            return true;
        unsigned char& memo = v_Memo[t * v_Width + size_t(pos)];
        if (memo != Unknown)
            return memo == Yes;
        bool result = false;
        const QChar c = v_Tokens[t].c;
        for (qsizetype p = pos; p < v_Text.size() && !result; ++p)
            if (v_Text.at(p) == c)
                result = Match(t + 1, p + 1);
        memo = result ? Yes : No;
        return result;
    }

private:
    enum : unsigned char { Unknown, Yes, No };
    const std::vector<Token>& v_Tokens;
    const QString& v_Text;
    size_t v_Width;
    std::vector<unsigned char> v_Memo;
};

} // namespace

QString UpperAtoZ(QString Text)
{
    for (QChar& c : Text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return Text;
}

bool TStringMatching::WildCardMatch(const QString& Pattern, const QString& CompareString)
{
    const std::vector<Token> tokens = Tokenize(Pattern);
    Matcher m(tokens, CompareString);
    return m.Match(0, 0);
}

bool TStringMatching::WildCardMatchText(const QString& Pattern, const QString& CompareString)
{
    return WildCardMatch(UpperAtoZ(Pattern), UpperAtoZ(CompareString));
}

} // namespace brisavent
