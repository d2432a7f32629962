// The layout half of the PDF writer: places the paragraphs, tables and pictures of the document
// tree on the pages, top to bottom, breaking pages where the next line or block does not fit, and
// draws each page's header and footer.
//
// y is always the top of the next thing to draw and every drawing operation returns the new y,
// lower on the page. A line of text of height h has its baseline at its top minus the font's
// ascent, so its descenders end on its bottom.

#include "PdfReporting.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {
// The page header never reaches above 29.2 cm from the page bottom, the footer never below 0.5 cm.
constexpr double HeaderLimit = 29.2 * TPDFReporting::PointsPerCm;
constexpr double FooterLimit = 0.5 * TPDFReporting::PointsPerCm;
constexpr double MinBodyHeight = 72;
// Icons of icon-text paragraphs: at most this size, the text this far right of the icon's left.
constexpr double IconSize = 24;
constexpr double IconTextIndent = 26;

int Rounded(double V)
{
    return std::isfinite(V) ? int(std::nearbyint(std::clamp(V, -1e6, 1e6))) : 0;
}
}

// ---------------------------------------------------------------- text

double TPDFReporting::WriteWrappedText(const QString& Text, const TTextDrawAttrs& Attrs, double Right, double Left,
                                       TTextAlign Align, double ContX, double y, double x)
{
    // The measurer is the tree's own, or the writer's when there is no tree, and it has been set
    // to scale 0.75 by the constructor, so all heights and widths here are in points.
    const TTextAttrsManager& m = *v_TextAttrsManager;
    const double h = m.LineHeight(Attrs);
    const double ascent = m.Ascent(Attrs);
    // Empty text still takes one line height, so an empty paragraph leaves a blank line rather
    // than nothing.
    if (Text.isEmpty())
        return y - h;
    // Only body text breaks pages. A header or footer (v_DrawingFrame) and a table cell (v_InCell)
    // are drawn where they were placed, because their frame or row was sized beforehand.
    const bool mayBreak = !v_DrawingFrame && !v_InCell;
    bool ended = false;
    // ContX goes to the wrapper only for leading alignment; centred and trailing lines get 0.
    // Setting ended returns false from the callback.
    m.ForEachLine(Text, Attrs, x, Right, Align == AlignLeading ? ContX : 0, [&](QStringView Line, double X) {
        // A header or footer ends at the bottom of the page.
        if (v_DrawingFrame && y - h < 0)
            return !(ended = true);
        // Checked before each line, so a paragraph can break between any two lines. Example: y
        // 100, h 12 and bottom margin 95 gives 88 < 95, so the line moves to the new page's top.
        if (mayBreak && y - h < v_BottomMargin)
            y = NewPage();
        const double w = m.TextWidth(Line, Attrs);
        if (Align == AlignCentre)
            X = X + (Right - Left - w) / 2;
        else if (Align == AlignTrailing)
            X = Right - w;
        // The baseline is the line's top minus the ascent, so the line occupies exactly y down to
        // y - h.
        ShowMixedText(Line, Attrs, y - ascent, X);
        y -= h;
        return true;
    });
    // When a frame line was cut off at the page bottom, the caller still sees one more line used
    // below where drawing stopped.
    return ended ? y - h : y;
}

// ---------------------------------------------------------------- paragraphs

