/*
 * Builds the report's document tree and works out its numbering. AddParagraph hangs each new
 * paragraph under a parent chosen from the current parent with the AllowedParents table, and turns
 * it into plain text when that parent's AllowedChildren entry refuses its type. The current parent
 * and the last insert carry this decision from one call to the next, so paragraphs must be added
 * in reading order. The tree also maps each type to a registered font size, style and colour. It
 * computes the number or bullet prefixes and the lead (hanging indent, child indent, space above)
 * that the layouts draw; numbers are assigned on the first prefix asked for.
 */
#include "TextMarkup.h"

#include "PictureEncoder.h"

#include <algorithm>

namespace brisavent {

QImage TPlaceHolderObject::PictureImage() const
{
    // A decoded bitmap wins. Otherwise the held picture is decoded by its store, and without
    // either a null QImage comes back.
    if (Bitmap && !Bitmap->isNull())
        return *Bitmap;
    return Stored && Stored->Store ? Stored->Store->Decoded(*Stored) : QImage();
}

namespace {

// One bit per paragraph type; all 13 types fit in an unsigned.
constexpr unsigned Bit(TParagraphType T)
{
    return 1u << unsigned(T);
}

constexpr unsigned Headings = Bit(PHeading1) | Bit(PHeading2) | Bit(PHeading3);
// Shifting PIconText's bit left and subtracting 1 sets every lower bit. Text may therefore hang
// under PTitle through PIconText, but not under a placeholder or another text.
constexpr unsigned FromTitleToIconText = (Bit(PIconText) << 1) - 1;
constexpr unsigned AllTypes = (1u << ParagraphTypeCount) - 1;

// Where a paragraph of each type may hang.
constexpr unsigned AllowedParents[ParagraphTypeCount] = {
    0,                                                    // PTitle
    Bit(PTitle),                                          // PHeading1
    Bit(PHeading1),                                       // PHeading2
    Bit(PHeading2),                                       // PHeading3
    Headings | Bit(PIconText) | Bit(PText),               // PNumbered1
    Bit(PNumbered1) | Bit(PBulleted1) | Bit(PText),       // PNumbered2
    Bit(PNumbered2) | Bit(PBulleted2) | Bit(PText),       // PNumbered3
    Headings | Bit(PIconText) | Bit(PText),               // PBulleted1
    Bit(PNumbered1) | Bit(PBulleted1) | Bit(PText),       // PBulleted2
    Bit(PNumbered2) | Bit(PBulleted2) | Bit(PText),       // PBulleted3
    Headings | Bit(PText),                                // PIconText
    AllTypes & ~Bit(PPlaceHolder),                        // PPlaceHolder
    FromTitleToIconText,                                  // PText
};

// What a paragraph of each type may hold.
constexpr unsigned Common = Bit(PPlaceHolder) | Bit(PText);
// Headings take only the next heading level. A Heading3 added directly under a title is therefore
// refused here and becomes text; a placeholder holds nothing.
constexpr unsigned AllowedChildren[ParagraphTypeCount] = {
    Bit(PHeading1) | Bit(PNumbered1) | Bit(PBulleted1) | Common,   // PTitle
    Bit(PHeading2) | Bit(PNumbered1) | Bit(PBulleted1) | Common,   // PHeading1
    Bit(PHeading3) | Bit(PNumbered1) | Bit(PBulleted1) | Common,   // PHeading2
    Bit(PNumbered1) | Bit(PBulleted1) | Common,                    // PHeading3
    Bit(PNumbered2) | Bit(PBulleted2) | Common,                    // PNumbered1
    Bit(PNumbered3) | Bit(PBulleted3) | Common,                    // PNumbered2
    Common,                                                        // PNumbered3
    Bit(PNumbered2) | Bit(PBulleted2) | Common,                    // PBulleted1
    Bit(PNumbered3) | Bit(PBulleted3) | Common,                    // PBulleted2
    Common,                                                        // PBulleted3
    Bit(PNumbered1) | Bit(PBulleted1) | Common,                    // PIconText
    0,                                                             // PPlaceHolder
    Bit(PNumbered1) | Bit(PNumbered2) | Bit(PNumbered3) | Bit(PBulleted1) | Bit(PBulleted2) | Bit(PBulleted3) |
        Bit(PIconText) | Bit(PPlaceHolder),                        // PText
};

bool Allows(unsigned Set, TParagraphType T)
{
    return (Set & Bit(T)) != 0;
}

// 1 -> "a", 26 -> "z", 27 -> "aa": letters that keep counting past the alphabet.
QString Letters(int Number, char16_t First)
{
    QString s;
    // Counts in bijective base 26. For 28, (28−1)%26 = 1 gives "b", then n = 27/26 = 1 gives "a",
    // so the result is "ab". Numbers below 1 count as 1.
    for (int n = std::max(Number, 1); n > 0; n = (n - 1) / 26)
        s.prepend(QChar(char16_t(First + (n - 1) % 26)));
    return s;
}

} // namespace

// ---------------------------------------------------------------- paragraphs

TMarkupParagraph::TMarkupParagraph(TParagraphType ParagraphType, const QString& TheText, TTextAlign TextAlign)
    : v_TextIsUnicode(HasUnicodeChars(TheText)), v_ParagraphType(ParagraphType), v_TextAlign(TextAlign), v_Text(TheText)
{
}

void TMarkupParagraph::SetNewPage(bool TheVal, const TMarkupParagraph* KeepTogetherWith)
{
    v_NeedsNewPage = TheVal;
    v_KeepWith = KeepTogetherWith;
}

bool TMarkupParagraph::GetNewPage(const TMarkupParagraph** KeepTogetherWith) const
{
    // KeepTogetherWith may be null when only the flag is wanted.
    if (KeepTogetherWith)
        *KeepTogetherWith = v_KeepWith;
    return v_NeedsNewPage;
}

TMarkupStyledTextParagraph::TMarkupStyledTextParagraph(const QString& TheText, TFontStyles FontStyle, TColor FontColor,
                                                       TTextAlign TextAlign)
    : TMarkupParagraph(PText, TheText, TextAlign), v_FontStyle(FontStyle), v_FontColor(FontColor)
{
}

void TMarkupStyledTextParagraph::GetTextSettings(TFontStyles& FontStyle, TColor& FontColor) const
{
    FontStyle = v_FontStyle;
    FontColor = v_FontColor;
}

TMarkupPlaceHolderParagraph::TMarkupPlaceHolderParagraph(int ClsId, int ObjId, CB_TxtCalcDims CalcDims,
                                                         CB_TxtDrawObject DrawObject, TTextAlign TextAlign)
    : TMarkupParagraph(PPlaceHolder, QString(), TextAlign), v_ClsId(ClsId), v_ObjId(ObjId),
      v_CalcDims(std::move(CalcDims)), v_DrawObject(std::move(DrawObject))
{
}

void TMarkupPlaceHolderParagraph::GetObject(int& ClsId, int& ObjId) const
{
    ClsId = v_ClsId;
    ObjId = v_ObjId;
}

// ---------------------------------------------------------------- the tree

TTextMarkup::TTextMarkup(const std::vector<QImage>* Images, double ScreenScale)
    : v_Bullets{QStringLiteral("-"), QString(QChar(0x2022)), QString(QChar(0x25AB))},
      v_TextAttrsManager(std::make_unique<TTextAttrsManager>(ScreenScale)), v_Images(Images)
{
    // PNumbered1 to PText get 14, plain and black, before the title and headings get their own
    // settings. Equal sizes share an index, so four sizes are registered: 14, 18, 16 and 15.
    for (int t = PNumbered1; t <= PText; ++t)
        SetParagraphTextAttrs(TParagraphType(t), 14, 0, 0xFF000000);
    SetParagraphTextAttrs(PTitle, 18, StyleBold, 0xFF000000);
    SetParagraphTextAttrs(PHeading1, 16, StyleBold, 0xFF000000);
    SetParagraphTextAttrs(PHeading2, 16, StyleBold | StyleItalic, 0xFF000000);
    SetParagraphTextAttrs(PHeading3, 15, StyleBold, 0xFF000000);
}

void TTextMarkup::AddTitle(std::unique_ptr<TMarkupParagraph> TheTitle)
{
    // Any earlier root is destroyed together with its whole tree.
    v_TopParagraph = std::move(TheTitle);
    v_TopParagraph->v_ParentParagraph = nullptr;
    v_CurrentParent = v_TopParagraph.get();
    v_LastInsert = v_TopParagraph.get();
}

TMarkupParagraph* TTextMarkup::FindInsertParent(TParagraphType Type, bool& FoundSibling)
{
    FoundSibling = false;
    // Tries three things in order. First, the current parent, if the type may hang there. Second,
    // walking up, an ancestor of the same type, whose parent (or the root) takes the new paragraph
    // as its sibling. Third, the nearest ancestor that accepts the type. If none does, the current
    // parent is kept and AddParagraph's children check decides the type.
    const unsigned allowed = AllowedParents[Type];
    if (Allows(allowed, v_CurrentParent->GetType()))
        return v_CurrentParent;
    // A paragraph of the same type further up: the new one becomes its sibling.
    for (TMarkupParagraph* p = v_CurrentParent->GetParent(); p; p = p->GetParent()) {
        if (p->GetType() == Type) {
            FoundSibling = true;
            TMarkupParagraph* parent = p->GetParent() ? p->GetParent() : v_TopParagraph.get();
            v_LastInsert = parent;
            return parent;
        }
        // Text ancestors are walked past even when they accept the type, so an item can still find
        // a same-type item above a text. The first non-text ancestor that accepts the type ends
        // the sibling search.
        if (p->GetType() != PText && Allows(allowed, p->GetType()))
            break;
    }
    for (TMarkupParagraph* p = v_CurrentParent->GetParent(); p; p = p->GetParent())
        if (Allows(allowed, p->GetType()))
            return p;
    return v_CurrentParent;
}

TMarkupParagraph* TTextMarkup::AddParagraph(std::unique_ptr<TMarkupParagraph> ThePara)
{
    TMarkupParagraph* para = ThePara.get();
    // A tree started by anything other than a title first gets an empty title root.
    if (!v_TopParagraph) {
        if (para->GetType() == PTitle) {
            AddTitle(std::move(ThePara));
            return para;
        }
        AddTitle(std::make_unique<TMarkupParagraph>(PTitle, QString(), AlignLeading));
    }
    const TParagraphType type = para->GetType();
    bool sibling = false;
    TMarkupParagraph* parent = FindInsertParent(type, sibling);
    // A Numbered1/2, Bulleted1/2 or icon text added right after a text hangs under that text. This
    // does not happen when a same-type sibling was found, or when the text's own parent has the
    // new type, so that an interrupted list continues.
    if (!sibling && v_LastInsert && v_LastInsert->GetType() == PText && v_LastInsert->GetParent() &&
        v_LastInsert->GetParent()->GetType() != type &&
        (type == PNumbered1 || type == PNumbered2 || type == PBulleted1 || type == PBulleted2 || type == PIconText))
        parent = v_LastInsert; // a list right after a text hangs under that text
    v_CurrentParent = parent;

    unsigned children = AllowedChildren[parent->GetType()];
    const TParagraphType parentType = parent->GetType();
    // The first child other than text that a title or Heading1/2 receives clears its
    // v_TextChildrenOnly flag.
    if ((parentType == PTitle || parentType == PHeading1 || parentType == PHeading2) && type != PText &&
        parent->v_TextChildrenOnly) {
        children &= ~Bit(PText);
        parent->v_TextChildrenOnly = false;
    }
    // A paragraph that may not hang here is shown as plain text (never as a placeholder).
    if (!Allows(children, type) && type != PPlaceHolder)
        para->v_ParagraphType = PText;

    // Ownership moves into the parent's child list. The raw pointer para stays valid because the
    // tree owns the paragraph from here on.
    para->v_ParentParagraph = parent;
    parent->v_Children.push_back(std::move(ThePara));
    // The test uses the type asked for, so a paragraph turned into text above still becomes the
    // current parent. Titles, placeholders and texts do not become it here.
    if (type >= PHeading1 && type <= PIconText)
        v_CurrentParent = para;
    v_LastInsert = para;
    return para;
}

TMarkupParagraph* TTextMarkup::AddNewLine()
{
    // Goes through AddParagraph, so it hangs like any text and can become the parent of a
    // following list.
    return AddParagraph(std::make_unique<TMarkupParagraph>(PText, QStringLiteral(" "), AlignLeading));
}

void TTextMarkup::ParentLevelUp(int Levels)
{
    // Stops at the title or at a paragraph without a parent. With Levels at 0 or below, only the
    // last insert is reset to the current parent.
    if (!v_CurrentParent)
        return;
    for (int i = 0; i < Levels; ++i)
        if (v_CurrentParent->GetType() != PTitle && v_CurrentParent->GetParent())
            v_CurrentParent = v_CurrentParent->GetParent();
    v_LastInsert = v_CurrentParent;
}

void TTextMarkup::SetParagraphTextAttrs(TParagraphType TheType, double FontSize, TFontStyles FontStyles, TColor FontColor)
{
    TFontSettings& s = v_ParagraphFontSettings[size_t(TheType)];
    // Keeps the index rather than the size, so a scale set later still applies when the size is
    // read.
    s.FontIndex = v_TextAttrsManager->AddFontSize(FontSize);
    s.FontStyles = FontStyles;
    s.FontColor = FontColor;
}

TTextDrawAttrs TTextMarkup::GetParagraphTextAttr(const TMarkupParagraph& ThePara) const
{
    // The size is the type's registered size times the current font scale. A styled text paragraph
    // replaces the styles and colour but keeps the size of plain text.
    const TFontSettings& s = v_ParagraphFontSettings[size_t(ThePara.GetType())];
    TTextDrawAttrs attrs{ThePara.GetIsUnicodeText(), v_TextAttrsManager->GetFontSize(s.FontIndex), s.FontStyles,
                         s.FontColor};
    if (const auto* styled = dynamic_cast<const TMarkupStyledTextParagraph*>(&ThePara))
        styled->GetTextSettings(attrs.FontStyles, attrs.FontColor);
    return attrs;
}

TTextDrawAttrs TTextMarkup::GetDefaultTextAttr() const
{
    const TFontSettings& s = v_ParagraphFontSettings[PText];
    return {false, v_TextAttrsManager->GetFontSize(s.FontIndex), s.FontStyles, s.FontColor};
}

void TTextMarkup::SetNumbered(int Level, TMarkupNumbering TheVal)
{
    // Levels outside 1 to 3 are ignored when set and clamped when read: GetNumbered(0) gives level
    // 1's style, and GetNumbered(5) gives level 3's.
    if (Level >= 1 && Level <= 3)
        v_Numbering[size_t(Level - 1)] = TheVal;
}

TMarkupNumbering TTextMarkup::GetNumbered(int Level) const
{
    return v_Numbering[size_t(std::clamp(Level, 1, 3) - 1)];
}

void TTextMarkup::SetBullet(int Level, const QString& TheVal)
{
    if (Level >= 1 && Level <= 3)
        v_Bullets[size_t(Level - 1)] = TheVal;
}

QString TTextMarkup::GetBullet(int Level) const
{
    return v_Bullets[size_t(std::clamp(Level, 1, 3) - 1)];
}

void TTextMarkup::NumberSections(TMarkupParagraph& ThePara)
{
    // Numbers same-type siblings in child order and skips other types: children Numbered1, Text,
    // Numbered1 get 1 and 2. A paragraph without a parent gets 1.
    TMarkupParagraph* parent = ThePara.GetParent();
    if (!parent) {
        ThePara.SetNumbering(1);
        return;
    }
    int n = 0;
    for (const auto& child : parent->GetChildren())
        if (child->GetType() == ThePara.GetType())
            child->SetNumbering(++n);
}

int TTextMarkup::SectionCount(const TMarkupParagraph& ThePara)
{
    // Counts every child, whatever its type.
    return ThePara.GetParent() ? int(ThePara.GetParent()->GetChildren().size()) : 0;
}

QString TTextMarkup::NumberPrefix(TMarkupParagraph& ThePara) const
{
    const auto number = [](TMarkupParagraph& P) {
        // 0 means not numbered yet; the first request numbers all same-type siblings at once.
        if (P.GetNumbering() == 0)
            NumberSections(P);
        return P.GetNumbering();
    };
    const TParagraphType type = ThePara.GetType();
    if (type >= PHeading1 && type <= PHeading3) {
        if (v_HeadingNumbering != HNumbering)
            return {};
        QString path = QString::number(number(ThePara));
        TMarkupParagraph* p = ThePara.GetParent();
        // Walks up while each parent is the next heading level up. A Heading3 numbered 3, under a
        // Heading2 numbered 1, under a Heading1 numbered 2, gives "2.1.3 ". The walk stops at the
        // first parent of another type.
        for (int level = type; level > PHeading1 && p && p->GetType() == TParagraphType(level - 1); --level) {
            path.prepend(QString::number(number(*p)) + QLatin1Char('.'));
            p = p->GetParent();
        }
        return path + QLatin1Char(' ');
    }
    if (type >= PNumbered1 && type <= PNumbered3) {
        const int n = number(ThePara);
        // The level comes from the type's offset. With the default styles, item 3 shows "3. " at
        // level 1 and "c. " at level 2.
        switch (GetNumbered(type - PNumbered1 + 1)) {
        case MIsLowercaseAlpha:
            return Letters(n, u'a') + QStringLiteral(". ");
        case IsUppercaseAlpha:
            return Letters(n, u'A') + QStringLiteral(". ");
        case MIsDigit:
            break;
        }
        return QString::number(n) + QStringLiteral(". ");
    }
    if (type >= PBulleted1 && type <= PBulleted3)
        return GetBullet(type - PBulleted1 + 1) + QLatin1Char(' ');
    return {};
}

TParagraphLead TTextMarkup::Lead(TMarkupParagraph& ThePara, const TTextDrawAttrs& Attrs, double X) const
{
    TParagraphLead lead;
    const QString prefix = NumberPrefix(ThePara);
    lead.Text = prefix + ThePara.GetParaText();
    const TParagraphType type = ThePara.GetType();
    const TTextAttrsManager& m = *v_TextAttrsManager;
    if (type >= PHeading1 && type <= PHeading3) {
        // A numbered heading continues under its text; without numbers, HSpacing indents the
        // children by the width of "WW".
        const QString measured = v_HeadingNumbering == HNumbering ? prefix
                                 : v_HeadingNumbering == HSpacing ? QStringLiteral("WW")
                                                                  : QString();
        double width = 0;
        double height = 0;
        m.GetTextDims(measured, Attrs, width, height);
        // A third of the measured text's height. An empty text still measures one line high, so
        // HNone headings get this space too.
        lead.SpaceBefore = height / 3;
        // A numbered heading hangs its further lines after the number and does not indent its
        // children. An unnumbered heading indents its children by the measured width: "WW" with
        // HSpacing, 0 with HNone.
        if (!prefix.isEmpty())
            lead.ContX = X + width;
        else
            lead.Indent = width;
    } else if (!prefix.isEmpty()) {
        // A list item hangs its further lines after the prefix and moves its children right by the
        // prefix width, so nested items line up with the parent's text.
        lead.Indent = m.TextWidth(prefix, Attrs);
        lead.ContX = X + lead.Indent;
    }
    return lead;
}

} // namespace brisavent
