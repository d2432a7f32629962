/*
 * Builds the customer portal's HTML pages as strings, each wrapped by PortalPage in one
 * stylesheet, a card and a heading. Every fixed text is an English key that PortalText translates
 * and Escaped then HTML-escapes, and values a visitor typed are escaped too. The chosen language
 * index both picks the texts and, lowercased, becomes the page's lang attribute and the form's
 * "lang" query value. PortalLanguage turns a request's "lang" value and Accept-Language header
 * into that index.
 */
#include "PortalPages.h"

#include "Translation.h"

#include <QStringList>

namespace brisavent::backend {

namespace {

// The program's look: its font, the work area's pale blue, white cards with a thin border, blue
// titles and buttons, red for what went wrong.
const char* const kStyle =
    "body{margin:0;background:#F0F4F9;color:#4A4A4A;font-family:'Liberation Sans',Arial,Helvetica,sans-serif;"
    "font-size:14px}"
    "main{padding:24px}"
    ".card{background:#fff;border:1px solid #d0d8e4;padding:20px 24px;max-width:560px;box-sizing:border-box}"
    "h1{color:#006FAD;font-weight:normal;font-size:22px;margin:0 0 16px}"
    "p{line-height:1.4;margin:0 0 12px}"
    "label{display:flex;align-items:center;margin:0 0 10px}"
    "label span{flex:0 0 170px}"
    "input{font:inherit;color:#4A4A4A;border:1px solid #b8c4d4;padding:5px 6px;flex:1 1 auto;min-width:0}"
    "input:focus{outline:none;border-color:#006FAD;box-shadow:0 0 0 1px #006FAD}"
    "button{font:inherit;background:#006FAD;color:#fff;border:0;padding:7px 24px;margin-top:6px;cursor:pointer}"
    "button:hover,button:focus{background:#005A8C}"
    ".error{color:#FF0000}"
    "a{color:#006FAD}";

// The index's name lowercased, e.g. "FR" becomes "fr"; PortalLanguage compares these names with
// two uppercased letters.
QString Code(int Language)
{
    return TTranslation::IndexToName(Language).toLower();
}

QString Escaped(const QString& Text)
{
    return Text.toHtmlEscaped();
}

// Only the text is translated and escaped; Class goes into the attribute as given, so it must be
// plain markup-safe text.
QString Paragraph(int Language, const QString& English, const QString& Class = {})
{
    const QString open = Class.isEmpty() ? QStringLiteral("<p>") : QStringLiteral("<p class=\"%1\">").arg(Class);
    return open + Escaped(PortalText(Language, English)) + QStringLiteral("</p>\n");
}

// The link keeps the current language, so the form opens in it.
QString CreateLink(int Language)
{
    return QStringLiteral("<p><a href=\"/customer/account/create/?lang=%1\">%2</a></p>\n")
        .arg(Code(Language), Escaped(PortalText(Language, QStringLiteral("Create an account"))));
}

} // namespace

// Only a "lang" value of exactly two letters counts, so "fr-CA" there is ignored. From
// Accept-Language, "fr-CA;q=0.9" is cut at ";", then its first two letters "FR" are matched.
int PortalLanguage(const QString& LangValue, const QString& AcceptLanguage)
{
    // Index 1..LanguageCount whose name equals the first two letters uppercased, or 0 when none
    // does, including for empty input.
    const auto known = [](const QString& code) {
        const QString two = code.trimmed().left(2).toUpper();
        for (int i = 1; i <= TTranslation::LanguageCount; ++i)
            if (TTranslation::IndexToName(i) == two)
                return i;
        return 0;
    };
    if (const int chosen = known(LangValue); chosen != 0 && LangValue.trimmed().size() == 2)
        return chosen;
    // "fr-CA,fr;q=0.9,en;q=0.8": the first one the program speaks.
    for (const QString& part : AcceptLanguage.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int offered = known(part.section(QLatin1Char(';'), 0, 0)))
            return offered;
    // Nothing usable in either value: index 1.
    return 1;
}

QString PortalText(int Language, const QString& English)
{
    // Index 1 is the language the key is written in.
    return TTranslation::TermFor(English, 1, Language);
}

// BodyHtml is inserted unchanged, so callers escape what it carries. The title is translated once
// and used for both the tab and the heading.
QString PortalPage(int Language, const QString& Title, const QString& BodyHtml)
{
    const QString title = Escaped(PortalText(Language, Title));
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"") + Code(Language) +
           QStringLiteral("\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>") +
           title + QStringLiteral("</title><style>") + QString::fromLatin1(kStyle) +
           QStringLiteral("</style></head><body><main><div class=\"card\"><h1>") + title + QStringLiteral("</h1>\n") + BodyHtml +
           QStringLiteral("</div></main></body></html>\n");
}

QString AccountFormPage(int Language, const QString& Email, const QString& Name, const QString& Problem)
{
    // Value: what the visitor typed, escaped into the attribute.
    const auto field = [Language](const char* English, const char* Attributes, const QString& Value = {}) {
        QString input = QStringLiteral("<input ") + QString::fromLatin1(Attributes);
        if (!Value.isEmpty())
            input += QStringLiteral(" value=\"") + Escaped(Value) + QLatin1Char('"');
        return QStringLiteral("<label><span>") + Escaped(PortalText(Language, QString::fromLatin1(English))) +
               QStringLiteral("</span>") + input + QStringLiteral("></label>\n");
    };
    QString body;
    // A refused attempt shows its translated reason in red above the form.
    if (!Problem.isEmpty())
        body += Paragraph(Language, Problem, QStringLiteral("error"));
    // The language travels both in the action's query and in a hidden field, so the answer to the
    // post can be rendered in it.
    body += QStringLiteral("<form method=\"post\" action=\"/customer/account/create/?lang=%1\">\n"
                           "<input type=\"hidden\" name=\"lang\" value=\"%1\">\n")
                .arg(Code(Language));
    body += field("Name", "name=\"name\" autocomplete=\"name\" maxlength=\"200\"", Name);
    body += field("Email", "name=\"email\" type=\"email\" autocomplete=\"email\" required", Email);
    body += field("Password", "name=\"password\" type=\"password\" autocomplete=\"new-password\" required minlength=\"8\"");
    body += field("Repeat password", "name=\"confirm\" type=\"password\" autocomplete=\"new-password\" required minlength=\"8\"");
    body += QStringLiteral("<button type=\"submit\">") + Escaped(PortalText(Language, QStringLiteral("Create an account"))) +
            QStringLiteral("</button>\n</form>\n");
    return PortalPage(Language, QStringLiteral("Create an account"), body);
}

QString AccountCreatedPage(int Language, const QString& Email)
{
    // The address is shown as typed (escaped), not translated.
    const QString body = QStringLiteral("<p><strong>") + Escaped(Email) + QStringLiteral("</strong></p>\n") +
                         Paragraph(Language, QStringLiteral("The account has been created. You can now log in with it in Brisavent."));
    return PortalPage(Language, QStringLiteral("Account created"), body);
}

QString ForgotPasswordPage(int Language)
{
    // Two translated notices, then a link to the account form in the same language.
    const QString body =
        Paragraph(Language, QStringLiteral("Your password cannot be sent to you: it is kept only in a form that cannot be read back."))
        + Paragraph(Language, QStringLiteral("Please ask the administrator of this server to set a new password for your account, "
                                             "or create a new account."))
        + CreateLink(Language);
    return PortalPage(Language, QStringLiteral("Forgot your password?"), body);
}

} // namespace brisavent::backend