double TPDFReporting::DrawParagraph(TMarkupParagraph& Paragraph, double y, double x)
{
    // The break comes before anything of the paragraph is drawn: either its keep-with-partner
    // group does not fit, or a heading would be left at the foot of the page.
    if (NeedsNewPage(Paragraph, y) || HeadingAlone(Paragraph, y))
        y = NewPage();
    const TTextAttrsManager& m = *v_TextAttrsManager;
    const TTextDrawAttrs attrs = v_Structure->GetParagraphTextAttr(Paragraph);
    // Bookmarks are recorded at the y where the paragraph's first line will actually start, so an
    // outline entry points to the page that line lands on.
    if (!Paragraph.GetBookmarks().empty()) {
        // The paragraph's first line moves to the next page when it does not fit on this one.
        if (y - m.LineHeight(attrs) < v_BottomMargin && v_PageHasBody)
            y = NewPage();
        MarkBookmarks(Paragraph, y);
    }
    // Spacings below are nominal and scaled: 12 * s after a title is 9 points at scale 0.75.
    const double s = m.GetScale();
    const double R = v_RightMargin;
    const double L = v_LeftMargin;
    // Indent is how far the paragraph's children are shifted right. Only headings, lists and icon
    // text set it.
    double indent = 0;
    const TParagraphType type = Paragraph.GetType();
    switch (type) {
    case PTitle:
        if (!Paragraph.GetParaText().isEmpty())
            y = WriteWrappedText(Paragraph.GetParaText(), attrs, R, L, Paragraph.GetTextAlign(), x, y, x) - 12 * s;
        break;
    case PHeading1:
    case PHeading2:
    case PHeading3: {
        const TParagraphLead lead = v_Structure->Lead(Paragraph, attrs, x);
        indent = lead.Indent;
        // Headings are lowered by the lead's SpaceBefore first and get 6 * s (4.5 points at 0.75)
        // below. Their wrapped lines continue at lead.ContX, past the number.
        y = WriteWrappedText(lead.Text, attrs, R, L, AlignLeading, lead.ContX, y - lead.SpaceBefore, x) - 6 * s;
        break;
    }
    case PNumbered1:
    case PNumbered2:
    case PNumbered3:
    case PBulleted1:
    case PBulleted2:
    case PBulleted3: {
        const TParagraphLead lead = v_Structure->Lead(Paragraph, attrs, x);
        indent = lead.Indent;
        // List items get no extra space above or below; their continuation lines align at
        // lead.ContX.
        y = WriteWrappedText(lead.Text, attrs, R, L, AlignLeading, lead.ContX, y, x);
        break;
    }
    case PIconText:
        y = DrawIconText(Paragraph, attrs, y, x);
        // Children of an icon-text paragraph line up with its text, 26 points right of the icon.
        indent = IconTextIndent;
        break;
    case PPlaceHolder:
        y = DrawPlaceHolder(Paragraph, attrs, y, x);
        break;
    case PText:
        // Plain text wraps with ContX 0 and its own alignment.
        y = WriteWrappedText(Paragraph.GetParaText(), attrs, R, L, Paragraph.GetTextAlign(), 0, y, x);
        break;
    }
    // Children are drawn depth first, each from where the previous one ended. Indents add up, so a
    // second-level list under a first-level one is shifted by both.
    for (const auto& child : Paragraph.GetChildren())
        y = DrawParagraph(*child, y, x + indent);
    return y;
}

double TPDFReporting::DrawIconText(TMarkupParagraph& Paragraph, const TTextDrawAttrs& Attrs, double y, double x)
{
    const double h = v_TextAttrsManager->LineHeight(Attrs);
    // The page break is decided on one text line; the icon itself is not checked against the
    // bottom margin.
    if (y - h < v_BottomMargin)
        y = NewPage();
    double bottom = y;
    const std::vector<QImage>* images = v_Structure->GetImages();
    const int index = Paragraph.GetIconIndex();
    // A missing image list, an index out of range or a null image draws the text alone, with no
    // icon.
    if (images && index >= 0 && size_t(index) < images->size() && !(*images)[size_t(index)].isNull()) {
        const QImage& icon = (*images)[size_t(index)];
        // The scale fits the icon into 24 by 24 and never enlarges it past 0.75. Example: a 64 by
        // 32 icon gives min(0.375, 0.75, 0.75) = 0.375, so it is drawn 24 by 12.
        const double e = std::min({IconSize / icon.width(), IconSize / icon.height(), 0.75});
        const double w = icon.width() * e;
        const double ih = icon.height() * e;
        // Icons are keyed by class -2 and their index, apart from the -1 used for header and
        // footer pictures, so each icon becomes one image object however often it is used.
        PlaceImage(FindOrAddImage(-2, index, icon), x, y - ih, w, ih);
        bottom = y - ih;
    }
    const double textBottom = WriteWrappedText(Paragraph.GetParaText(), Attrs, v_RightMargin, v_LeftMargin,
                                               AlignLeading, 0, y, x + IconTextIndent);
    // The lower of the icon's and the text's bottoms is returned, so the next paragraph clears
    // both.
    return std::min(bottom, textBottom);
}

