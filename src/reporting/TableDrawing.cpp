/*
 * Draws a TTableFormatting on the TWorldToCanvas canvas, resolving placeholder cells through the
 * callback given at construction. SetDimensions sets the visible window. DrawTable lays the table
 * out, keeps the rows that fall inside that window and draws them in three passes. DrawCell
 * renders one block's picture, drawn object or wrapped text.
 */
#include "TableDrawing.h"

namespace brisavent {

TTableDrawing::TTableDrawing(QPainter* FromCanvas, CB_GetPlaceHolder GetPlaceHolder)
    : TWorldToCanvas(FromCanvas), v_GetPlaceHolder(std::move(GetPlaceHolder))
{
}

void TTableDrawing::SetDimensions(double YOffset, double TheWidth, double TheHeight)
{
    v_YOffset = YOffset;
    v_Width = TheWidth;
    v_Height = TheHeight;
}

void TTableDrawing::GetTableSizes(TTableFormatting& Table, double& TableWidth, double& TableHeight)
{
    Table.CalcTblDimensions(v_GetPlaceHolder);
    TableWidth = Table.GetTableWidth();
    TableHeight = Table.GetTableHeight();
}

void TTableDrawing::DrawTable(TTableFormatting& Table, double InitX, double InitY)
{
    Table.CalcTblDimensions(v_GetPlaceHolder);
    // The rows that overlap the window.
    int first = 0;
    double y = InitY;
    // Skips the rows that end at or above the window top, which leaves y at the top of the first
    // drawn row. The next loop then stops one past the first row that reaches the window bottom.
    // Example: with row heights 20, 30 and 25 from InitY 0, YOffset 40 and Height 30, rows 1 and 2
    // are drawn and y is 20.
    while (first < Table.RowCount() && y + Table.GetRowHeight(first) <= v_YOffset)
        y += Table.GetRowHeight(first++);
    int last = first;
    double bottom = y;
    while (last < Table.RowCount() && bottom < v_YOffset + v_Height)
        bottom += Table.GetRowHeight(last++);
    // A merged block begun above the window is drawn from its first row.
    for (int r = first; r < last; ++r)
        for (int c = 0; c < Table.ColumnCount(); ++c)
            while (Table.GetCell(r, c).CellVMergeFromIndex < first && first > 0)
                y -= Table.GetRowHeight(--first);

    // Backgrounds, then contents, then borders, so that no background covers a border.
    Table.ForEachCell(first, last - 1, [&](const TCellPlace& p) {
        // p.Y counts from the top of row first, hence y + p.Y. Only a block's starting cell paints
        // a background, and it paints over the whole block.
        if (!p.Starts)
            return;
        SetBrushColor(Table.GetCell(p.Row, p.Col).CellBackground);
        FillRectangle(InitX + p.X, y + p.Y, InitX + p.X + p.BlockWidth, y + p.Y + p.BlockHeight);
    });
    Table.ForEachCell(first, last - 1, [&](const TCellPlace& p) {
        if (p.Starts)
            DrawCell(Table, p.Row, p.Col, InitX + p.X, y + p.Y, p.BlockWidth, p.BlockHeight);
    });
    Table.ForEachCell(first, last - 1, [&](const TCellPlace& p) {
        // Borders are drawn per grid cell at single-cell size. GetDrawnBorders has already dropped
        // the inner edges of merged blocks, and sides with width zero are skipped.
        const TCellBorders b = Table.GetDrawnBorders(p.Row, p.Col);
        const double cx = InitX + p.X;
        const double cy = y + p.Y;
        SetPenColor(Table.GetCell(p.Row, p.Col).CellBorder);
        const auto side = [&](int Width, double X1, double Y1, double X2, double Y2) {
            if (Width <= 0)
                return;
            SetPenWidth(Width);
            DrawLine(X1, Y1, X2, Y2);
        };
        side(b.Left, cx, cy, cx, cy + p.Height);
        side(b.Right, cx + p.Width, cy, cx + p.Width, cy + p.Height);
        side(b.Top, cx, cy, cx + p.Width, cy);
        side(b.Bottom, cx, cy + p.Height, cx + p.Width, cy + p.Height);
    });
    SetPenWidth(1);
}

void TTableDrawing::DrawCell(TTableFormatting& Table, int Row, int Col, double x, double y, double Width,
                             double Height)
{
    const TCellRep& cell = Table.GetCell(Row, Col);
    // Half the horizontal padding, which is the content's inset from each side.
    const double h = Table.XSpace() / 2;
    TPlaceHolderObject object;
    if (!cell.CellIsText && v_GetPlaceHolder)
        object = v_GetPlaceHolder(cell.CellClsId, cell.CellObjId);
    if (object.HasPicture()) {
        double px = 0;
        double top = 0;
        double dw = 0;
        double dh = 0;
        // A picture scaled to nothing is skipped. Either way the cell returns here, so no text is
        // drawn over it.
        if (Table.PicturePlace(cell, object.PictureSize(), Width, Height, px, top, dw, dh))
            DrawResizeBitmap(object.PictureImage(), x + px, y + top, dw, dh);
        return;
    }
    if (!cell.CellIsText && !object.IsEmpty() && cell.CellDrawObj) {
        cell.CellDrawObj(object, x + h, y + Table.YSpace() / 2, cell.CellTextAlign, Width);
        return;
    }
    // A placeholder that has no picture and no drawing callback, or that has no resolver, shows
    // the marker text.
    const QString text = cell.CellIsText ? cell.CellText : PlaceHolderText();
    if (text.trimmed().isEmpty())
        return;
    TTextAttrsManager& m = Table.GetTextAttrsManager();
    TTextDrawAttrs attrs = Table.GetCellTextAttrs(Row, Col);
    // Taken from the text actually drawn, which may be the marker rather than the cell's own text.
    attrs.FontIsUnicode = HasUnicodeChars(text);
    m.SetDrawingAttrs(attrs, *this);
    const double lh = m.LineHeight(attrs);
    // Starts below half the vertical padding plus half of the 0.5 that ContentSize adds, then
    // moves down one line height per wrapped line.
    double ty = y + (Table.YSpace() + 0.5) / 2;
    m.ForEachLine(text, attrs, x + h, x + Width - h, 0, [&](QStringView Line, double) {
        if (cell.CellTextAlign == AlignCentre)
            AlignTextOut(x + Width / 2, ty, Line.toString(), AlignCentre);
        else if (cell.CellTextAlign == AlignTrailing)
            AlignTextOut(x + Width - h, ty, Line.toString(), AlignTrailing);
        else
            AlignTextOut(x + h, ty, Line.toString(), AlignLeading);
        ty += lh;
        return true;
    });
}

} // namespace brisavent
