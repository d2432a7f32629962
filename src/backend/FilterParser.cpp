#include "FilterParser.h"

#include <charconv>

namespace brisavent::backend {

namespace {

enum class TTok { End, LParen, RParen, Op, Ident, Number, String };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;    // identifier, operator or the unquoted string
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
        QByteArray text = v_Text.mid(start, v_Pos - start).toLatin1();
        if (text.startsWith('+'))
            text.remove(0, 1);
        const char* first = text.constData();
        const char* last = first + text.size();
        v_Tok.Kind = TTok::Number;
        if (isInteger) {
            std::int64_t value = 0;
            const auto res = std::from_chars(first, last, value);
            if (res.ec != std::errc() || res.ptr != last)
                return Fail(QStringLiteral("number out of range"));
            v_Tok.Value = value;
        } else {
            double value = 0;
            const auto res = std::from_chars(first, last, value);
            if (res.ec != std::errc() || res.ptr != last)
                return Fail(QStringLiteral("malformed number"));
            v_Tok.Value = value;
        }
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
            v_Out.Sql += QStringLiteral(" AND ");
            if (!Next() || !ParseTerm(Depth))
                return false;
        }
        return true;
    }

    bool ParseTerm(int Depth)
    {
        if (v_Tok.Kind == TTok::LParen) {
            v_Out.Sql += u'(';
            if (!Next() || !ParseFilter(Depth + 1) || !Expect(TTok::RParen, "\")\""))
                return false;
            v_Out.Sql += u')';
            return true;
        }
        return ParseComparison();
    }

    // The column for a field name token, or an empty text after recording why.
    QString Column()
    {
        if (v_Tok.Kind != TTok::Ident || IsKeyword("AND") || IsKeyword("LIKE") || IsKeyword("Upper")) {
            Fail(QStringLiteral("field name expected"));
            return {};
        }
        const TServerField* field = v_Table.FindField(v_Tok.Text);
        if (!field) {
            Fail(QStringLiteral("unknown field \"%1\"").arg(v_Tok.Text.left(64)));
            return {};
        }
        return u'"' + field->Name + u'"';
    }

    bool ParseComparison()
    {
        if (++v_Conditions > kMaxFilterConditions)
            return Fail(QStringLiteral("too many conditions"));
        QString operand;
        if (IsKeyword("Upper")) {
            if (!Next() || !Expect(TTok::LParen, "\"(\""))
                return false;
            const QString column = Column();
            if (column.isEmpty() || !Next() || !Expect(TTok::RParen, "\")\""))
                return false;
            operand = QStringLiteral("upper(") + column + u')';
        } else {
            operand = Column();
            if (operand.isEmpty() || !Next())
                return false;
        }
        QString op;
        if (v_Tok.Kind == TTok::Op)
            op = v_Tok.Text;
        else if (IsKeyword("LIKE"))
            op = QStringLiteral("LIKE");
        else
            return Fail(QStringLiteral("comparison operator expected"));
        if (!Next())
            return false;
        const bool like = op == u"LIKE";
        if (v_Tok.Kind == TTok::Number) {
            v_Out.Params.push_back(v_Tok.Value);
        } else if (v_Tok.Kind == TTok::String) {
            // In the client's patterns only % is a wildcard: an underscore is a name's own letter.
            QString text = v_Tok.Text;
            if (like)
                text.replace(u'\\', QStringLiteral("\\\\")).replace(u'_', QStringLiteral("\\_"));
            v_Out.Params.push_back(text);
        } else {
            return Fail(QStringLiteral("number or quoted text expected"));
        }
        v_Out.Sql += operand + u' ' + op + QStringLiteral(" ?") + (like ? QStringLiteral(" ESCAPE '\\'") : QString());
        return Next();
    }

    const QString& v_Text;
    const TServerTable& v_Table;
    qsizetype v_Pos = 0;
    TToken v_Tok;
    QString v_Error;
    TSqlFilter v_Out;
    int v_Conditions = 0;
};

} // namespace

TFilterResult ParseFilter(const QString& Text, const TServerTable& Table)
{
    return TFilterParser(Text, Table).Run();
}

} // namespace brisavent::backend
