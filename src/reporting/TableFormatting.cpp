/*
 * Holds a report table as a grid of cells, each either text or a placeholder (class id, object
 * id), with its font, alignment, colors, borders and merge bounds. Setters edit a cell, row,
 * column or the whole table, and those that can change sizes call Changed(). CalcTblDimensions
 * runs Layout, which measures each cell with ContentSize, fits merged blocks and settles one width
 * per column and one height per row. When a maximum width is exceeded, it lays the table out again
 * with proportionally narrowed columns. Drawing code then reads positions through ForEachCell,
 * GetBlockSize and GetDrawnBorders.
 */
#include "TableFormatting.h"

#include <algorithm>
#include <cmath>

namespace brisavent {

namespace {
// Rounds pixel sizes to the nearest whole number. Values beyond ±1e9 are clamped so the int
// conversion cannot overflow, and NaN or infinity give 0.
int Rounded(double V)
{
    return std::isfinite(V) ? int(std::nearbyint(std::clamp(V, -1e9, 1e9))) : 0;
}
}

// The text shown and measured for a placeholder cell that resolves to neither a picture nor a
// drawn object.
QString PlaceHolderText()
{
    return QStringLiteral("<<PLACE HOLDER>>");
}

TTableFormatting::TTableFormatting(int Rows, int Columns, TTextAttrsManager& SharedTextAttrsManager, double TblFontSize,
                                   TFontStyles TblFontStyles, TColor TblFontColor)
    : v_FontIndex(SharedTextAttrsManager.AddFontSize(TblFontSize)), v_FontStyles(TblFontStyles),
      v_FontColor(TblFontColor), v_TextAttrsManager(&SharedTextAttrsManager)
{
    // Negative row or column counts give an empty grid. Every cell starts with the table's font,
    // whose size is registered in the shared manager and kept as an index.
    v_Table.assign(size_t(std::max(Rows, 0)), TRowRep(size_t(std::max(Columns, 0)), NewCell()));
}

// Cells added later by GrowTo take the table's current defaults, which SetTblTextAttrs updates.
TCellRep TTableFormatting::NewCell() const
{
    TCellRep c;
    c.CellFontIndex = v_FontIndex;
    c.CellFontStyles = v_FontStyles;
    c.CellFontColor = v_FontColor;
    return c;
}

void TTableFormatting::GetTableDims(int& Rows, int& Columns) const
{
    Rows = RowCount();
    Columns = ColumnCount();
}

bool TTableFormatting::Inside(int Row, int Col) const
{
    return Row >= 0 && Col >= 0 && Row < RowCount() && Col < ColumnCount();
}

TCellRep* TTableFormatting::Cell(int Row, int Col)
{
    return Inside(Row, Col) ? &v_Table[size_t(Row)][size_t(Col)] : nullptr;
}

const TCellRep* TTableFormatting::Cell(int Row, int Col) const
{
    return Inside(Row, Col) ? &v_Table[size_t(Row)][size_t(Col)] : nullptr;
}

// Writing past the edge grows the grid by at most one column and one row, and the index moves to
// the new last one. In a 3×3 table, SetText(10, 10) makes it 4×4 and writes cell (3, 3). Negative
// indices give null.
TCellRep* TTableFormatting::GrowTo(int Row, int Col)
{
    if (Row < 0 || Col < 0)
        return nullptr;
    Changed();
    int cols = ColumnCount();
    if (Col >= cols) {
        for (TRowRep& row : v_Table)
            row.push_back(NewCell());
        // cols is raised so that a row added below gets the new column count as well.
        Col = cols++;
    }
    if (Row >= RowCount()) {
        v_Table.emplace_back(size_t(cols), NewCell());
        Row = RowCount() - 1;
    }
    return Cell(Row, Col);
}

// An out-of-range row is ignored. Otherwise Changed() is called once, then every cell of the row
// is visited, and its column index is passed to the callback.
template <class F> void TTableFormatting::ForRow(int Row, F&& Each)
{
    if (Row < 0 || Row >= RowCount())
        return;
    Changed();
    for (int c = 0; c < ColumnCount(); ++c)
        Each(v_Table[size_t(Row)][size_t(c)], c);
}

// The column counterpart of ForRow: the row index is passed to the callback.
template <class F> void TTableFormatting::ForCol(int Col, F&& Each)
{
    if (Col < 0 || Col >= ColumnCount())
        return;
    Changed();
    for (int r = 0; r < RowCount(); ++r)
        Each(v_Table[size_t(r)][size_t(Col)], r);
}

// ---------------------------------------------------------------- content

void TTableFormatting::SetText(int Row, int Col, const QString& TheText)
{
    if (TCellRep* c = GrowTo(Row, Col)) {
        c->CellIsText = true;
        c->CellText = TheText;
        // The Unicode flag is stored with the text so that ContentSize measures it with the
        // matching font.
        c->CellIsUnicode = HasUnicodeChars(TheText);
    }
}

QString TTableFormatting::GetText(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    return c ? c->CellText : QString();
}

void TTableFormatting::SetPlaceHolder(int Row, int Col, int ClsId, int ObjId, CB_TblCalcDimensions CalcDimensions,
                                      CB_TblDrawObject DrawObject)
{
    if (TCellRep* c = GrowTo(Row, Col)) {
        c->CellIsText = false;
        c->CellClsId = ClsId;
        c->CellObjId = ObjId;
        // These callbacks let ContentSize and the drawing code measure and draw objects that are
        // not pictures.
        c->CellCalcdimensions = std::move(CalcDimensions);
        c->CellDrawObj = std::move(DrawObject);
    }
}

// Returns false for text cells and for cells outside the grid, and leaves ClsId and ObjId
// untouched in that case.
bool TTableFormatting::GetPlaceHolder(int Row, int Col, int& ClsId, int& ObjId) const
{
    const TCellRep* c = Cell(Row, Col);
    if (!c || c->CellIsText)
        return false;
    ClsId = c->CellClsId;
    ObjId = c->CellObjId;
    return true;
}

bool TTableFormatting::IsTextCell(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    return c && c->CellIsText;
}

int TTableFormatting::GetCellWidth(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    return c ? c->CellWidth : 0;
}

void TTableFormatting::SetCellWidth(int Row, int Col, int Width)
{
    if (TCellRep* c = Cell(Row, Col)) {
        // Negative widths count as zero, and Layout sizes a zero-width cell to its content.
        c->CellWidth = std::max(Width, 0);
        Changed();
    }
}

// ---------------------------------------------------------------- merging

void TTableFormatting::MergeCells(int RowFrom, int RowTo, int ColFrom, int ColTo)
{
    // Ranges outside the grid, reversed ranges and a single cell are ignored without any effect.
    if (RowFrom < 0 || ColFrom < 0 || RowTo >= RowCount() || ColTo >= ColumnCount() || RowFrom > RowTo ||
        ColFrom > ColTo || (RowFrom == RowTo && ColFrom == ColTo))
        return;
    // A cell belongs to one block: blocks it overlaps are dissolved first.
    for (int r = RowFrom; r <= RowTo; ++r)
        for (int c = ColFrom; c <= ColTo; ++c) {
            // This is a copy, because the inner loops reset this same cell while they still read
            // the old block's bounds. Example: merging (0,0)–(0,1) over an earlier block
            // (0,1)–(1,2) first splits all six cells of that block back into single cells.
            const TCellRep old = v_Table[size_t(r)][size_t(c)];
            if (old.CellHMergeFromIndex == old.CellHMergeToIndex && old.CellVMergeFromIndex == old.CellVMergeToIndex)
                continue;
            for (int rr = old.CellVMergeFromIndex; rr <= old.CellVMergeToIndex; ++rr)
                for (int cc = old.CellHMergeFromIndex; cc <= old.CellHMergeToIndex; ++cc) {
                    TCellRep& x = v_Table[size_t(rr)][size_t(cc)];
                    x.CellHMergeFromIndex = x.CellHMergeToIndex = cc;
                    x.CellVMergeFromIndex = x.CellVMergeToIndex = rr;
                }
        }
    for (int r = RowFrom; r <= RowTo; ++r)
        for (int c = ColFrom; c <= ColTo; ++c) {
            TCellRep& x = v_Table[size_t(r)][size_t(c)];
            x.CellHMergeFromIndex = ColFrom;
            x.CellHMergeToIndex = ColTo;
            x.CellVMergeFromIndex = RowFrom;
            x.CellVMergeToIndex = RowTo;
        }
    Changed();
}

// Every cell of a block carries the block's bounds. Only the top-left cell reports CellIsMerged;
// the others report IgnoreCell, so layout and drawing handle each block once. Cells outside the
// grid and single cells give CellIsNormal with their own coordinates.
TCellState TTableFormatting::IsMergedCell(int Row, int Col, int& RowFrom, int& RowTo, int& ColFrom, int& ColTo) const
{
    const TCellRep* c = Cell(Row, Col);
    RowFrom = RowTo = Row;
    ColFrom = ColTo = Col;
    if (!c)
        return CellIsNormal;
    const bool merged =
        c->CellHMergeFromIndex != c->CellHMergeToIndex || c->CellVMergeFromIndex != c->CellVMergeToIndex;
    if (!merged)
        return CellIsNormal;
    RowFrom = c->CellVMergeFromIndex;
    RowTo = c->CellVMergeToIndex;
    ColFrom = c->CellHMergeFromIndex;
    ColTo = c->CellHMergeToIndex;
    return Row == RowFrom && Col == ColFrom ? CellIsMerged : IgnoreCell;
}

TCellState TTableFormatting::IsMergedCell(int Row, int Col) const
{
    int a, b, c, d;
    return IsMergedCell(Row, Col, a, b, c, d);
}

// ---------------------------------------------------------------- per cell, row, column, table

std::function<void(TCellRep&, int)> TTableFormatting::TextAttrsSetter(double FontSize, TFontStyles FontStyles,
                                                                      TColor FontColor)
{
    // The font size is registered once, before the lambda is built. A size of zero or less leaves
    // each cell's size as it is, while styles and color are always set.
    const int index = FontSize > 0 ? v_TextAttrsManager->AddFontSize(FontSize) : -1;
    return [=](TCellRep& c, int) {
        if (index >= 0)
            c.CellFontIndex = index;
        c.CellFontStyles = FontStyles;
        c.CellFontColor = FontColor;
    };
}

void TTableFormatting::SetCellTextAttrs(int Row, int Col, double FontSize, TFontStyles FontStyles, TColor FontColor)
{
    if (TCellRep* c = Cell(Row, Col)) {
        // Changed() is called because a new font size alters the cell's measured size.
        TextAttrsSetter(FontSize, FontStyles, FontColor)(*c, Col);
        Changed();
    }
}

TTextDrawAttrs TTableFormatting::GetCellTextAttrs(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    // Outside the grid, the table's default attributes are returned.
    if (!c)
        return {false, v_TextAttrsManager->GetFontSize(v_FontIndex), v_FontStyles, v_FontColor};
    return {c->CellIsUnicode, v_TextAttrsManager->GetFontSize(c->CellFontIndex), c->CellFontStyles, c->CellFontColor};
}

void TTableFormatting::SetCellFontColor(int Row, int Col, TColor FontColor)
{
    // The per-cell color, alignment and border setters do not call Changed(), because Layout uses
    // none of them. Alignment only places content within the space that is already laid out.
    if (TCellRep* c = Cell(Row, Col))
        c->CellFontColor = FontColor;
}

void TTableFormatting::SetCellTextAlign(int Row, int Col, TTextAlign Align)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellTextAlign = Align;
}