double TPDFReporting::DrawPlaceHolder(TMarkupParagraph& Paragraph, const TTextDrawAttrs& Attrs, double y, double x)
{
    // Only placeholder paragraphs with a placeholder callback draw anything; otherwise y is
    // returned unchanged.
    const auto* holder = dynamic_cast<const TMarkupPlaceHolderParagraph*>(&Paragraph);
    if (!holder || !v_GetPlaceHolder)
        return y;
    const TPlaceHolderObject object = v_GetPlaceHolder(holder->GetClsId(), holder->GetObjId());
    const double h = v_TextAttrsManager->LineHeight(Attrs);
    // The object is framed by a third of a line height above and below.
    const double y1 = y - h / 3;
    // A picture takes precedence over a table when the object has both.
    if (object.HasPicture())
        return DrawPdfBitmap(holder->GetClsId(), holder->GetObjId(), v_RightMargin, v_LeftMargin,
                             Paragraph.GetTextAlign(), y1, x, object) -
               h / 3;
    if (object.Table)
        return DrawPdfTable(*object.Table, Paragraph.GetTextAlign(), y1, x) - h / 3;
    // An object with neither picture nor table takes no space.
    return y;
}

// This is an estimate for keep-together decisions. The numbered text is wrapped at the full body
// width, whatever the indent, and the title and heading spacings are added as DrawParagraph uses
// them, with a heading's space before taken as a third of its line.
double TPDFReporting::ParagraphHeight(TMarkupParagraph& Paragraph)
{
    const TTextAttrsManager& m = *v_TextAttrsManager;
    const TTextDrawAttrs attrs = v_Structure->GetParagraphTextAttr(Paragraph);
    const QString text = v_Structure->NumberPrefix(Paragraph) + Paragraph.GetParaText();
    double height = m.WrapHeight(text, attrs, v_RightMargin - v_LeftMargin);
    const TParagraphType type = Paragraph.GetType();
    if (type >= PHeading1 && type <= PHeading3)
        height += m.LineHeight(attrs) / 3 + 6 * m.GetScale();
    else if (type == PTitle)
        height += 12 * m.GetScale();
    return height;
}

