/*
 * Logs in to the portal and reads the answer. LoginBody builds the JSON text by hand with
 * JsonEscape, Login posts it and keeps the body of whatever answer came, and AccountKey and
 * AccountName parse that kept body again on each call. MessageFor turns Login's result into a
 * message number, and CheckEmailAddress screens a typed address before any request is made.
 */
#include "ConnectRUZ.h"

#include "MessageNumbers.h"

#include "HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace brisavent {

TORO_Connection::TORO_Connection(QUrl PortalBase, int TimeoutMs, int DeadlineMs)
    : v_Base(std::move(PortalBase)), v_TimeoutMs(TimeoutMs), v_DeadlineMs(DeadlineMs)
{
}

QString TORO_Connection::JsonEscape(const QString& Text)
{
    QString out;
    // The eight extra characters leave room for a few escapes before the string has to grow.
    out.reserve(Text.size() + 8);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\b': out += u"\\b"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\f': out += u"\\f"; break;
        case u'\r': out += u"\\r"; break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QByteArray TORO_Connection::LoginBody(const QString& User, const QString& Password)
{
    return (QStringLiteral("{ \"meta\": { \"email\": \"") + JsonEscape(User) + QStringLiteral("\", \"password\" : \"") +
            JsonEscape(Password) + QStringLiteral("\"}}"))
        .toUtf8();
}

int TORO_Connection::MessageFor(TLoginResult Result)
{
    switch (Result) {
    case TLoginResult::Accepted: return 0;
    case TLoginResult::Refused: return 428;
    case TLoginResult::Throttled: return kMsgLoginThrottled;
    case TLoginResult::Unreachable: return 431;
    }
    // Reached only by a value outside the enumerators, which is answered as Unreachable is.
    return 431;
}

TLoginResult TORO_Connection::Login(const QString& User, const QString& Password)
{
    platform::THttpRequest request;
    request.Method = "POST";
    request.Url = v_Base.resolved(QUrl(QStringLiteral("/api/login")));
    request.TimeoutMs = v_TimeoutMs;
    request.DeadlineMs = v_DeadlineMs;
    request.MaxResponseBytes = 1024 * 1024;
    request.Headers = {
        {"Accept", "application/vnd.api+json, text/plain; q=0.9, text/html;q=0.8,"},
        {"Accept-Charset", "utf-8, *;q=0.8"},
        {"Content-Type", "application/vnd.api+json"},
    };
    request.Body = LoginBody(User, Password);
    const platform::THttpResponse response = platform::THttpClient::Execute(request);
    // The body is kept before any status is checked, so GetResponse shows the body of a refused or
    // failed login too, and the account readers parse whatever came last.
    v_Response = response.Body;
    // The order matters: 5xx counts as unreachable and 429 as throttled before any other
    // non-success status becomes Refused.
    if (!response.Answered() || response.Status >= 500)
        return TLoginResult::Unreachable;
    if (response.Status == 429)
        return TLoginResult::Throttled;
    if (!response.Ok())
        return TLoginResult::Refused;
    const QJsonDocument doc = QJsonDocument::fromJson(response.Body);
    const QJsonValue key = doc.object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("apiKey"));
    // A success status alone is not enough: a body that is not JSON, or that has no non-empty
    // string at meta.apiKey, is a refusal.
    return key.isString() && !key.toString().isEmpty() ? TLoginResult::Accepted : TLoginResult::Refused;
}

QByteArray TORO_Connection::AccountKey() const
{
    const QString key = QJsonDocument::fromJson(v_Response).object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("apiKey")).toString();
    // It goes into a request header: printable ASCII only.
    const bool plain = key.size() <= 1024 && std::all_of(key.begin(), key.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
    // A key longer than 1024 characters, or one holding a space, a control character or a
    // non-ASCII character, gives an empty result rather than part of a key.
    return plain ? key.toLatin1() : QByteArray();
}

QString TORO_Connection::AccountName() const
{
    const QJsonValue name = QJsonDocument::fromJson(v_Response)
                                .object()
                                .value(QStringLiteral("data"))
                                .toObject()
                                .value(QStringLiteral("attributes"))
                                .toObject()
                                .value(QStringLiteral("name"));
    QString text = name.toString();
    // A name is shown in one line: control characters become blanks.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    // simplified() joins runs of blanks into single spaces and trims both ends, so "Ann\r\nLee "
    // becomes "Ann Lee"; left(200) counts UTF-16 units.
    return text.simplified().left(200);
}

int CheckEmailAddress(const QString& Email)
{
    const QString e = Email.trimmed();
    if (e.isEmpty())
        return 422;
    // The checks run in this order, so "@a@b" gives 418 rather than 421, and "a@b@" gives 421
    // rather than 420.
    if (e.startsWith(QLatin1Char('@')))
        return 418;
    const qsizetype ats = e.count(QLatin1Char('@'));
    if (ats == 0)
        return 419;
    if (ats > 1)
        return 421;
    if (e.endsWith(QLatin1Char('@')))
        return 420;
    return 0;
}

} // namespace brisavent
