#pragma once
// The report's table model: a grid of cells holding a text or a placeholder object (a picture, or
// an object the caller measures and draws), with per-cell fonts, colours, alignment, borders and
// merged blocks, and the layout that turns it into column widths and row heights. The PDF writer
// and the screen renderer draw the same layout.
//
// Sizes are in the units of the shared text measurer: points in PDF output (font scale 0.75),
// pixels on screen (font scale 1). Requested cell widths are given at font scale 1 and scaled with
// the fonts, so a table keeps its proportions in both.

#include "TextMarkup.h"

#include <functional>
#include <vector>

namespace brisavent {

// Measures a placeholder object for a requested width (0: its natural width).
using CB_TblCalcDimensions = std::function<void(const TPlaceHolderObject& Object, double RequestedWidth, double& Width,
                                                double& Height)>;
// Draws a placeholder object on screen with its top-left corner at (X, Y) in a cell Width wide.
using CB_TblDrawObject = std::function<void(const TPlaceHolderObject& Object, double X, double Y, TTextAlign Align,
                                            double Width)>;

struct TCellRep {
    bool CellHidden = false;
    bool CellIsText = true;
    bool CellIsUnicode = false;
    int CellHMergeFromIndex = 0;
    int CellHMergeToIndex = 0;
    int CellVMergeFromIndex = 0;
    int CellVMergeToIndex = 0;
    int CellWidth = 0;            // requested width at font scale 1; 0 = natural width
    int CellRealWidth = 0;        // computed by CalcTblDimensions
    int CellRealHeight = 0;
    int CellLeftBorder = 1;
    int CellRightBorder = 1;
    int CellTopBorder = 1;
    int CellBottomBorder = 1;
    int CellClsId = 0;
    int CellObjId = 0;
    int CellFontIndex = 0;
    TFontStyles CellFontStyles = 0;
    TColor CellFontColor = 0xFF000000;
    TTextAlign CellTextAlign = AlignLeading;
    QString CellText;
    TColor CellBackground = 0xFFFFFFFF;
    TColor CellBorder = 0xFF000000;
    CB_TblCalcDimensions CellCalcdimensions;
    CB_TblDrawObject CellDrawObj;
};
using TRowRep = std::vector<TCellRep>;
using TTableRep = std::vector<TRowRep>;

// The text shown in a cell whose object is neither a picture nor measured by the cell's callback.
QString PlaceHolderText();

enum TCellState { CellIsNormal, CellIsMerged, IgnoreCell };

// Where a cell is drawn, from the table's left edge and from the top of the first row drawn
// (downwards): its own size, and the size of the block it starts.
struct TCellPlace {
    int Row = 0;
    int Col = 0;
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    double BlockWidth = 0;
    double BlockHeight = 0;
    bool Starts = false;   // a single cell or the first of a block: it draws background and content
};

struct TCellBorders {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    bool AllEqual() const { return Left == Right && Left == Top && Left == Bottom; }
};

class TTableFormatting {
public:
    TTableFormatting(int Rows, int Columns, TTextAttrsManager& SharedTextAttrsManager, double TblFontSize,
                     TFontStyles TblFontStyles, TColor TblFontColor);
    TTableFormatting(const TTableFormatting&) = delete;
    TTableFormatting& operator=(const TTableFormatting&) = delete;

    int RowCount() const { return int(v_Table.size()); }
    int ColumnCount() const { return v_Table.empty() ? 0 : int(v_Table.front().size()); }
    void GetTableDims(int& Rows, int& Columns) const;

    // Content. A row or column index just past the grid (or further) appends one row or column
    // and writes into it; negative indexes are ignored.
    void SetText(int Row, int Col, const QString& TheText);
    QString GetText(int Row, int Col) const;
    void SetPlaceHolder(int Row, int Col, int ClsId, int ObjId, CB_TblCalcDimensions CalcDimensions = {},
                        CB_TblDrawObject DrawObject = {});
    bool GetPlaceHolder(int Row, int Col, int& ClsId, int& ObjId) const;
    bool IsTextCell(int Row, int Col) const;
    int GetCellWidth(int Row, int Col) const;

    // A block of cells shown as one; ignored unless it lies inside the grid and has more than one
    // cell. Its first cell (top left) carries the content.
    void MergeCells(int RowFrom, int RowTo, int ColFrom, int ColTo);
    TCellState IsMergedCell(int Row, int Col, int& RowFrom, int& RowTo, int& ColFrom, int& ColTo) const;
    TCellState IsMergedCell(int Row, int Col) const;

    // Per cell. A font size above 0 registers that size; 0 keeps the cell's size.
    void SetCellTextAttrs(int Row, int Col, double FontSize, TFontStyles FontStyles, TColor FontColor);
    TTextDrawAttrs GetCellTextAttrs(int Row, int Col) const;
    void SetCellFontColor(int Row, int Col, TColor FontColor);
    void SetCellTextAlign(int Row, int Col, TTextAlign Align);
    TTextAlign GetCellTextAlign(int Row, int Col) const;
    void SetCellBackground(int Row, int Col, TColor Background);
    TColor GetCellBackground(int Row, int Col) const;
    void SetCellBorderColor(int Row, int Col, TColor Border);
    TColor GetCellBorderColor(int Row, int Col) const;
    void SetCellAllBorders(int Row, int Col, int Width);
    void SetCellLeftBorder(int Row, int Col, int Width);
    void SetCellRightBorder(int Row, int Col, int Width);
    void SetCellTopBorder(int Row, int Col, int Width);
    void SetCellBottomBorder(int Row, int Col, int Width);
    TCellBorders GetCellBorders(int Row, int Col) const;
    void SetCellHidden(int Row, int Col, bool Hidden);
    bool GetCellHidden(int Row, int Col) const;
    void SetCellWidth(int Row, int Col, int Width);

