#pragma once
// What a user reads of a text the screens show: a tool tip or a label is read as Qt reads it (as
// markup when it looks like markup, unless the label is set to plain text), and the line breaks a
// tool tip adds to stay narrow are taken out again.

#include <QLabel>
#include <QString>
#include <QTextDocument>

namespace brisavent::test {

inline QString RenderedMarkup(const QString& Text)
{
    QTextDocument document;
    document.setHtml(Text);
    return document.toPlainText();
}

inline QString ShownToolTip(const QString& Tip)
{
    return Qt::mightBeRichText(Tip) ? RenderedMarkup(Tip).remove(QLatin1Char('\n')) : Tip;
}

inline QString ShownLabel(const QLabel* Label)
{
    const bool markup = Label->textFormat() == Qt::RichText ||
                        (Label->textFormat() == Qt::AutoText && Qt::mightBeRichText(Label->text()));
    return markup ? RenderedMarkup(Label->text()) : Label->text();
}

} // namespace brisavent::test