TTextAlign TTableFormatting::GetCellTextAlign(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    return c ? c->CellTextAlign : AlignLeading;
}

void TTableFormatting::SetCellBackground(int Row, int Col, TColor Background)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellBackground = Background;
}

TColor TTableFormatting::GetCellBackground(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    // Outside the grid, the defaults are white for the background and black for the border.
    return c ? c->CellBackground : 0xFFFFFFFF;
}

void TTableFormatting::SetCellBorderColor(int Row, int Col, TColor Border)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellBorder = Border;
}

TColor TTableFormatting::GetCellBorderColor(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    return c ? c->CellBorder : 0xFF000000;
}

void TTableFormatting::SetCellAllBorders(int Row, int Col, int Width)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellLeftBorder = c->CellRightBorder = c->CellTopBorder = c->CellBottomBorder = std::max(Width, 0);
}

void TTableFormatting::SetCellLeftBorder(int Row, int Col, int Width)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellLeftBorder = std::max(Width, 0);
}

void TTableFormatting::SetCellRightBorder(int Row, int Col, int Width)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellRightBorder = std::max(Width, 0);
}

void TTableFormatting::SetCellTopBorder(int Row, int Col, int Width)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellTopBorder = std::max(Width, 0);
}

void TTableFormatting::SetCellBottomBorder(int Row, int Col, int Width)
{
    if (TCellRep* c = Cell(Row, Col))
        c->CellBottomBorder = std::max(Width, 0);
}

