#pragma once
// Text attributes and text measuring shared by every report layout: the document tree, tables,
// page headers and footers, the PDF writer and the screen preview.
//
// Sizes are registered once per document and referred to by index; a size handed out is the
// registered size times the font scale (0.75 in PDF output, so that a nominal 12 is 9 points).
// Text is measured with the advance widths of the report font (TEmbeddedFont), the widths the PDF
// file gives the reader and the screen font draws with; a line is as high as the font's ascent
// plus descent.

#include "EmbeddedTTFont.h"
#include "PreferenceStores.h"
#include "WorldToCanvas.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

namespace brisavent {

class TWorldToCanvas;

// Font styles (TFontStyle, TFontStyles) and alignments (TTextAlign) are those of the 2D drawing
// base, which also draws the report on screen.

struct TTextDrawAttrs {
    bool FontIsUnicode = false;       // the text has a code unit above 255
    double FontSize = 0;              // already multiplied by the font scale
    TFontStyles FontStyles = 0;
    TColor FontColor = 0xFF000000;
};

// True when Text holds a code unit above 255, which is drawn with the embedded font.
bool HasUnicodeChars(QStringView Text);

// The character of Text at Index as the report draws it, advancing Index past it: a surrogate
// pair gives its code point, and control characters (tabs, line ends) are drawn as spaces.
char32_t NextReportChar(QStringView Text, qsizetype& Index);

class TTextAttrsManager {
public:
    explicit TTextAttrsManager(double ScreenScale = 1);

    void SetScale(double TheScale) { v_Scale = TheScale; }
    double GetScale() const { return v_Scale; }
    double GetScreenScale() const { return v_ScreenScale; }

    // The index of an equal size already registered (difference below 0.01), else of the size
    // appended now.
    int AddFontSize(double FontSize);
    // Registered size times the font scale; 0 for an index never handed out.
    double GetFontSize(int FontIndex) const;
    int FontSizeCount() const { return int(v_FontSizes.size()); }

    void SetFontFamilies(const QString& ASCIIFamily, const QString& UnicodeFamily);
    QString GetASCIIFontFamily() const { return v_ASCIIFontFamily; }
    QString GetUnicodeFontFamily() const { return v_UnicodeFontFamily; }
    // Forgets the attributes last applied to a drawing target, so that the next use sets them all.
    void ResetTextAttrs();

    // Width of Text and the line height; an empty text is 0 wide and one line high.
    void GetTextDims(QStringView TheText, const TTextDrawAttrs& TextAttrs, double& TextWidth, double& TextHeight) const;
    double TextWidth(QStringView TheText, const TTextDrawAttrs& TextAttrs) const;
    double LineHeight(const TTextDrawAttrs& TextAttrs) const;
    // Height of the font above the baseline.
    double Ascent(const TTextDrawAttrs& TextAttrs) const;

    // The length of the first line of Text in a space Available wide: the longest run of whole
    // words that stays strictly narrower than Available, or, when even the first word is wider,
    // as much of that word as fits. At least one character, so that breaking a text into lines
    // always ends. The line is the prefix with its spaces trimmed; the rest follows, trimmed.
    qsizetype BreakLine(QStringView TheText, const TTextDrawAttrs& TextAttrs, double Available) const;
    // Breaks Text into the lines of a space from X to Right as every layout of the report does: a
    // text that fits keeps its spaces, the lines of a longer one are trimmed, and with ContX above
    // 0 the lines after the first start at ContX (a hanging indent). Calls Line with each line and
    // its x, in order, until it returns false.
    void ForEachLine(QStringView TheText, const TTextDrawAttrs& TextAttrs, double X, double Right, double ContX,
                     const std::function<bool(QStringView Line, double X)>& Line) const;
    // The lines of Text in a space Available wide (none for an empty text).
    std::vector<QString> WrapLines(QStringView TheText, const TTextDrawAttrs& TextAttrs, double Available) const;
    // The height of Text wrapped in a space Available wide: one line height per line, and one
    // line for an empty text.
    double WrapHeight(QStringView TheText, const TTextDrawAttrs& TextAttrs, double Available) const;

    // Applies family (by the Unicode flag), size, styles and colour to a drawing target, each only
    // when it differs from what was applied last.
    void SetDrawingAttrs(const TTextDrawAttrs& TextAttrs, TWorldToCanvas& Drawing);

private:
    double v_ScreenScale = 1;
    double v_Scale = 0;
    std::vector<double> v_FontSizes;
    QString v_ASCIIFontFamily;
    QString v_UnicodeFontFamily;
    TTextDrawAttrs v_LastDrawingAttrs;
    const TWorldToCanvas* v_LastDrawing = nullptr;
};

} // namespace brisavent