bool TPDFReporting::HeadingAlone(const TMarkupParagraph& Paragraph, double y)
{
    const auto isHeading = [](const TMarkupParagraph& P) { return P.GetType() >= PHeading1 && P.GetType() <= PHeading3; };
    // Only a heading on a page that already has body content is moved; on a fresh page a break
    // would gain nothing. Without a placeholder callback nothing is checked.
    if (!isHeading(Paragraph) || !v_PageHasBody || !v_GetPlaceHolder)
        return false;
    // A heading is not left at the foot of a page: it needs room for the headings that follow it
    // and the first line (or the first rows, or the picture) of what they introduce.
    double need = 0;
    const TMarkupParagraph* p = &Paragraph;
    // Up to four consecutive headings in drawing order are summed, so a chapter heading followed
    // by section headings moves as one group.
    for (int steps = 0; p && isHeading(*p) && steps < 4; ++steps) {
        // A heading that follows and moves on with what it is kept with takes this one along.
        const TMarkupParagraph* partner = nullptr;
        // When a following heading has its own keep partner, its NeedsNewPage rule decides, tested
        // below the headings before it. The limit need <= FreshBodyHeight stops breaks for a group
        // no page could hold.
        if (p != &Paragraph && p->GetNewPage(&partner) && partner)
            return NeedsNewPage(*p, y - need) && need <= FreshBodyHeight();
        need += ParagraphHeight(const_cast<TMarkupParagraph&>(*p));
        p = NextInDrawingOrder(*p);
    }
    // What follows the headings and is kept with a picture or table (a caption) takes them along.
    const TMarkupParagraph* partner = nullptr;
    // The same hand-over applies to the first paragraph after the headings, such as a caption kept
    // with its picture or table.
    if (p && p->GetNewPage(&partner) && partner)
        return NeedsNewPage(*p, y - need) && need <= FreshBodyHeight();
    if (const auto* holder = dynamic_cast<const TMarkupPlaceHolderParagraph*>(p)) {
        const TPlaceHolderObject object = v_GetPlaceHolder(holder->GetClsId(), holder->GetObjId());
        // Two thirds of a line height is the padding DrawPlaceHolder puts above and below the
        // object.
        need += 2 * v_TextAttrsManager->LineHeight(v_Structure->GetParagraphTextAttr(*holder)) / 3;
        if (object.HasPicture()) {
            int w = 0;
            int h = 0;
            // The picture is sized at the y it would start at, since FitBitmap shrinks pictures
            // that start near the top of the body.
            FitBitmap(object.PictureSize(), y - need, v_RightMargin, v_LeftMargin, w, h);
            need += h;
        } else if (object.Table) {
            // Only the first row group is needed: rows 0 through KeepTogetherUntil(0) are what
            // DrawPdfTable keeps together on one page.
            object.Table->CalcTblDimensions(v_GetPlaceHolder, v_RightMargin - v_LeftMargin);
            for (int r = 0; r <= object.Table->KeepTogetherUntil(0) && r < object.Table->RowCount(); ++r)
                need += object.Table->GetRowHeight(r);
        }
    } else if (p) {
        // Any other paragraph counts one line, which is enough to keep the heading from standing
        // alone.
        need += v_TextAttrsManager->LineHeight(v_Structure->GetParagraphTextAttr(*p));
    }
    // Example: y 150, bottom margin 57 and need 100 gives 50 < 57, so the heading moves, provided
    // a fresh body holds 100 points.
    return y - need < v_BottomMargin && need <= FreshBodyHeight();
}

// Order is depth first: the first child, else the next sibling of this paragraph or of its nearest
// ancestor that has one, else nullptr at the end of the tree.
const TMarkupParagraph* TPDFReporting::NextInDrawingOrder(const TMarkupParagraph& Paragraph)
{
    if (!Paragraph.GetChildren().empty())
        return Paragraph.GetChildren().front().get();
    for (const TMarkupParagraph* p = &Paragraph; p->GetParent(); p = p->GetParent()) {
        const auto& siblings = p->GetParent()->GetChildren();
        // The sibling search is linear; the last sibling never matches here, so the search climbs
        // on to the parent.
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == p)
                return siblings[i + 1].get();
    }
    return nullptr;
}

bool TPDFReporting::NeedsNewPage(const TMarkupParagraph& Paragraph, double y)
{
    const TMarkupParagraph* partner = nullptr;
    // A paragraph with no new-page flag never forces a break.
    if (!Paragraph.GetNewPage(&partner))
        return false;
    const auto* holder = dynamic_cast<const TMarkupPlaceHolderParagraph*>(partner);
    // A flagged paragraph whose partner is not a placeholder always starts a new page.
    if (!holder || !v_GetPlaceHolder)
        return true;
    // Kept together: a break only when the paragraph, what is drawn between it and its partner
    // (a few paragraphs at most) and the partner's object do not fit.
    double need = 0;
    const TMarkupParagraph* p = &Paragraph;
    // Everything from the paragraph up to, but not including, its partner is summed, for at most
    // ten paragraphs.
    for (int steps = 0; p && p != partner && steps < 10; ++steps) {
        need += ParagraphHeight(const_cast<TMarkupParagraph&>(*p));
        p = NextInDrawingOrder(*p);
    }
    // If the partner is not reached within ten steps, only the paragraph's own height is counted.
    if (p != partner)
        need = ParagraphHeight(const_cast<TMarkupParagraph&>(Paragraph));
    const TPlaceHolderObject object = v_GetPlaceHolder(holder->GetClsId(), holder->GetObjId());
    if (object.HasPicture()) {
        int w = 0;
        int h = 0;
        FitBitmap(object.PictureSize(), y - need, v_RightMargin, v_LeftMargin, w, h);
        // A picture counts its fitted height plus 4 points.
        need += h + 4;
    } else if (object.Table) {
        TTableFormatting& table = *object.Table;
        table.CalcTblDimensions(v_GetPlaceHolder, v_RightMargin - v_LeftMargin);
        double tableHeight = table.GetTableHeight();
        // A table taller than a page is split anyway: only its first rows go with the paragraph.
        if (tableHeight > FreshBodyHeight() - need) {
            tableHeight = 0;
            for (int r = 0; r <= table.KeepTogetherUntil(0) && r < table.RowCount(); ++r)
                tableHeight += table.GetRowHeight(r);
        }
        need += 6 + tableHeight;
    }
    // Equality counts as not fitting: with the bottom margin at 57 and y - need exactly 57, the
    // page breaks.
    return v_BottomMargin >= y - need;
}

