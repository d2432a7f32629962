#include "TableDrawing.h"

namespace brisavent {

TTableDrawing::TTableDrawing(QPainter* FromCanvas, CB_GetPlaceHolder GetPlaceHolder)
    : TReportCanvas(FromCanvas), v_GetPlaceHolder(std::move(GetPlaceHolder))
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
    for (int pass = 0; pass < 3; ++pass) {
        double cy = y;
        for (int r = first; r < last; ++r) {
            double cx = InitX;
            for (int c = 0; c < Table.ColumnCount(); ++c) {
                const TCellRep& cell = Table.GetCell(r, c);
                const double cw = Table.GetColumnWidth(c);
                const double ch = Table.GetRowHeight(r);
                if (!cell.CellHidden) {
                    double bw = cw;
                    double bh = ch;
                    const bool drawn = Table.IsMergedCell(r, c) != IgnoreCell;
                    if (drawn)
                        Table.GetBlockSize(r, c, bw, bh);
                    if (pass == 0 && drawn) {
                        SetBrushColor(cell.CellBackground);
                        FillRectangle(cx, cy, cx + bw, cy + bh);
                    } else if (pass == 1 && drawn) {
                        DrawCell(Table, r, c, cx, cy, bw, bh);
                    } else if (pass == 2) {
                        const TCellBorders b = Table.GetDrawnBorders(r, c);
                        SetPenColor(cell.CellBorder);
                        const auto side = [&](int Width, double X1, double Y1, double X2, double Y2) {
                            if (Width <= 0)
                                return;
                            SetPenWidth(Width);
                            DrawLine(X1, Y1, X2, Y2);
                        };
                        side(b.Left, cx, cy, cx, cy + ch);
                        side(b.Right, cx + cw, cy, cx + cw, cy + ch);
                        side(b.Top, cx, cy, cx + cw, cy);
                        side(b.Bottom, cx, cy + ch, cx + cw, cy + ch);
                        SetPenWidth(1);
                    }
                }
                cx += cw;
            }
            cy += Table.GetRowHeight(r);
        }
    }
}

void TTableDrawing::DrawCell(TTableFormatting& Table, int Row, int Col, double x, double y, double Width,
                             double Height)
{
    const TCellRep& cell = Table.GetCell(Row, Col);
    const double h = Table.XSpace() / 2;
    TPlaceHolderObject object;
    if (!cell.CellIsText && v_GetPlaceHolder)
        object = v_GetPlaceHolder(cell.CellClsId, cell.CellObjId);
    if (object.Bitmap && !object.Bitmap->isNull()) {
        double dw = 0;
        double dh = 0;
        Table.PictureSize(object.Bitmap->width(), object.Bitmap->height(), Width, dw, dh);
        double px = x + h;
        if (cell.CellTextAlign == AlignCentre)
            px = x + (Width - dw) / 2;
        else if (cell.CellTextAlign == AlignTrailing)
            px = x + Width - h - dw;
        DrawResizeBitmap(*object.Bitmap, px, y + (Height - dh) / 2, dw, dh);
        return;
    }
    if (!cell.CellIsText && !object.IsEmpty() && cell.CellDrawObj) {
        cell.CellDrawObj(object, x + h, y + Table.YSpace() / 2, cell.CellTextAlign, Width);
        return;
    }
    const QString text = cell.CellIsText ? cell.CellText : PlaceHolderText();
    if (text.trimmed().isEmpty())
        return;
    TTextAttrsManager& m = Table.GetTextAttrsManager();
    TTextDrawAttrs attrs = Table.GetCellTextAttrs(Row, Col);
    attrs.FontIsUnicode = HasUnicodeChars(text);
    m.SetDrawingAttrs(attrs, *this);
    const double lh = m.LineHeight(attrs);
    double ty = y + (Table.YSpace() + 0.5) / 2;
    const double room = Width - 2 * h;
    std::vector<QString> lines;
    if (m.BreakLine(text, attrs, room) >= text.size())
        lines.push_back(text);
    else
        lines = m.WrapLines(text, attrs, room);
    for (const QString& line : lines) {
        if (cell.CellTextAlign == AlignCentre)
            AlignTextOut(x + Width / 2, ty, line, AlignCentre);
        else if (cell.CellTextAlign == AlignTrailing)
            AlignTextOut(x + Width - h, ty, line, AlignTrailing);
        else
            AlignTextOut(x + h, ty, line, AlignLeading);
        ty += lh;
    }
}

} // namespace brisavent