TCellBorders TTableFormatting::GetCellBorders(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    if (!c)
        return {};
    return {c->CellLeftBorder, c->CellRightBorder, c->CellTopBorder, c->CellBottomBorder};
}

void TTableFormatting::SetCellHidden(int Row, int Col, bool Hidden)
{
    if (TCellRep* c = Cell(Row, Col)) {
        c->CellHidden = Hidden;
        Changed();
    }
}

bool TTableFormatting::GetCellHidden(int Row, int Col) const
{
    const TCellRep* c = Cell(Row, Col);
    return c && c->CellHidden;
}

void TTableFormatting::SetRowTextAttrs(int Row, double FontSize, TFontStyles FontStyles, TColor FontColor)
{
    ForRow(Row, TextAttrsSetter(FontSize, FontStyles, FontColor));
}

void TTableFormatting::SetRowTextAlign(int Row, TTextAlign Align)
{
    ForRow(Row, [&](TCellRep& c, int) { c.CellTextAlign = Align; });
}

void TTableFormatting::SetRowBackground(int Row, TColor Background)
{
    ForRow(Row, [&](TCellRep& c, int) { c.CellBackground = Background; });
}

void TTableFormatting::SetRowAllBorders(int Row, int Width)
{
    // Frames the row: top and bottom borders on every cell, a left border only on the first column
    // and a right border only on the last, with no inner vertical lines.
    const int w = std::max(Width, 0);
    const int last = ColumnCount() - 1;
    ForRow(Row, [&](TCellRep& c, int Col) {
        c.CellTopBorder = c.CellBottomBorder = w;
        if (Col == 0)
            c.CellLeftBorder = w;
        if (Col == last)
            c.CellRightBorder = w;
    });
}