// ---------------------------------------------------------------- pictures

void TPDFReporting::FitBitmap(QSize Bitmap, double y, double Right, double Left, int& Width, int& Height) const
{
    // Zero width and height mean nothing to draw; DrawPdfBitmap returns at once on them.
    Width = Height = 0;
    if (Bitmap.isEmpty())
        return;
    const double pw = Bitmap.width();
    const double ph = Bitmap.height();
    // eH fills the whole body height less 4 points; eW fills the given width less the cell spacing
    // v_XSpace.
    const double eH = (v_TopMargin - v_BottomMargin - 4) / ph;
    const double eW = (Right - Left - v_XSpace) / pw;
    double e = eW;
    // When height is the tighter limit and the picture starts within 60 points of the body top, it
    // shrinks to the room left instead of moving to a page it would fill no better.
    if (eH <= eW) {
        e = eH;
        // Near the top of the body the picture takes what the page has left.
        const double left = (y - v_BottomMargin - 4) / ph;
        if (v_TopMargin - y < 60 && left > 0)
            e = std::min(e, left);
    }
    // Pictures are drawn at 0.75 point per pixel, as the fonts, unless they must be smaller.
    e = std::clamp(e, 0.0, 0.75);
    // Rounded keeps the int conversion in range and turns a non-finite scale into 0.
    Width = Rounded(pw * e);
    Height = Rounded(ph * e);
}

double TPDFReporting::DrawPdfBitmap(int ClsId, int ObjId, double Right, double Left, TTextAlign Align, double y,
                                    double x, const TPlaceHolderObject& Picture)
{
    int dw = 0;
    int dh = 0;
    FitBitmap(Picture.PictureSize(), y, Right, Left, dw, dh);
    if (dw <= 0 || dh <= 0)
        return y;
    // The image object is registered before any page break, so the number it gets does not depend
    // on where the picture lands.
    const int index = FindOrAddImage(ClsId, ObjId, Picture);
    double yb = y - dh;
    // Only a page that already has body content is broken. A picture on an empty page is drawn
    // there; the new-page position is 4 points below the top.
    if (yb < v_BottomMargin && v_PageHasBody)
        yb = NewPage() - dh - 4;
    // A picture that would reach the right margin is pushed left to end on it. Otherwise it is
    // centred between x and Right, or set against Right.
    if (x + dw >= v_RightMargin)
        x = v_RightMargin - dw;
    else if (Align == AlignCentre)
        x = x + (Right - x - dw) / 2;
    else if (Align == AlignTrailing)
        x = Right - dw;
    PlaceImage(index, x, yb, dw, dh);
    return yb;
}

// ---------------------------------------------------------------- tables

