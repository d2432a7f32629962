#include "FilterParser.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace brisavent::backend {

namespace {

// The number a literal's text stands for: an integer when it has no ".", "e" or "E", else a
// finite double; nothing when the text is no plain number or out of range. One leading "+" is
// taken.
std::optional<TSqlValue> NumberOf(QByteArray Text)
{
    if (Text.startsWith('+'))
        Text.remove(0, 1);
    const char* first = Text.constData();
    const char* last = first + Text.size();
    // std::from_chars also reads "inf", "nan" and a second sign, which no literal is.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '-' || *first == '.'))
        return std::nullopt;
    if (!Text.contains('.') && !Text.contains('e') && !Text.contains('E')) {
        std::int64_t value = 0;
        const auto res = std::from_chars(first, last, value);
        if (res.ec != std::errc() || res.ptr != last)
            return std::nullopt;
        return value;
    }
    double value = 0;
    const auto res = std::from_chars(first, last, value);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

enum class TTok { End, LParen, RParen, Op, Ident, Number, String };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;    // identifier, operator, the unquoted string or a number as written
    TSqlValue Value; // numbers
};

class TFilterParser {
public:
    TFilterParser(const QString& Text, const TServerTable& Table) : v_Text(Text), v_Table(Table) {}

    TFilterResult Run()
    {
        if (v_Text.size() > kMaxFilterLength)
            return Refuse(QStringLiteral("filter too long"));
        if (!Next())
            return Refuse(v_Error);
        if (v_Tok.Kind == TTok::End)
            return Refuse(QStringLiteral("empty filter"));
        if (!ParseFilter(0))
            return Refuse(v_Error);
        if (v_Tok.Kind != TTok::End)
            return Refuse(QStringLiteral("unexpected text after the filter"));
        TFilterResult r;
        r.Ok = true;
        r.Filter = std::move(v_Out);
        return r;
    }

private:
    TFilterResult Refuse(const QString& Why)
    {
        TFilterResult r;
        r.Error = QStringLiteral("Invalid filter: ") + Why + QStringLiteral(".");
        return r;
    }

    bool Fail(const QString& Why)
    {
        if (v_Error.isEmpty())
            v_Error = Why;
        return false;
    }

