#pragma once
// Login against the customer portal: POST /api/login with a JSON:API body; the account is accepted
// when the portal answers with a key.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace brisavent {

enum class TLoginResult {
    Accepted,     // the portal answered 2xx with a non-empty meta.apiKey
    Refused,      // the portal answered, but not with a key (wrong e-mail or password)
    Throttled,    // the portal refused to check the password now: too many failed logins (429)
    Unreachable,  // no answer (a TLS failure, a time-out, a redirect to another server), or a server failure (5xx)
};

class TORO_Connection {
public:
    // PortalBase: the portal's base address, for example https://portal.example.com. TimeoutMs is
    // the longest wait for the next bytes, DeadlineMs the longest the whole login may take.
    explicit TORO_Connection(QUrl PortalBase, int TimeoutMs = 20000, int DeadlineMs = 60000);

    TLoginResult Login(const QString& User, const QString& Password);
    // The last answer's body.
    const QByteArray& GetResponse() const { return v_Response; }
    // The account's name from an accepted login's answer (its data.attributes.name): one line of
    // at most 200 characters, empty when the portal gave none.
    QString AccountName() const;
    // The account's key from an accepted login's answer (its meta.apiKey), empty when there is none.
    QByteArray AccountKey() const;

    // The request body, exactly as sent (UTF-8).
    static QByteArray LoginBody(const QString& User, const QString& Password);
    // A text escaped for a JSON string: quote, backslash and every character below U+0020.
    static QString JsonEscape(const QString& Text);
    // The message number for the result of a login (0 when accepted).
    static int MessageFor(TLoginResult Result);

private:
    QUrl v_Base;
    int v_TimeoutMs;
    int v_DeadlineMs;
    QByteArray v_Response;
};

// Checks the form of an e-mail address typed at login (trimmed first); 0 when it may be used,
// otherwise the number of the message that says what is wrong.
int CheckEmailAddress(const QString& Email);

} // namespace brisavent