double TPDFReporting::DrawPdfTable(TTableFormatting& Table, TTextAlign Align, double y, double x)
{
    // Column widths are computed for the room from x to the right margin, not for the whole body.
    Table.CalcTblDimensions(v_GetPlaceHolder, v_RightMargin - x);
    const int rows = Table.RowCount();
    // A table without rows or columns draws nothing and keeps y.
    if (rows == 0 || Table.ColumnCount() == 0)
        return y;
    // A table that does not fit what is left of the page, but would fit a page, starts on the next.
    const double height = Table.GetTableHeight();
    // The whole table moves to the next page only if it fits a fresh body less 8 points; a taller
    // table starts here and is split across pages.
    if (y - height < v_BottomMargin && height <= FreshBodyHeight() - 8 && v_PageHasBody)
        y = NewPage() - 8;
    const double width = Table.GetTableWidth();
    double x0 = x;
    // Centring uses the room between x and the right margin.
    if (Align == AlignCentre)
        x0 = (v_RightMargin + x - width) / 2;
    else if (Align == AlignTrailing)
        x0 = v_RightMargin - width;

    // Row by row; rows joined by a vertically merged block stay on one page together.
    int r = 0;
    // Each pass draws the rows that go on one page, then continues on the next.
    while (r < rows) {
        double unit = 0;
        // unit is the height of the row group that starts at r, the smallest piece that may not be
        // split.
        for (int k = r; k <= Table.KeepTogetherUntil(r); ++k)
            unit += Table.GetRowHeight(k);
        if (y - unit < v_BottomMargin && v_PageHasBody)
            y = NewPage();
        // The rows that fit on this page, at least one group.
        int last = r;
        double bottom = y;
        while (last < rows) {
            const int until = Table.KeepTogetherUntil(last);
            double h = 0;
            for (int k = last; k <= until; ++k)
                h += Table.GetRowHeight(k);
            // The first group is always taken, even one taller than the page, so r always advances
            // and the loop ends.
            if (last > r && bottom - h < v_BottomMargin)
                break;
            bottom -= h;
            // A whole group is taken at a time: last jumps past the group's final row.
            last = until + 1;
        }
        // Rows r through last - 1 are drawn with their top at y, and y drops to their bottom.
        DrawTableRows(Table, r, last - 1, x0, y);
        y = bottom;
        r = last;
    }
    return y;
}

void TPDFReporting::DrawTableRows(TTableFormatting& Table, int FromRow, int ToRow, double x0, double y)
{
    // Backgrounds first, then contents, then borders, so that no background covers a border.
    Table.ForEachCell(FromRow, ToRow, [&](const TCellPlace& p) {
        // Only the cell that starts a merged block fills it, over the block's full width and
        // height. p.Y is measured down from the rows' top.
        if (p.Starts)
            FillRect(Table.GetCell(p.Row, p.Col).CellBackground, x0 + p.X, y - p.Y, p.BlockWidth, p.BlockHeight);
    });
    Table.ForEachCell(FromRow, ToRow, [&](const TCellPlace& p) {
        if (p.Starts)
            DrawTableCell(Table, p.Row, p.Col, x0 + p.X, y - p.Y, p.BlockWidth, p.BlockHeight);
    });
    Table.ForEachCell(FromRow, ToRow, [&](const TCellPlace& p) {
        // Borders are stroked for every cell, in that cell's border colour, with the widths
        // GetDrawnBorders gives for it.
        const TColor color = Table.GetCell(p.Row, p.Col).CellBorder;
        const TCellBorders b = Table.GetDrawnBorders(p.Row, p.Col);
        const double cx = x0 + p.X;
        const double cy = y - p.Y;
        const auto side = [&](int Width, double X1, double Y1, double X2, double Y2) {
            if (Width <= 0)
                return;
            // The stroke colour is written only when it changes, keeping page streams short.
            if (!v_StrokeColorKnown || v_StrokeColor != color)
                SetRGBColor(color, false);
            StrokeLine(Width, X1, Y1, X2, Y2);
        };
        // Horizontal sides reach over the vertical ones, so that corners are closed.
        const double l = b.Left / 2.0;
        const double r = b.Right / 2.0;
        side(b.Left, cx, cy, cx, cy - p.Height);
        side(b.Right, cx + p.Width, cy, cx + p.Width, cy - p.Height);
        side(b.Top, cx - l, cy, cx + p.Width + r, cy);
        side(b.Bottom, cx - l, cy - p.Height, cx + p.Width + r, cy - p.Height);
    });
}