void TTableFormatting::SetRowTopBorder(int Row, int Width)
{
    ForRow(Row, [&](TCellRep& c, int) { c.CellTopBorder = std::max(Width, 0); });
}

void TTableFormatting::SetRowBottomBorder(int Row, int Width)
{
    ForRow(Row, [&](TCellRep& c, int) { c.CellBottomBorder = std::max(Width, 0); });
}

void TTableFormatting::SetColWidth(int Col, int Width)
{
    ForCol(Col, [&](TCellRep& c, int) { c.CellWidth = std::max(Width, 0); });
}

void TTableFormatting::SetColTextAttrs(int Col, double FontSize, TFontStyles FontStyles, TColor FontColor)
{
    ForCol(Col, TextAttrsSetter(FontSize, FontStyles, FontColor));
}

void TTableFormatting::SetColTextAlign(int Col, TTextAlign Align)
{
    ForCol(Col, [&](TCellRep& c, int) { c.CellTextAlign = Align; });
}

void TTableFormatting::SetColBackground(int Col, TColor Background)
{
    ForCol(Col, [&](TCellRep& c, int) { c.CellBackground = Background; });
}

void TTableFormatting::SetColAllBorders(int Col, int Width)
{
    // Frames the column: left and right borders on every cell, a top border only on the first row
    // and a bottom border only on the last.
    const int w = std::max(Width, 0);
    const int last = RowCount() - 1;
    ForCol(Col, [&](TCellRep& c, int Row) {
        c.CellLeftBorder = c.CellRightBorder = w;
        if (Row == 0)
            c.CellTopBorder = w;
        if (Row == last)
            c.CellBottomBorder = w;
    });
}