    // Per row.
    void SetRowTextAttrs(int Row, double FontSize, TFontStyles FontStyles, TColor FontColor);
    void SetRowTextAlign(int Row, TTextAlign Align);
    void SetRowBackground(int Row, TColor Background);
    void SetRowAllBorders(int Row, int Width);   // top and bottom of every cell, left of the first, right of the last
    void SetRowTopBorder(int Row, int Width);
    void SetRowBottomBorder(int Row, int Width);

    // Per column.
    void SetColWidth(int Col, int Width);
    void SetColTextAttrs(int Col, double FontSize, TFontStyles FontStyles, TColor FontColor);
    void SetColTextAlign(int Col, TTextAlign Align);
    void SetColBackground(int Col, TColor Background);
    void SetColAllBorders(int Col, int Width);   // left and right of every cell, top of the first, bottom of the last
    void SetColLeftBorder(int Col, int Width);
    void SetColRightBorder(int Col, int Width);

    // The whole table.
    void SetTblTextAttrs(double FontSize, TFontStyles FontStyles, TColor FontColor);
    void SetTblBackground(TColor Background);
    void SetTblAllBorders(int Width);            // the outer frame only
    void SetTblBorderColor(TColor Border);

    // Column widths and row heights for the font scale in effect; a table wider than MaxWidth
    // (when above 0) gets narrower columns in proportion and wraps their texts. Nothing is done
    // when neither the scale, MaxWidth nor the table changed since the last layout.
    void CalcTblDimensions(const CB_GetPlaceHolder& GetPlaceHolder, double MaxWidth = 0);
    const TTableRep& GetTable() const { return v_Table; }
    const TCellRep& GetCell(int Row, int Col) const { return v_Table[size_t(Row)][size_t(Col)]; }
    TTextAttrsManager& GetTextAttrsManager() const { return *v_TextAttrsManager; }

    // After CalcTblDimensions: the column widths, row heights and the table's size.
    int GetColumnWidth(int Col) const;
    int GetRowHeight(int Row) const;
    double GetTableWidth() const;
    double GetTableHeight() const;
    // Size of a cell or of the merged block it starts (the sum of its columns and rows).
    void GetBlockSize(int Row, int Col, double& Width, double& Height) const;
    // Borders as drawn: the inner sides of a merged block are not drawn.
    TCellBorders GetDrawnBorders(int Row, int Col) const;
    // The cells of rows FromRow to ToRow that are not hidden, row by row, after the layout.
    void ForEachCell(int FromRow, int ToRow, const std::function<void(const TCellPlace&)>& Each) const;
    // The rows from Row to the end of every vertically merged block that overlaps them: the rows
    // that must be kept on one page together. Returns the last row of that group.
    int KeepTogetherUntil(int Row) const;

    // Inner space of a cell at the layout's font scale: horizontal (both sides together) and
    // vertical for text.
    double XSpace() const;
    double YSpace() const;
    // The drawn size of a cell picture of PixelWidth x PixelHeight in a block Width wide.
    void PictureSize(int PixelWidth, int PixelHeight, double Width, double& DrawWidth, double& DrawHeight) const;
    // Where the picture of a cell (or of the block it starts, Width x Height) is drawn: its left
    // edge by the cell's alignment and its top, centred in the height, from the cell's top-left
    // corner, and its drawn size. False when it has no size.
    bool PicturePlace(const TCellRep& Cell, QSize Bitmap, double Width, double Height, double& X, double& Top,
                      double& DrawWidth, double& DrawHeight) const;

private:
    bool Inside(int Row, int Col) const;
    TCellRep* Cell(int Row, int Col);
    const TCellRep* Cell(int Row, int Col) const;
    // The cell to write content into, growing the grid by one row or column when asked past it.
    TCellRep* GrowTo(int Row, int Col);
    TCellRep NewCell() const;
    void Changed() { v_CalcedWithScale = -1; }
    // Applies a size (when above 0), styles and colour to a cell.
    std::function<void(TCellRep&, int)> TextAttrsSetter(double FontSize, TFontStyles FontStyles, TColor FontColor);
    template <class F> void ForRow(int Row, F&& Each);
    template <class F> void ForCol(int Col, F&& Each);
    // The content size of a block's first cell in a space Width wide (0: natural), inner space
    // included.
    void ContentSize(const TCellRep& C, const CB_GetPlaceHolder& GetPlaceHolder, double Width, double& W,
                     double& H) const;
    void Layout(const CB_GetPlaceHolder& GetPlaceHolder, const std::vector<int>& ForcedWidths);

    int v_FontIndex = 0;
    TFontStyles v_FontStyles = 0;
    TColor v_FontColor = 0xFF000000;
    TTextAttrsManager* v_TextAttrsManager;
    TTableRep v_Table;
    std::vector<int> v_ColWidths;
    std::vector<int> v_RowHeights;
    double v_CalcedWithScale = -1;
    double v_CalcedWithMaxWidth = 0;
};

} // namespace brisavent