void TPDFReporting::DrawTableCell(TTableFormatting& Table, int Row, int Col, double cx, double y, double Width,
                                  double Height)
{
    const TCellRep& cell = Table.GetCell(Row, Col);
    // Text is inset by half the table's horizontal spacing on each side of the block.
    const double left = cx + Table.XSpace() / 2;
    const double right = cx + Width - Table.XSpace() / 2;
    TPlaceHolderObject object;
    // Only non-text cells ask the callback for an object; a default object has no picture, so the
    // text path is taken.
    if (!cell.CellIsText && v_GetPlaceHolder)
        object = v_GetPlaceHolder(cell.CellClsId, cell.CellObjId);
    if (object.HasPicture()) {
        double x = 0;
        double top = 0;
        double dw = 0;
        double dh = 0;
        // PicturePlace decides the picture's offset and size within the block; a false result
        // draws nothing.
        if (Table.PicturePlace(cell, object.PictureSize(), Width, Height, x, top, dw, dh))
            PlaceImage(FindOrAddImage(cell.CellClsId, cell.CellObjId, object), cx + x, y - top - dh, dw, dh);
        return;
    }
    // A non-text cell without a picture shows PlaceHolderText() instead.
    const QString text = cell.CellIsText ? cell.CellText : PlaceHolderText();
    if (text.trimmed().isEmpty())
        return;
    TTextDrawAttrs attrs = Table.GetCellTextAttrs(Row, Col);
    // FontIsUnicode is set from the text itself, since cell attributes do not carry it.
    attrs.FontIsUnicode = HasUnicodeChars(text);
    // v_InCell stops WriteWrappedText from breaking pages inside a row that DrawPdfTable has
    // already placed.
    v_InCell = true;
    // The first line starts half of (YSpace + 0.5) below the cell top.
    WriteWrappedText(text, attrs, right, left, cell.CellTextAlign, 0, y - (Table.YSpace() + 0.5) / 2, left);
    v_InCell = false;
}

// ---------------------------------------------------------------- headers and footers

double TPDFReporting::FrameGap() const
{
    // The gap between the header or footer and the body: 8 nominal, or 6 points at scale 0.75.
    return 8 * v_TextAttrsManager->GetScale();
}

void TPDFReporting::KeepBodyHeight(double& Top, double& Bottom)
{
    // Example: top 100 and bottom 60 give 40 < 72, so bottom becomes 28 and top stays 100. With
    // top under 72, bottom is 0 and top is raised to 72.
    if (Top - Bottom >= MinBodyHeight)
        return;
    Bottom = std::max(0.0, Top - MinBodyHeight);
    Top = Bottom + MinBodyHeight;
}

double TPDFReporting::BodyTop(TPageStructure* Structure) const
{
    // Without a header, or with an empty one, the body starts at the configured top margin.
    if (!Structure || Structure->GetTotalHeight() <= 0)
        return v_InitTopMargin;
    const double total = Structure->GetTotalHeight() + FrameGap();
    // The header plus gap must stay under HeaderLimit; if the margin leaves too little room, the
    // body top is lowered by what is missing.
    if (v_InitTopMargin + total > HeaderLimit)
        return HeaderLimit - total;
    return v_InitTopMargin;
}

double TPDFReporting::BodyBottom(TPageStructure* Structure) const
{
    if (!Structure || Structure->GetTotalHeight() <= 0)
        return v_InitBottomMargin;
    const double total = Structure->GetTotalHeight() + FrameGap();
    // Likewise the footer plus gap must stay above FooterLimit, which raises the body bottom.
    if (v_InitBottomMargin - total < FooterLimit)
        return total + FooterLimit;
    return v_InitBottomMargin;
}

double TPDFReporting::FreshBodyHeight() const
{
    // Measured with the regular header and footer, which are the frames of every page after the
    // first.
    double top = BodyTop(v_Header);
    double bottom = BodyBottom(v_Footer);
    KeepBodyHeight(top, bottom);
    return top - bottom;
}

