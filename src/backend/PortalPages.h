#pragma once
// The customer portal's web pages ("Create an account", "Forgot your password?"): in the look of
// the program (its font, colours and white cards) and in the language the program asks for. Texts
// come from the program's own term table; everything a visitor typed is escaped.

#include <QString>

namespace brisavent::backend {

// The language index (1 English .. 5 Romanian) of a page: the "lang" value the program sends
// when it names one of the five languages, else the first of the browser's Accept-Language that
// does, else English.
int PortalLanguage(const QString& LangValue, const QString& AcceptLanguage);

// An English page text in language Language (the English text when the table has none).
QString PortalText(int Language, const QString& English);

// A whole page: Title (English, translated and escaped here) above BodyHtml (ready markup).
QString PortalPage(int Language, const QString& Title, const QString& BodyHtml);

// The account form, refilled with what was typed, with Problem (English, translated here) above
// it when the last attempt was refused.
QString AccountFormPage(int Language, const QString& Email, const QString& Name, const QString& Problem);
// The page after an account was made for Email.
QString AccountCreatedPage(int Language, const QString& Email);
QString ForgotPasswordPage(int Language);

} // namespace brisavent::backend
