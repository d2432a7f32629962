#pragma once
// Draws a report table on screen (the report preview), with the layout the PDF file gets: the
// same column widths, row heights, wrapping, merged blocks and borders, with y growing downwards
// and sizes in pixels at font scale 1. Only the rows inside the visible window are drawn.

#include "WorldToCanvas.h"
#include "TableFormatting.h"

namespace brisavent {

class TTableDrawing : public TWorldToCanvas {
public:
    TTableDrawing(QPainter* FromCanvas, CB_GetPlaceHolder GetPlaceHolder);

    // The visible window: from YOffset down, TheHeight high, TheWidth wide.
    void SetDimensions(double YOffset, double TheWidth, double TheHeight);
    // The table's size after its layout.
    void GetTableSizes(TTableFormatting& Table, double& TableWidth, double& TableHeight);
    // Draws the table with its top-left corner at (InitX, InitY).
    void DrawTable(TTableFormatting& Table, double InitX, double InitY);

private:
    void DrawCell(TTableFormatting& Table, int Row, int Col, double x, double y, double Width, double Height);

    CB_GetPlaceHolder v_GetPlaceHolder;
    double v_YOffset = 0;
    double v_Width = 0;
    double v_Height = 0;
};

} // namespace brisavent
