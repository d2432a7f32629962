#pragma once
// Draws a whole document tree on screen (the report preview): the paragraphs laid out as in the
// PDF file, with the same wrapping, indents, spacing, pictures and tables, on one continuous
// surface with y growing downwards, in pixels at font scale 1. Only what overlaps the visible
// window is painted; the whole tree is laid out to give its height.

#include "WorldToCanvas.h"
#include "TableDrawing.h"
#include "TextMarkup.h"

namespace brisavent {

class TTextDrawing : public TWorldToCanvas {
public:
    TTextDrawing(QPainter* FromCanvas, CB_GetPlaceHolder GetPlaceHolder);

    // The visible window: from YOffset down, TheHeight high; TheWidth is the right limit of text.
    void SetDimensions(double YOffset, double TheWidth, double TheHeight);
    // Message MsgNr of the catalogue in red at the top left, for a report that cannot be shown.
    void DrawMessage(int MsgNr);
    // Draws the tree from (InitX, InitY); Height is the y reached (0 for an empty tree) and Width
    // the right limit, widened by objects wider than the window.
    void DrawTextMarkup(TTextMarkup& TheMarkup, double InitX, double InitY, double& Width, double& Height);

private:
    double DrawParagraph(TMarkupParagraph& Paragraph, double y, double x);
    double WriteWrappedText(const QString& Text, const TTextDrawAttrs& Attrs, TTextAlign Align, double ContX, double y,
                            double x);
    double DrawPlaceHolder(TMarkupPlaceHolderParagraph& Paragraph, const TTextDrawAttrs& Attrs, double y, double x);
    bool Visible(double Top, double Bottom) const { return Bottom > v_YOffset && Top < v_YOffset + v_Height; }

    TTextMarkup* v_Markup = nullptr;
    TTextAttrsManager* v_TextAttrsManager = nullptr;
    CB_GetPlaceHolder v_GetPlaceHolder;
    TTableDrawing v_Tables;
    double v_YOffset = 0;
    double v_Width = 0;
    double v_Height = 0;
};

} // namespace brisavent
