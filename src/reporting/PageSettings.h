#pragma once
// What a PDF page carries above or below its body: a header or a footer. A structure holds up to
// two full-width text lines and a band of three slots (left, middle, right), each holding a text,
// a page-number text or a picture. The PDF writer measures the structures once and draws them on
// every page.

#include "TextAttrsManager.h"

#include <QImage>
#include <QString>

#include <memory>

namespace brisavent {

enum TPosition : int { LeftElement = 0, MiddleElement = 1, RightElement = 2 };

class TPageElement {
public:
    virtual ~TPageElement() = default;
    void SetHeight(double TheHeight) { v_Height = TheHeight; }
    double GetHeight() const { return v_Height; }

private:
    double v_Height = 0;
};

class TPageBitmap : public TPageElement {
public:
    explicit TPageBitmap(const QImage& TheBitmap) : v_Bitmap(TheBitmap) {}
    const QImage& GetBitmap() const { return v_Bitmap; }
    void SetObjId(int TheId) { v_ObjId = TheId; }
    int GetObjId() const { return v_ObjId; }
    // Drawn width, set with the height by CalcTotalHeight.
    void SetWidth(double TheWidth) { v_Width = TheWidth; }
    double GetWidth() const { return v_Width; }

private:
    int v_ObjId = 0;
    double v_Width = 0;
    QImage v_Bitmap;
};

class TPageText : public TPageElement {
public:
    TPageText(const QString& TheText, int FontIndex, double RealFontSize, TFontStyles FontStyles, TColor FontColor);
    virtual QString GetText() const { return v_Text; }
    bool GetFontIsUnicode() const { return v_TextIsUnicode; }
    int GetFontIndex() const { return v_FontIndex; }
    double GetRealFontSize() const { return v_RealFontSize; }
    TFontStyles GetFontStyles() const { return v_FontStyles; }
    TColor GetFontColor() const { return v_FontColor; }

protected:
    QString v_Text;

private:
    bool v_TextIsUnicode;
    int v_FontIndex;
    double v_RealFontSize;
    TFontStyles v_FontStyles;
    TColor v_FontColor;
};

// A text followed by a space and the page number.
class TAutoPaging : public TPageText {
public:
    using TPageText::TPageText;
    void SetPageNr(int ThePageNr) { v_PageNr = ThePageNr; }
    QString GetText() const override;

private:
    int v_PageNr = 0;
};

class TPageStructure {
public:
    explicit TPageStructure(TTextAttrsManager& TextAttrsManager);
    TPageStructure(const TPageStructure&) = delete;
    TPageStructure& operator=(const TPageStructure&) = delete;

    // A text for full-width line 1 (SetGlobal1) or line 2.
    void AddGlobalElement(bool SetGlobal1, const QString& TheText, double FontSize, TFontStyles FontStyles,
                          TColor FontColor);
    // Slot content; adding to a slot replaces what it held.
    void AddTextElement(TPosition Position, const QString& TheText, double FontSize, TFontStyles FontStyles,
                        TColor FontColor);
    // TheText is the label shown before the page number.
    void AddAutoPageElement(TPosition Position, const QString& TheText, double FontSize, TFontStyles FontStyles,
                            TColor FontColor);
    void AddBitmapElement(TPosition Position, const QImage& TheBitmap);

    TTextDrawAttrs GetTextAttrs(const TPageText& Element) const;
    void GetPageElements(TPageText*& GlobalElement1, TPageText*& GlobalElement2, TPageElement*& Left,
                         TPageElement*& Middle, TPageElement*& Right) const;
    TPageText* GetGlobalElement(int Line) const { return Line == 1 ? v_GlobalElement1.get() : v_GlobalElement2.get(); }
    TPageElement* GetElement(TPosition Position) const { return v_Slots[Position].get(); }

    // Heights of the two lines and the band for a body MaxWidth wide.
    void CalcTotalHeight(double MaxWidth);
    // Numbers the pictures of the left, middle and right slot from InitId on; returns the next id.
    int AssignPictIds(int InitId);
    double GetSmallHeight() const { return v_SmallHeight; }
    double GetTotalHeight() const { return v_TotalHeight; }
    // Width of a slot in a body MaxWidth wide at the font scale in effect.
    double SlotWidth(double MaxWidth) const;

private:
    std::unique_ptr<TPageText> MakeText(const QString& TheText, double FontSize, TFontStyles FontStyles,
                                        TColor FontColor, bool AutoPaging) const;

    TTextAttrsManager* v_TextAttrsManager;
    std::unique_ptr<TPageText> v_GlobalElement1;
    std::unique_ptr<TPageText> v_GlobalElement2;
    std::unique_ptr<TPageElement> v_Slots[3];
    double v_SmallHeight = 0;
    double v_TotalHeight = 0;
};

} // namespace brisavent