void TPDFReporting::DrawPageHeader(TPageStructure* Structure)
{
    // The margin is set even when there is no header, so each page starts from the header's own
    // layout.
    v_TopMargin = BodyTop(Structure);
    if (!Structure || Structure->GetTotalHeight() <= 0)
        return;
    // The header is drawn from its top: the band first, then its lines below the band's height.
    const double top = v_TopMargin + FrameGap() + Structure->GetTotalHeight();
    // v_DrawingFrame stops page breaks and keeps frame drawing from counting as page body.
    v_DrawingFrame = true;
    DrawPageBand(*Structure, top);
    DrawPageLines(*Structure, top - Structure->GetSmallHeight());
    v_DrawingFrame = false;
}

void TPDFReporting::DrawPageFooter(TPageStructure* Structure)
{
    v_BottomMargin = BodyBottom(Structure);
    if (!Structure || Structure->GetTotalHeight() <= 0)
        return;
    v_DrawingFrame = true;
    // The footer is drawn downwards from the gap below the body: its lines first, then the band
    // under them.
    const double y = DrawPageLines(*Structure, v_BottomMargin - FrameGap());
    DrawPageBand(*Structure, y);
    v_DrawingFrame = false;
}

double TPDFReporting::DrawPageLines(TPageStructure& Structure, double y)
{
    // Elements 1 and 2 are the full-width lines, stacked in that order.
    for (int line = 1; line <= 2; ++line)
        if (const TPageText* text = Structure.GetGlobalElement(line))
            y = WriteWrappedText(text->GetText(), Structure.GetTextAttrs(*text), v_RightMargin, v_LeftMargin,
                                 AlignLeading, 0, y, v_LeftMargin);
    return y;
}

void TPDFReporting::DrawPageBand(TPageStructure& Structure, double Top)
{
    const double R = v_RightMargin;
    const double L = v_LeftMargin;
    // g keeps the middle slot 4 nominal points (3 points at 0.75) clear of its neighbours.
    const double g = 4 * v_TextAttrsManager->GetScale();
    const double t = (R - L) / 3;
    // Left and right slots are SlotWidth wide, at least 1 point; the middle one is the central
    // third of the body.
    const double slot = std::max(Structure.SlotWidth(R - L), 1.0);
    const double band = Structure.GetSmallHeight();
    DrawPageElement(Structure, Structure.GetElement(LeftElement), band, L + slot, L, AlignLeading, Top, L);
    DrawPageElement(Structure, Structure.GetElement(MiddleElement), band, L + 2 * t - g, L + t + g, AlignCentre, Top,
                    L + t + g);
    DrawPageElement(Structure, Structure.GetElement(RightElement), band, R, R - slot, AlignTrailing, Top, R - slot);
}

void TPDFReporting::DrawPageElement(TPageStructure& Structure, TPageElement* Element, double BandHeight, double Right,
                                    double Left, TTextAlign Align, double Top, double x)
{
    if (!Element)
        return;
    // Elements are centred vertically in the band by half their spare height.
    const double d = (BandHeight - Element->GetHeight()) / 2;
    if (auto* text = dynamic_cast<TPageText*>(Element)) {
        // The page number is set before the text is read, so automatic paging shows the page being
        // drawn.
        if (auto* paging = dynamic_cast<TAutoPaging*>(text))
            paging->SetPageNr(v_PageCount);
        WriteWrappedText(text->GetText(), Structure.GetTextAttrs(*text), Right, Left, Align, 0, Top - d, x);
    } else if (auto* picture = dynamic_cast<TPageBitmap*>(Element)) {
        const double w = picture->GetWidth();
        const double h = picture->GetHeight();
        // Pictures with no size are skipped.
        if (w <= 0 || h <= 0)
            return;
        double px = Left;
        if (Align == AlignCentre)
            px = Left + (Right - Left - w) / 2;
        else if (Align == AlignTrailing)
            px = Right - w;
        // Header and footer pictures are keyed by class -1 and their object id.
        PlaceImage(FindOrAddImage(-1, picture->GetObjId(), picture->GetBitmap()), px, Top - d - h, w, h);
    }
}

} // namespace brisavent