void TTableFormatting::SetColLeftBorder(int Col, int Width)
{
    ForCol(Col, [&](TCellRep& c, int) { c.CellLeftBorder = std::max(Width, 0); });
}

void TTableFormatting::SetColRightBorder(int Col, int Width)
{
    ForCol(Col, [&](TCellRep& c, int) { c.CellRightBorder = std::max(Width, 0); });
}

void TTableFormatting::SetTblTextAttrs(double FontSize, TFontStyles FontStyles, TColor FontColor)
{
    // The same setter, applied to a scratch default cell, also updates the table's defaults, so
    // cells that GrowTo adds later follow the new attributes.
    const auto set = TextAttrsSetter(FontSize, FontStyles, FontColor);
    TCellRep defaults = NewCell();
    set(defaults, 0);
    v_FontIndex = defaults.CellFontIndex;
    v_FontStyles = FontStyles;
    v_FontColor = FontColor;
    for (int r = 0; r < RowCount(); ++r)
        ForRow(r, set);
    Changed();
}

void TTableFormatting::SetTblBackground(TColor Background)
{
    for (int r = 0; r < RowCount(); ++r)
        SetRowBackground(r, Background);
}

void TTableFormatting::SetTblAllBorders(int Width)
{
    // Sets only the table's outer frame. An empty table is left unchanged, because the
    // out-of-range indices are ignored.
    const int w = std::max(Width, 0);
    for (int r = 0; r < RowCount(); ++r) {
        SetCellLeftBorder(r, 0, w);
        SetCellRightBorder(r, ColumnCount() - 1, w);
    }
    SetRowTopBorder(0, w);
    SetRowBottomBorder(RowCount() - 1, w);
}

void TTableFormatting::SetTblBorderColor(TColor Border)
{
    for (TRowRep& row : v_Table)
        for (TCellRep& c : row)
            c.CellBorder = Border;
}

// ---------------------------------------------------------------- layout

double TTableFormatting::XSpace() const
{
    // The horizontal cell padding, scaled with the font scale, with half of it on each side.
    return 8 * v_TextAttrsManager->GetScale();
}

double TTableFormatting::YSpace() const
{
    return 6 * v_TextAttrsManager->GetScale();
}

// Converts pixels to a drawing size with the scale, then shrinks the picture proportionally if it
// is wider than the cell less its padding. Example: 400×200 px at scale 1 in a cell 308 wide
// leaves room for 300, so the factor is 0.75 and the picture is drawn 300×150.
void TTableFormatting::PictureSize(int PixelWidth, int PixelHeight, double Width, double& DrawWidth,
                                   double& DrawHeight) const
{
    const double s = v_TextAttrsManager->GetScale();
    DrawWidth = std::max(PixelWidth, 0) * s;
    DrawHeight = std::max(PixelHeight, 0) * s;
    const double room = Width - XSpace();
    if (DrawWidth > room && DrawWidth > 0) {
        const double f = std::max(room, 0.0) / DrawWidth;
        DrawWidth *= f;
        DrawHeight *= f;
    }
}

bool TTableFormatting::PicturePlace(const TCellRep& Cell, QSize Bitmap, double Width, double Height, double& X,
                                    double& Top, double& DrawWidth, double& DrawHeight) const
{
    PictureSize(Bitmap.width(), Bitmap.height(), Width, DrawWidth, DrawHeight);
    const double inner = XSpace() / 2;
    // Centred content sits in the middle, while trailing and leading content keep half the padding
    // from their edge. Vertically, the picture is always centred.
    X = Cell.CellTextAlign == AlignCentre     ? (Width - DrawWidth) / 2
        : Cell.CellTextAlign == AlignTrailing ? Width - inner - DrawWidth
                                              : inner;
    Top = (Height - DrawHeight) / 2;
    return DrawWidth > 0 && DrawHeight > 0;
}

