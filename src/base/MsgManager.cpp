#include "MsgManager.h"

#include "PreferenceStores.h"
#include "Translation.h"

#include <cstddef>

namespace brisavent {
namespace data {
extern const std::size_t kMessageCount;
extern const char16_t* const kMessages[];
}

namespace {
CB_LoadStringFunc& Source()
{
    static CB_LoadStringFunc source;
    return source;
}
}

void TBaseMsg::SetLoadFunction(CB_LoadStringFunc LoadFunc)
{
    Source() = std::move(LoadFunc);
}

QString TBaseMsg::GetUnicodeString(int MsgNr, const QStringList* TheParams)
{
    const CB_LoadStringFunc& source = Source();
    return source ? source(MsgNr, TheParams) : QString();
}

int TMessageCatalogue::Count()
{
    return int(data::kMessageCount);
}

QString TMessageCatalogue::EnglishText(int MsgNr)
{
    if (MsgNr < 1 || MsgNr > Count())
        return {};
    return QString::fromUtf16(data::kMessages[MsgNr - 1]);
}

QString TMessageCatalogue::GetUnicodeString(int MsgNr, const QStringList* TheParams, int LanguageIndex)
{
    const QString english = EnglishText(MsgNr);
    if (english.isEmpty())
        return {};
    const QString text = TTranslation::TermFor(english, 1, LanguageIndex);
    return TheParams ? FillPlaceholders(text, *TheParams) : text;
}

QString TMessageCatalogue::CurrentLanguageString(int MsgNr, const QStringList* TheParams)
{
    return GetUnicodeString(MsgNr, TheParams, TPreferences::GetLanguageIndex());
}

QString FillPlaceholders(const QString& Template, const QStringList& Params)
{
    if (Params.isEmpty())
        return Template;
    QString out;
    out.reserve(Template.size() + 16);
    const qsizetype n = Template.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Template.at(i);
        if (c == QLatin1Char('$') && i + 1 < n) {
            const int index = Template.at(i + 1).unicode() - u'0';
            // A placeholder without its parameter is left empty, as in the repository's
            // exceptions: no "$2" reaches the user.
            if (index >= 1 && index <= 9) {
                if (index <= Params.size())
                    out += Params.at(index - 1);
                i += 2;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace brisavent