    static bool IsIdentStart(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
    static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    bool Next()
    {
        const qsizetype n = v_Text.size();
        while (v_Pos < n && (v_Text[v_Pos] == u' ' || v_Text[v_Pos] == u'\t'))
            ++v_Pos;
        v_Tok = TToken{};
        if (v_Pos >= n)
            return true;
        const QChar c = v_Text[v_Pos];
        if (c == u'(' || c == u')') {
            v_Tok.Kind = c == u'(' ? TTok::LParen : TTok::RParen;
            ++v_Pos;
            return true;
        }
        if (c == u'=' || c == u'<' || c == u'>') {
            v_Tok.Kind = TTok::Op;
            v_Tok.Text = c;
            ++v_Pos;
            if (v_Pos < n && ((c == u'<' && (v_Text[v_Pos] == u'>' || v_Text[v_Pos] == u'=')) ||
                              (c == u'>' && v_Text[v_Pos] == u'='))) {
                v_Tok.Text += v_Text[v_Pos];
                ++v_Pos;
            }
            return true;
        }
        if (c == u'\'')
            return ReadString();
        if (IsDigit(c) || ((c == u'-' || c == u'+' || c == u'.') && v_Pos + 1 < n && (IsDigit(v_Text[v_Pos + 1]) || v_Text[v_Pos + 1] == u'.')))
            return ReadNumber();
        if (IsIdentStart(c)) {
            const qsizetype start = v_Pos;
            while (v_Pos < n && (IsIdentStart(v_Text[v_Pos]) || IsDigit(v_Text[v_Pos])))
                ++v_Pos;
            v_Tok.Kind = TTok::Ident;
            v_Tok.Text = v_Text.mid(start, v_Pos - start);
            return true;
        }
        return Fail(QStringLiteral("unexpected character at position %1").arg(v_Pos + 1));
    }

    bool ReadString()
    {
        QString value;
        ++v_Pos;
        const qsizetype n = v_Text.size();
        for (;;) {
            if (v_Pos >= n)
                return Fail(QStringLiteral("unterminated text"));
            const QChar c = v_Text[v_Pos++];
            if (c == QChar(0))
                return Fail(QStringLiteral("a NUL character in a text"));
            if (c == u'\'') {
                if (v_Pos < n && v_Text[v_Pos] == u'\'') {
                    value += u'\'';
                    ++v_Pos;
                    continue;
                }
                break;
            }
            value += c;
        }
        v_Tok.Kind = TTok::String;
        v_Tok.Text = value;
        return true;
    }

    bool ReadNumber()
    {
        const qsizetype n = v_Text.size();
        const qsizetype start = v_Pos;
        bool isInteger = true;
        if (v_Text[v_Pos] == u'-' || v_Text[v_Pos] == u'+')
            ++v_Pos;
        while (v_Pos < n) {
            const QChar c = v_Text[v_Pos];
            if (IsDigit(c)) {
                ++v_Pos;
            } else if (c == u'.' || c == u'e' || c == u'E') {
                isInteger = false;
                ++v_Pos;
                if ((c == u'e' || c == u'E') && v_Pos < n && (v_Text[v_Pos] == u'-' || v_Text[v_Pos] == u'+'))
                    ++v_Pos;
            } else {
                break;
            }
        }
        v_Tok.Kind = TTok::Number;
        v_Tok.Text = v_Text.mid(start, v_Pos - start);
        const std::optional<TSqlValue> value = NumberOf(v_Tok.Text.toLatin1());
        if (!value)
            return Fail(isInteger ? QStringLiteral("number out of range") : QStringLiteral("malformed number"));
        v_Tok.Value = *value;
        if (v_Pos < n && IsIdentStart(v_Text[v_Pos]))
            return Fail(QStringLiteral("malformed number"));
        return true;
    }

    bool IsKeyword(const char* Word) const
    {
        return v_Tok.Kind == TTok::Ident && v_Tok.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }

    bool Expect(TTok Kind, const char* What)
    {
        if (v_Tok.Kind != Kind)
            return Fail(QStringLiteral("%1 expected").arg(QLatin1String(What)));
        return Next();
    }

    bool ParseFilter(int Depth)
    {
        if (Depth > kMaxFilterDepth)
            return Fail(QStringLiteral("nested too deeply"));
        if (!ParseTerm(Depth))
            return false;
        while (IsKeyword("AND")) {
            v_Out.Parts.emplace_back('&');
            if (!Next() || !ParseTerm(Depth))
                return false;
        }
        return true;
    }

    bool ParseTerm(int Depth)
    {
        if (v_Tok.Kind == TTok::LParen) {
            v_Out.Parts.emplace_back('(');
            if (!Next() || !ParseFilter(Depth + 1) || !Expect(TTok::RParen, "\")\""))
                return false;
            v_Out.Parts.emplace_back(')');
            return true;
        }
        return ParseComparison();
    }

    // The field a field name token names, or nullptr after recording why.
    const TServerField* Field()
    {
        if (v_Tok.Kind != TTok::Ident || IsKeyword("AND") || IsKeyword("LIKE") || IsKeyword("Upper")) {
            Fail(QStringLiteral("field name expected"));
            return nullptr;
        }
        const TServerField* field = v_Table.FindField(v_Tok.Text);
        if (!field)
            Fail(QStringLiteral("unknown field \"%1\"").arg(v_Tok.Text.left(64)));
        return field;
    }

    bool ParseComparison()
    {
        if (++v_Conditions > kMaxFilterConditions)
            return Fail(QStringLiteral("too many conditions"));
        TFilterCondition condition;
        const TServerField* field = nullptr;
        if (IsKeyword("Upper")) {
            condition.Upper = true;
            if (!Next() || !Expect(TTok::LParen, "\"(\""))
                return false;
            field = Field();
            if (!field || !Next() || !Expect(TTok::RParen, "\")\""))
                return false;
        } else {
            field = Field();
            if (!field || !Next())
                return false;
        }
        condition.Field = int(field - v_Table.Fields.data());
        static const std::pair<const char*, TFilterOp> ops[] = {
            {"=", TFilterOp::Equal}, {"<>", TFilterOp::NotEqual}, {"<", TFilterOp::Less},
            {"<=", TFilterOp::LessOrEqual}, {">", TFilterOp::Greater}, {">=", TFilterOp::GreaterOrEqual}};
        if (IsKeyword("LIKE")) {
            condition.Op = TFilterOp::Like;
        } else if (v_Tok.Kind == TTok::Op) {
            for (const auto& [text, op] : ops)
                if (v_Tok.Text == QLatin1String(text))
                    condition.Op = op;
        } else {
            return Fail(QStringLiteral("comparison operator expected"));
        }
        if (!Next())
            return false;
        if (v_Tok.Kind != TTok::Number && v_Tok.Kind != TTok::String)
            return Fail(QStringLiteral("number or quoted text expected"));
        if (!TypedValue(*field, condition))
            return false;
        v_Out.Parts.emplace_back(std::move(condition));
        return Next();
    }

    // The literal of the current token in the kind its comparison compares.
    bool TypedValue(const TServerField& Field, TFilterCondition& Condition)
    {
        const QString name = Field.Name;
        if (Field.Kind == TFieldKind::Binary)
            return Fail(QStringLiteral("the binary field %1 cannot be compared").arg(name));
        const bool text = Field.Kind == TFieldKind::Text;
        if ((Condition.Upper || Condition.Op == TFilterOp::Like) && !text)
            return Fail(QStringLiteral("Upper and LIKE take text fields only, not %1").arg(name));
        if (text) {
            Condition.Value = v_Tok.Text;
            return true;
        }
        if (v_Tok.Kind == TTok::Number) {
            Condition.Value = v_Tok.Value;
            return true;
        }
        const std::optional<TSqlValue> number = NumberOf(v_Tok.Text.toLatin1());
        if (!number)
            return Fail(QStringLiteral("%1 is compared with a number, not \"%2\"").arg(name, v_Tok.Text.left(64)));
        Condition.Value = *number;
        return true;
    }

    const QString& v_Text;
    const TServerTable& v_Table;
    qsizetype v_Pos = 0;
    TToken v_Tok;
    QString v_Error;
    TFilter v_Out;
    int v_Conditions = 0;
};

} // namespace

TFilterResult ParseFilter(const QString& Text, const TServerTable& Table)
{
    return TFilterParser(Text, Table).Run();
}

} // namespace brisavent::backend