void TTableFormatting::ContentSize(const TCellRep& C, const CB_GetPlaceHolder& GetPlaceHolder, double Width, double& W,
                                   double& H) const
{
    const TTextAttrsManager& m = *v_TextAttrsManager;
    const double s = m.GetScale();
    const double xs = XSpace();
    const double ys = YSpace();
    TPlaceHolderObject object;
    if (!C.CellIsText && GetPlaceHolder)
        object = GetPlaceHolder(C.CellClsId, C.CellObjId);
    // A picture's natural size is its scaled size plus XSpace in both directions. In a narrower
    // cell, the height follows the reduced width: 400×200 px at scale 1 needs 408×208, and at
    // width 208 its height becomes 8 + 200·200/400 = 108.
    if (object.HasPicture()) {
        const double pw = object.PictureSize().width() * s;
        const double ph = object.PictureSize().height() * s;
        W = Rounded(pw + xs);
        H = Rounded(ph + xs);
        if (Width > 0 && Width < W) {
            H = Rounded(xs + ph * std::max(Width - xs, 0.0) / pw);
            W = Width;
        }
        return;
    }
    // An object that is not a picture is measured by the cell's own callback. A width that is
    // given is kept unchanged.
    if (!C.CellIsText && !object.IsEmpty() && C.CellCalcdimensions) {
        double w = 0;
        double h = 0;
        C.CellCalcdimensions(object, Width, w, h);
        W = Width > 0 ? Width : Rounded(w + xs);
        H = Rounded(h + xs);
        return;
    }
    // Text is one line high plus 0.5 and the vertical padding. When a width is given and the
    // padded text is wider, the text is wrapped to that width less XSpace and the height grows
    // with its lines. A width of 0 means no limit.
    const QString& text = C.CellIsText ? C.CellText : PlaceHolderText();
    const TTextDrawAttrs attrs{C.CellIsText && C.CellIsUnicode, m.GetFontSize(C.CellFontIndex), C.CellFontStyles,
                               C.CellFontColor};
    const double lh = m.LineHeight(attrs);
    W = Rounded(m.TextWidth(text, attrs) + 0.5 + xs);
    H = Rounded(lh + 0.5 + ys);
    if (Width > 0 && Width < W) {
        H = Rounded(m.WrapHeight(text, attrs, Width - xs) + 0.5 + ys);
        W = Width;
    }
}

