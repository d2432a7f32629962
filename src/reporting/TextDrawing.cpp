/*
 * Lays out and paints the document tree for the screen preview. DrawTextMarkup binds the tree and
 * its text measurer, switches both font families to the screen font at scale 1, then recurses
 * through DrawParagraph, which threads a running y down the tree and returns the y below each
 * paragraph and its children. Text goes through WriteWrappedText, which breaks lines with the
 * measurer's ForEachLine; placeholders go through DrawPlaceHolder, which resolves them with the
 * caller's callback and hands tables to the table drawer. SetDimensions must come first, because
 * each paint is skipped unless it overlaps that window, while positions and the height are always
 * computed in full.
 */
#include "TextDrawing.h"

#include "MsgManager.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {
constexpr double IconSize = 32;        // pixels at font scale 1: the PDF's 24 points
// Divided by the PDF font scale, so that at scale 0.75 the text of an icon paragraph starts 26 to
// the right of the icon's x.
constexpr double IconTextIndent = 26 / 0.75;
}

// v_GetPlaceHolder is declared before v_Tables, so it copies the callback before the table
// drawer's initialiser moves it away.
TTextDrawing::TTextDrawing(QPainter* FromCanvas, CB_GetPlaceHolder GetPlaceHolder)
    : TWorldToCanvas(FromCanvas), v_GetPlaceHolder(GetPlaceHolder), v_Tables(FromCanvas, std::move(GetPlaceHolder))
{
}

void TTextDrawing::SetDimensions(double YOffset, double TheWidth, double TheHeight)
{
    v_YOffset = YOffset;
    v_Width = TheWidth;
    v_Height = TheHeight;
    v_Tables.SetDimensions(YOffset, TheWidth, TheHeight);
}

void TTextDrawing::DrawMessage(int MsgNr)
{
    // Draws in red with the screen font at (0,0), then restores opaque black for later text. The
    // font family stays as set here.
    SetFontName(TEmbeddedFont::ScreenFontFamily());
    SetFontColor(0xFFFF0000);
    AlignTextOut(0, 0, TBaseMsg::GetUnicodeString(MsgNr), AlignLeading);
    SetFontColor(0xFF000000);
}

void TTextDrawing::DrawTextMarkup(TTextMarkup& TheMarkup, double InitX, double InitY, double& Width, double& Height)
{
    v_Markup = &TheMarkup;
    v_TextAttrsManager = &TheMarkup.GetTextAttrsManager();
    // The preview draws ASCII and Unicode text alike with the screen font. Scale 1 makes sizes
    // come out as registered: a nominal 14 stays 14 pixels. The measurer is shared with the tree,
    // so a layout that needs the PDF scale must set it again after a preview.
    const QString family = TEmbeddedFont::ScreenFontFamily();
    v_TextAttrsManager->SetFontFamilies(family, family);
    // Makes the first SetDrawingAttrs on this target apply every attribute, since its font state
    // is unknown here.
    v_TextAttrsManager->ResetTextAttrs();
    v_TextAttrsManager->SetScale(1);
    Height = 0;
    if (TMarkupParagraph* top = TheMarkup.GetTopParagraph())
        Height = DrawParagraph(*top, InitY, InitX);
    // The right limit, which DrawPlaceHolder widens when an object is wider than the window.
    Width = v_Width;
}

double TTextDrawing::WriteWrappedText(const QString& Text, const TTextDrawAttrs& Attrs, TTextAlign Align, double ContX,
                                      double y, double x)
{
    TTextAttrsManager& m = *v_TextAttrsManager;
    const double h = m.LineHeight(Attrs);
    // An empty text still takes one line height, as WrapHeight counts it.
    if (Text.isEmpty())
        return y + h;
    // ContX applies only to leading alignment. Centred and trailing texts pass 0, so their further
    // lines start at x like the first. Every line advances y whether it shows or not, so
    // everything below it is placed right.
    m.ForEachLine(Text, Attrs, x, v_Width, Align == AlignLeading ? ContX : 0, [&](QStringView Line, double X) {
        if (Visible(y, y + h)) {
            m.SetDrawingAttrs(Attrs, *this);
            // Centred lines centre on the midpoint of the line's x and the right limit: X 40 and
            // width 600 give 320. Trailing lines end at the right limit whatever X is.
            if (Align == AlignCentre)
                AlignTextOut((X + v_Width) / 2, y, Line.toString(), AlignCentre);
            else if (Align == AlignTrailing)
                AlignTextOut(v_Width, y, Line.toString(), AlignTrailing);
            else
                AlignTextOut(X, y, Line.toString(), AlignLeading);
        }
        y += h;
        return true;
    });
    return y;
}

