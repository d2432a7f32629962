/*
 * Measures, wraps and sets up report text using the metrics of an embedded font. Each width is the
 * sum of per-character widths read through NextReportChar, divided by 1000 and multiplied by the
 * font size and the screen scale. BreakLine finds how much of a text fits on one line.
 * ForEachLine, WrapLines and WrapHeight split a text by calling BreakLine repeatedly on what
 * remains. SetDrawingAttrs remembers the last attributes and surface so that only changed settings
 * are sent, and ResetTextAttrs forgets them.
 */
#include "TextAttrsManager.h"

#include "WorldToCanvas.h"

#include <cmath>

namespace brisavent {

// UTF-16 units are checked one at a time, so any surrogate (any character beyond the Basic
// Multilingual Plane) also counts as above 255.
bool HasUnicodeChars(QStringView Text)
{
    for (const QChar c : Text)
        if (c.unicode() > 255)
            return true;
    return false;
}

// Precondition: Index < Text.size(). A valid surrogate pair yields one code point and advances
// Index by two. A lone surrogate is returned as it is.
char32_t NextReportChar(QStringView Text, qsizetype& Index)
{
    const char16_t c = Text[Index].unicode();
    ++Index;
    if (QChar::isHighSurrogate(c) && Index < Text.size() && QChar::isLowSurrogate(Text[Index].unicode()))
        return QChar::surrogateToUcs4(c, Text[Index++].unicode());
    // C0 controls and 0x7F–0x9F are measured and drawn as a space.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return U' ';
    return c;
}

namespace {
TFontFace FaceOf(TFontStyles Styles)
{
    return TEmbeddedFont::FaceFor(Styles & StyleBold, Styles & StyleItalic);
}

// Attributes that match nothing real, so that the next use applies everything.
TTextDrawAttrs MatchNothing()
{
    return {true, 0, AllFontStyles, 0};
}
}

// A non-positive, NaN or infinite screen scale falls back to 1.
TTextAttrsManager::TTextAttrsManager(double ScreenScale)
    : v_ScreenScale(ScreenScale > 0 && std::isfinite(ScreenScale) ? ScreenScale : 1),
      v_LastDrawingAttrs(MatchNothing())
{
}

// A size within 0.01 of a registered one reuses its index (10 and 10.004 share one). New sizes are
// appended, so earlier indexes stay valid.
int TTextAttrsManager::AddFontSize(double FontSize)
{
    for (size_t i = 0; i < v_FontSizes.size(); ++i)
        if (std::abs(v_FontSizes[i] - FontSize) < 0.01)
            return int(i);
    v_FontSizes.push_back(FontSize);
    return int(v_FontSizes.size() - 1);
}

double TTextAttrsManager::GetFontSize(int FontIndex) const
{
    // An unknown index gives size 0 rather than failing.
    if (FontIndex < 0 || size_t(FontIndex) >= v_FontSizes.size())
        return 0;
    return v_FontSizes[size_t(FontIndex)] * v_Scale;
}

void TTextAttrsManager::SetFontFamilies(const QString& ASCIIFamily, const QString& UnicodeFamily)
{
    v_ASCIIFontFamily = ASCIIFamily;
    v_UnicodeFontFamily = UnicodeFamily;
}

void TTextAttrsManager::ResetTextAttrs()
{
    v_LastDrawingAttrs = MatchNothing();
    v_LastDrawing = nullptr;
}

double TTextAttrsManager::TextWidth(QStringView TheText, const TTextDrawAttrs& TextAttrs) const
{
    const TFontFace face = FaceOf(TextAttrs.FontStyles);
    long long units = 0;
    for (qsizetype i = 0; i < TheText.size();)
        units += TEmbeddedFont::CharWidth(face, NextReportChar(TheText, i));
    // Example: 500 units at size 10 and screen scale 1 gives a width of 5.
    return double(units) * TextAttrs.FontSize / 1000.0 * v_ScreenScale;
}

double TTextAttrsManager::LineHeight(const TTextDrawAttrs& TextAttrs) const
{
    return TEmbeddedFont::LineHeightEm() * TextAttrs.FontSize * v_ScreenScale;
}

double TTextAttrsManager::Ascent(const TTextDrawAttrs& TextAttrs) const
{
    return TEmbeddedFont::AscentEm() * TextAttrs.FontSize * v_ScreenScale;
}

void TTextAttrsManager::GetTextDims(QStringView TheText, const TTextDrawAttrs& TextAttrs, double& TextWidth,
                                    double& TextHeight) const
{
    TextWidth = this->TextWidth(TheText, TextAttrs);
    TextHeight = LineHeight(TextAttrs);
}

// Returns the number of UTF-16 units that make up the first line. Example: for "ab cd", where "ab
// c" fits but "ab cd" does not, fit is 4. TheText[4] is 'd', so the search back finds the space at
// 2 and returns 2.
qsizetype TTextAttrsManager::BreakLine(QStringView TheText, const TTextDrawAttrs& TextAttrs, double Available) const
{
    const TFontFace face = FaceOf(TextAttrs.FontStyles);
    const double factor = TextAttrs.FontSize / 1000.0 * v_ScreenScale;
    // The longest prefix strictly narrower than Available.
    long long units = 0;
    qsizetype fit = 0;
    qsizetype firstEnd = 0; // end of the first character, the least a line takes
    for (qsizetype i = 0; i < TheText.size();) {
        units += TEmbeddedFont::CharWidth(face, NextReportChar(TheText, i));
        if (firstEnd == 0)
            firstEnd = i;
        if (!(double(units) * factor < Available))
            break;
        fit = i;
    }
    if (fit >= TheText.size())
        return TheText.size();
    // When not even the first character fits, it is still taken, so callers always advance and
    // never loop forever.
    if (fit == 0)
        return firstEnd;
    // Whole words: the prefix ends where a space follows, else at its last space.
    if (TheText[fit] == u' ')
        return fit;
    // Stopping at k > 0, and skipping a space that follows another space, keeps this from
    // returning a line that is empty after trimming.
    for (qsizetype k = fit - 1; k > 0; --k)
        if (TheText[k] == u' ' && TheText[k - 1] != u' ')
            return k;
    return fit; // a word wider than the line is cut where the line ends
}

void TTextAttrsManager::ForEachLine(QStringView TheText, const TTextDrawAttrs& TextAttrs, double X, double Right,
                                    double ContX, const std::function<bool(QStringView Line, double X)>& Line) const
{
    QStringView rest = TheText;
    bool first = true;
    while (!rest.isEmpty()) {
        const qsizetype n = BreakLine(rest, TextAttrs, Right - X);
        // The untrimmed text is passed only when it all fits on the first line. Every other line
        // is trimmed. Returning false from Line stops the loop.
        if (!Line(n >= rest.size() && first ? rest : rest.left(n).trimmed(), X))
            return;
        rest = rest.mid(n).trimmed();
        first = false;
        // ContX applies to every line after the first; it is cleared once used so that X is set
        // only a single time.
        if (ContX > 0) {
            X = ContX;
            ContX = 0;
        }
    }
}

std::vector<QString> TTextAttrsManager::WrapLines(QStringView TheText, const TTextDrawAttrs& TextAttrs,
                                                  double Available) const
{
    std::vector<QString> lines;
    QStringView rest = TheText.trimmed();
    while (!rest.isEmpty()) {
        const qsizetype n = BreakLine(rest, TextAttrs, Available);
        lines.push_back(rest.left(n).trimmed().toString());
        rest = rest.mid(n).trimmed();
    }
    return lines;
}

double TTextAttrsManager::WrapHeight(QStringView TheText, const TTextDrawAttrs& TextAttrs, double Available) const
{
    qsizetype count = 0;
    QStringView rest = TheText.trimmed();
    while (!rest.isEmpty()) {
        rest = rest.mid(BreakLine(rest, TextAttrs, Available)).trimmed();
        ++count;
    }
    // Blank or empty text still takes the height of one line.
    return double(std::max<qsizetype>(count, 1)) * LineHeight(TextAttrs);
}

void TTextAttrsManager::SetDrawingAttrs(const TTextDrawAttrs& TextAttrs, TWorldToCanvas& Drawing)
{
    // A different surface gets every setting again, because it keeps its own font state.
    const bool all = v_LastDrawing != &Drawing;
    if (all || TextAttrs.FontIsUnicode != v_LastDrawingAttrs.FontIsUnicode) {
        const QString family = TextAttrs.FontIsUnicode ? v_UnicodeFontFamily : v_ASCIIFontFamily;
        Drawing.SetFontName(family.isEmpty() ? TEmbeddedFont::ScreenFontFamily() : family);
    }
    if (all || std::abs(TextAttrs.FontSize - v_LastDrawingAttrs.FontSize) > 0.01)
        Drawing.SetFontSize(TextAttrs.FontSize * v_ScreenScale);
    if (all || TextAttrs.FontStyles != v_LastDrawingAttrs.FontStyles)
        Drawing.SetFontStyles(TextAttrs.FontStyles);
    if (all || TextAttrs.FontColor != v_LastDrawingAttrs.FontColor)
        Drawing.SetFontColor(TextAttrs.FontColor);
    v_LastDrawingAttrs = TextAttrs;
    v_LastDrawing = &Drawing;
}

} // namespace brisavent