void TTableFormatting::Layout(const CB_GetPlaceHolder& GetPlaceHolder, const std::vector<int>& ForcedWidths)
{
    const double s = v_TextAttrsManager->GetScale();
    const int rows = RowCount();
    const int cols = ColumnCount();
    v_ColWidths.assign(size_t(cols), 0);
    v_RowHeights.assign(size_t(rows), 0);
    // One forced width per column, where 0 or a missing entry means not forced; CalcTblDimensions
    // passes these on its second pass.
    const auto forced = [&](int Col) { return size_t(Col) < ForcedWidths.size() ? ForcedWidths[size_t(Col)] : 0; };

    // 1. Natural sizes. A cell spanning columns leaves the column widths to the others, a cell
    // spanning rows the row heights; both are fitted once the grid is known.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            TCellRep& cell = v_Table[size_t(r)][size_t(c)];
            // Hidden cells and covered cells keep a real size of zero and affect neither their row
            // nor their column.
            cell.CellRealWidth = cell.CellRealHeight = 0;
            if (cell.CellHidden || IsMergedCell(r, c) == IgnoreCell)
                continue;
            const bool hMerged = cell.CellHMergeFromIndex != cell.CellHMergeToIndex;
            const bool vMerged = cell.CellVMergeFromIndex != cell.CellVMergeToIndex;
            // A horizontally merged cell is measured without constraint. Other cells take their
            // forced width if there is one, otherwise their own CellWidth scaled, otherwise (when
            // that is 0) their natural width.
            const int requested = hMerged ? 0 : forced(c) > 0 ? forced(c) : Rounded(cell.CellWidth * s);
            double w = 0;
            double h = 0;
            ContentSize(cell, GetPlaceHolder, requested, w, h);
            cell.CellRealWidth = requested > 0 ? requested : Rounded(w);
            cell.CellRealHeight = Rounded(h);
            if (!vMerged)
                v_RowHeights[size_t(r)] = std::max(v_RowHeights[size_t(r)], cell.CellRealHeight);
            if (!hMerged)
                v_ColWidths[size_t(c)] = std::max(v_ColWidths[size_t(c)], cell.CellRealWidth);
        }
    // Columns that only merged blocks cover take their share of the blocks' natural widths.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int r0, r1, c0, c1;
            const TCellRep& cell = v_Table[size_t(r)][size_t(c)];
            if (cell.CellHidden || IsMergedCell(r, c, r0, r1, c0, c1) != CellIsMerged)
                continue;
            // Counts the block's columns that still have zero width and that no forced width will
            // fill.
            int empty = 0;
            for (int k = c0; k <= c1; ++k)
                empty += v_ColWidths[size_t(k)] == 0 && forced(k) == 0 ? 1 : 0;
            if (empty == 0)
                continue;
            double w = 0;
            double h = 0;
            ContentSize(cell, GetPlaceHolder, 0, w, h);
            int covered = 0;
            for (int k = c0; k <= c1; ++k)
                covered += v_ColWidths[size_t(k)];
            // This is the block's natural width less what its already sized columns provide, at
            // least 1 per empty column. It is spread over the empty columns, with the remainder
            // going to the first ones: 101 over two columns gives 51 and 50. A block whose columns
            // all have widths is not widened here; its content wraps in step 2 instead.
            const int need = std::max(Rounded(w) - covered, empty);
            int given = 0;
            for (int k = c0; k <= c1; ++k)
                if (v_ColWidths[size_t(k)] == 0 && forced(k) == 0)
                    v_ColWidths[size_t(k)] = need / empty + (given++ < need % empty ? 1 : 0);
        }
    // Forced widths override everything that was measured.
    for (int c = 0; c < cols; ++c)
        if (forced(c) > 0)
            v_ColWidths[size_t(c)] = forced(c);

    // 2. Merged blocks: a block whose content needs more height than its rows spreads the rest
    // over them.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int r0, r1, c0, c1;
            const TCellRep& cell = v_Table[size_t(r)][size_t(c)];
            if (cell.CellHidden || IsMergedCell(r, c, r0, r1, c0, c1) != CellIsMerged)
                continue;
            int bw = 0;
            for (int k = c0; k <= c1; ++k)
                bw += v_ColWidths[size_t(k)];
            int bh = 0;
            for (int k = r0; k <= r1; ++k)
                bh += v_RowHeights[size_t(k)];
            double w = 0;
            double h = 0;
            // The block is measured at its total column width, so wrapped text gets its real
            // height. The missing height is spread with the remainder going to the first rows: 10
            // pixels over 3 rows adds 4, 3 and 3.
            ContentSize(cell, GetPlaceHolder, bw, w, h);
            const int need = Rounded(h) - bh;
            if (need <= 0)
                continue;
            const int n = r1 - r0 + 1;
            for (int k = r0; k <= r1; ++k)
                v_RowHeights[size_t(k)] += need / n + (k - r0 < need % n ? 1 : 0);
        }

    // 3. The uniform grid.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Every cell ends with its column's width and its row's height. A block's full size
            // comes from GetBlockSize.
            TCellRep& cell = v_Table[size_t(r)][size_t(c)];
            cell.CellRealWidth = v_ColWidths[size_t(c)];
            cell.CellRealHeight = v_RowHeights[size_t(r)];
        }
}

void TTableFormatting::CalcTblDimensions(const CB_GetPlaceHolder& GetPlaceHolder, double MaxWidth)
{
    const double s = v_TextAttrsManager->GetScale();
    // A maximum that is not finite or not positive is stored as 0, meaning no limit.
    const double maxWidth = std::isfinite(MaxWidth) && MaxWidth > 0 ? MaxWidth : 0;
    // Returns early when the scale and the limit both equal those of the last layout.
    if (s == v_CalcedWithScale && maxWidth == v_CalcedWithMaxWidth)
        return;
    Layout(GetPlaceHolder, {});
    const double width = GetTableWidth();
    if (maxWidth > 0 && width > maxWidth) {
        std::vector<int> forced(v_ColWidths.size());
        for (size_t c = 0; c < forced.size(); ++c)
            forced[c] = std::max(int(std::floor(v_ColWidths[c] * maxWidth / width)), 1);
        Layout(GetPlaceHolder, forced);
    }
    v_CalcedWithScale = s;
    v_CalcedWithMaxWidth = maxWidth;
}