// Returns the y below the paragraph and all its children. Children are drawn at x plus the indent
// set by this paragraph's lead or icon, so indents add up with nesting.
double TTextDrawing::DrawParagraph(TMarkupParagraph& Paragraph, double y, double x)
{
    const TTextDrawAttrs attrs = v_Markup->GetParagraphTextAttr(Paragraph);
    double indent = 0;
    switch (Paragraph.GetType()) {
    case PTitle:
        if (!Paragraph.GetParaText().isEmpty())
            y = WriteWrappedText(Paragraph.GetParaText(), attrs, Paragraph.GetTextAlign(), x, y, x) + 12;
        break;
    case PHeading1:
    case PHeading2:
    case PHeading3: {
        // A heading starts SpaceBefore lower and leaves 6 below. With HSpacing its children move
        // right by the width of "WW".
        const TParagraphLead lead = v_Markup->Lead(Paragraph, attrs, x);
        indent = lead.Indent;
        y = WriteWrappedText(lead.Text, attrs, AlignLeading, lead.ContX, y + lead.SpaceBefore, x) + 6;
        break;
    }
    case PNumbered1:
    case PNumbered2:
    case PNumbered3:
    case PBulleted1:
    case PBulleted2:
    case PBulleted3: {
        const TParagraphLead lead = v_Markup->Lead(Paragraph, attrs, x);
        indent = lead.Indent;
        y = WriteWrappedText(lead.Text, attrs, AlignLeading, lead.ContX, y, x);
        break;
    }
    case PIconText: {
        double bottom = y;
        const std::vector<QImage>* images = v_Markup->GetImages();
        const int index = Paragraph.GetIconIndex();
        // The icon is drawn only when the index falls inside the image list and the image is not
        // null; otherwise the text alone sets the height.
        if (images && index >= 0 && size_t(index) < images->size() && !(*images)[size_t(index)].isNull()) {
            const QImage& icon = (*images)[size_t(index)];
            // The factor never enlarges. A 64×48 icon gets min(0.5, 0.667, 1) = 0.5 and is drawn
            // 32×24, while a 16×16 icon keeps 1.
            const double e = std::min({IconSize / icon.width(), IconSize / icon.height(), 1.0});
            if (Visible(y, y + icon.height() * e))
                DrawResizeBitmap(icon, x, y, icon.width() * e, icon.height() * e);
            bottom = y + icon.height() * e;
        }
        const double textBottom =
            WriteWrappedText(Paragraph.GetParaText(), attrs, AlignLeading, 0, y, x + IconTextIndent);
        // The paragraph ends below whichever of icon and text reaches lower.
        y = std::max(bottom, textBottom);
        indent = IconTextIndent;
        break;
    }
    case PPlaceHolder:
        // A paragraph of type PPlaceHolder that is not a placeholder object draws nothing and
        // takes no room.
        if (auto* holder = dynamic_cast<TMarkupPlaceHolderParagraph*>(&Paragraph))
            y = DrawPlaceHolder(*holder, attrs, y, x);
        break;
    case PText:
        y = WriteWrappedText(Paragraph.GetParaText(), attrs, Paragraph.GetTextAlign(), 0, y, x);
        break;
    }
    for (const auto& child : Paragraph.GetChildren())
        y = DrawParagraph(*child, y, x + indent);
    return y;
}

double TTextDrawing::DrawPlaceHolder(TMarkupPlaceHolderParagraph& Paragraph, const TTextDrawAttrs& Attrs, double y,
                                     double x)
{
    // Without a resolver, or for an empty or unknown object, y is returned unchanged and no room
    // is added. Otherwise the object gets a third of a line height above and below.
    if (!v_GetPlaceHolder)
        return y;
    const TPlaceHolderObject object = v_GetPlaceHolder(Paragraph.GetClsId(), Paragraph.GetObjId());
    const double h = v_TextAttrsManager->LineHeight(Attrs);
    const double y1 = y + h / 3;
    const TTextAlign align = Paragraph.GetTextAlign();
    // The left edge of an object W wide by the paragraph's alignment between x and the right limit.
    const auto place = [&](double W) {
        // With x 40, right limit 600 and W 200, a centred object starts at 40 + 360/2 = 220 and a
        // trailing one at 400.
        return align == AlignCentre ? x + (v_Width - x - W) / 2 : align == AlignTrailing ? v_Width - W : x;
    };
    double w = 0;
    double oh = 0;
    if (object.HasPicture()) {
        // A picture held compressed is decoded only when it shows.
        w = object.PictureSize().width();
        oh = object.PictureSize().height();
        const double room = v_Width - x;
        // A picture wider than the room shrinks but keeps its aspect: 800×400 in a room of 560
        // becomes 560×280. When there is no room at all, it keeps its size.
        if (w > room && room > 0) {
            oh = oh * room / w;
            w = room;
        }
        if (Visible(y1, y1 + oh))
            DrawResizeBitmap(object.PictureImage(), place(w), y1, w, oh);
    } else if (!object.IsEmpty() && Paragraph.GetCalcDims()) {
        // The object measures itself for the room rounded to whole pixels. If it comes out wider,
        // it widens the right limit, which every later paragraph then wraps and aligns against.
        Paragraph.GetCalcDims()(object, std::nearbyint(v_Width - x), w, oh);
        v_Width = std::max(v_Width, x + w);
        if (Visible(y1, y1 + oh) && Paragraph.GetDrawObject())
            Paragraph.GetDrawObject()(object, align, std::nearbyint(v_Width), y1, x);
    } else if (object.Table) {
        v_Tables.GetTableSizes(*object.Table, w, oh);
        v_Width = std::max(v_Width, x + w);
        if (Visible(y1, y1 + oh))
            v_Tables.DrawTable(*object.Table, place(w), y1);
    } else {
        return y;
    }
    // Whatever the object drawing left on the canvas, the next text applies all its attributes
    // again.
    v_TextAttrsManager->ResetTextAttrs();
    return y1 + oh + h / 3;
}

} // namespace brisavent
