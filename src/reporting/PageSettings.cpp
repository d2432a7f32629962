/*
 * Builds and measures the header and footer structures of a PDF page. Texts register their font
 * size with the shared text-attribute manager and keep only the returned index; drawing attributes
 * are read back through that index. CalcTotalHeight must run before the heights are read: it wraps
 * the two full-width lines at the body width, fits each slot into a third of it, and adds the
 * tallest slot to the lines. AssignPictIds gives the slot pictures consecutive object numbers.
 */
#include "PageSettings.h"

#include <algorithm>

namespace brisavent {

namespace {
// Pictures in a header or footer are at most this many pixels high (at font scale 1).
constexpr double MaxPictureHeight = 96;
}

TPageText::TPageText(const QString& TheText, int FontIndex, double RealFontSize, TFontStyles FontStyles,
                     TColor FontColor)
    : v_Text(TheText), v_TextIsUnicode(HasUnicodeChars(TheText)), v_FontIndex(FontIndex),
      v_RealFontSize(RealFontSize), v_FontStyles(FontStyles), v_FontColor(FontColor)
{
}

QString TAutoPaging::GetText() const
{
    // For the label "Page" and page number 3 this gives "Page 3".
    return v_Text + QLatin1Char(' ') + QString::number(v_PageNr);
}

// Only a pointer to the manager is kept, so the manager must outlive the structure.
TPageStructure::TPageStructure(TTextAttrsManager& TextAttrsManager)
    : v_TextAttrsManager(&TextAttrsManager)
{
}

std::unique_ptr<TPageText> TPageStructure::MakeText(const QString& TheText, double FontSize, TFontStyles FontStyles,
                                                    TColor FontColor, bool AutoPaging) const
{
    // The manager returns an index for the size; GetTextAttrs later reads the size back through
    // it.
    const int index = v_TextAttrsManager->AddFontSize(FontSize);
    if (AutoPaging)
        return std::make_unique<TAutoPaging>(TheText, index, FontSize, FontStyles, FontColor);
    return std::make_unique<TPageText>(TheText, index, FontSize, FontStyles, FontColor);
}

void TPageStructure::AddGlobalElement(bool SetGlobal1, const QString& TheText, double FontSize, TFontStyles FontStyles,
                                      TColor FontColor)
{
    (SetGlobal1 ? v_GlobalElement1 : v_GlobalElement2) = MakeText(TheText, FontSize, FontStyles, FontColor, false);
}

void TPageStructure::AddTextElement(TPosition Position, const QString& TheText, double FontSize, TFontStyles FontStyles,
                                    TColor FontColor)
{
    // Assigning the unique_ptr destroys whatever element the slot held.
    v_Slots[Position] = MakeText(TheText, FontSize, FontStyles, FontColor, false);
}

void TPageStructure::AddAutoPageElement(TPosition Position, const QString& TheText, double FontSize,
                                        TFontStyles FontStyles, TColor FontColor)
{
    v_Slots[Position] = MakeText(TheText, FontSize, FontStyles, FontColor, true);
}

void TPageStructure::AddBitmapElement(TPosition Position, const QImage& TheBitmap)
{
    v_Slots[Position] = std::make_unique<TPageBitmap>(TheBitmap);
}

TTextDrawAttrs TPageStructure::GetTextAttrs(const TPageText& Element) const
{
    // Unicode is judged on GetText, so a page-number text is checked with its number appended,
    // unlike the flag set at construction.
    return {HasUnicodeChars(Element.GetText()), v_TextAttrsManager->GetFontSize(Element.GetFontIndex()),
            Element.GetFontStyles(), Element.GetFontColor()};
}

void TPageStructure::GetPageElements(TPageText*& GlobalElement1, TPageText*& GlobalElement2, TPageElement*& Left,
                                     TPageElement*& Middle, TPageElement*& Right) const
{
    GlobalElement1 = v_GlobalElement1.get();
    GlobalElement2 = v_GlobalElement2.get();
    Left = v_Slots[LeftElement].get();
    Middle = v_Slots[MiddleElement].get();
    Right = v_Slots[RightElement].get();
}

double TPageStructure::SlotWidth(double MaxWidth) const
{
    // A third of the body less 8 units scaled by the font scale: a width of 480 at scale 1 gives
    // 152.
    return MaxWidth / 3 - 8 * v_TextAttrsManager->GetScale();
}

void TPageStructure::CalcTotalHeight(double MaxWidth)
{
    const TTextAttrsManager& m = *v_TextAttrsManager;
    const double s = m.GetScale();
    double lines = 0;
    for (TPageText* line : {v_GlobalElement1.get(), v_GlobalElement2.get()}) {
        if (!line)
            continue;
        line->SetHeight(m.WrapHeight(line->GetText(), GetTextAttrs(*line), MaxWidth));
        lines += line->GetHeight();
    }
    // Clamped to at least 1 so that wrapping and picture fitting never work with a zero or
    // negative width.
    const double slot = std::max(SlotWidth(MaxWidth), 1.0);
    v_SmallHeight = 0;
    for (auto& element : v_Slots) {
        if (!element)
            continue;
        if (auto* text = dynamic_cast<TPageText*>(element.get())) {
            text->SetHeight(m.WrapHeight(text->GetText(), GetTextAttrs(*text), slot));
        } else if (auto* picture = dynamic_cast<TPageBitmap*>(element.get())) {
            const QImage& b = picture->GetBitmap();
            double w = 0;
            double h = 0;
            if (!b.isNull()) {
                // Pictures taller than 96 are scaled to 96 high, then by the font scale; a 400 x
                // 48 picture at scale 1 in a 152 slot keeps f = 1 and is then shrunk to 152 x
                // 18.24, keeping its aspect.
                const double f = b.height() <= MaxPictureHeight ? 1 : MaxPictureHeight / b.height();
                w = b.width() * s * f;
                h = b.height() * s * f;
                if (w > slot) {
                    h *= slot / w;
                    w = slot;
                }
            }
            picture->SetWidth(w);
            picture->SetHeight(h);
        }
        // The band is as tall as its tallest slot; a null picture counts as 0 x 0.
        v_SmallHeight = std::max(v_SmallHeight, element->GetHeight());
    }
    v_TotalHeight = lines + v_SmallHeight;
}

int TPageStructure::AssignPictIds(int InitId)
{
    // Left, middle and right in that order, skipping empty and text slots: from 10, with pictures
    // left and right, they get 10 and 11, and 12 is returned.
    for (auto& element : v_Slots)
        if (auto* picture = dynamic_cast<TPageBitmap*>(element.get()))
            picture->SetObjId(InitId++);
    return InitId;
}

} // namespace brisavent