int TTableFormatting::GetColumnWidth(int Col) const
{
    // Returns 0 for a column outside the grid or before any layout has run.
    return Col >= 0 && size_t(Col) < v_ColWidths.size() ? v_ColWidths[size_t(Col)] : 0;
}

int TTableFormatting::GetRowHeight(int Row) const
{
    return Row >= 0 && size_t(Row) < v_RowHeights.size() ? v_RowHeights[size_t(Row)] : 0;
}

double TTableFormatting::GetTableWidth() const
{
    double w = 0;
    for (int c : v_ColWidths)
        w += c;
    return w;
}

double TTableFormatting::GetTableHeight() const
{
    double h = 0;
    for (int r : v_RowHeights)
        h += r;
    return h;
}

// For a single cell, this gives its own column width and row height.
void TTableFormatting::GetBlockSize(int Row, int Col, double& Width, double& Height) const
{
    int r0, r1, c0, c1;
    IsMergedCell(Row, Col, r0, r1, c0, c1);
    Width = 0;
    Height = 0;
    for (int c = c0; c <= c1; ++c)
        Width += GetColumnWidth(c);
    for (int r = r0; r <= r1; ++r)
        Height += GetRowHeight(r);
}

// The inner edges of a merged block are dropped, so a block drawn cell by cell shows only its
// outer frame.
TCellBorders TTableFormatting::GetDrawnBorders(int Row, int Col) const
{
    TCellBorders b = GetCellBorders(Row, Col);
    int r0, r1, c0, c1;
    if (IsMergedCell(Row, Col, r0, r1, c0, c1) == CellIsNormal)
        return b;
    if (Col != c0)
        b.Left = 0;
    if (Col != c1)
        b.Right = 0;
    if (Row != r0)
        b.Top = 0;
    if (Row != r1)
        b.Bottom = 0;
    return b;
}

void TTableFormatting::ForEachCell(int FromRow, int ToRow, const std::function<void(const TCellPlace&)>& Each) const
{
    // Y is measured from the top of FromRow, not from the top of the table, and X from the table's
    // left edge.
    double y = 0;
    for (int r = std::max(FromRow, 0); r <= ToRow && r < RowCount(); ++r) {
        double x = 0;
        for (int c = 0; c < ColumnCount(); ++c) {
            TCellPlace place;
            place.Row = r;
            place.Col = c;
            place.X = x;
            place.Y = y;
            place.Width = place.BlockWidth = GetColumnWidth(c);
            place.Height = place.BlockHeight = GetRowHeight(r);
            // Only cells that start a block, whether normal or top-left, get the block size;
            // covered cells keep their own grid size.
            place.Starts = IsMergedCell(r, c) != IgnoreCell;
            if (place.Starts)
                GetBlockSize(r, c, place.BlockWidth, place.BlockHeight);
            // Hidden cells are not passed on, but they still advance x, so the columns stay
            // aligned.
            if (!GetCell(r, c).CellHidden)
                Each(place);
            x += place.Width;
        }
        y += GetRowHeight(r);
    }
}

// Finds the last row that must stay on one page with Row. Any vertical merge in the rows covered
// so far extends the range, and this repeats for each newly covered row. Example: a block from row
// 2 to 4 and another from row 4 to 6 give 6 for Row 2.
int TTableFormatting::KeepTogetherUntil(int Row) const
{
    int last = Row;
    for (int r = Row; r <= last && r < RowCount(); ++r)
        for (const TCellRep& c : v_Table[size_t(r)])
            if (c.CellVMergeFromIndex != c.CellVMergeToIndex)
                last = std::max(last, c.CellVMergeToIndex);
    return std::min(last, RowCount() - 1);
}

} // namespace brisavent
