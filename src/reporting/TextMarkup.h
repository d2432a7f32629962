#pragma once
// The document tree of a report: typed paragraphs (title, headings, numbered and bulleted items,
// icon texts, placeholders for tables and pictures, plain text) that the report builder adds one
// after the other and that the tree hangs under each other by their types, so that text follows
// its heading and headings nest by level. The tree also holds the per-type font settings, the
// heading and list numbering and the text measurer shared by every layout of the report.

#include "StoredPicture.h"
#include "TextAttrsManager.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace brisavent {

class TTableFormatting;

enum TParagraphType : int {
    PTitle = 0,
    PHeading1,
    PHeading2,
    PHeading3,
    PNumbered1,
    PNumbered2,
    PNumbered3,
    PBulleted1,
    PBulleted2,
    PBulleted3,
    PIconText,
    PPlaceHolder,
    PText,
};
inline constexpr int ParagraphTypeCount = PText + 1;

enum THeadingNumbering : int {
    HNumbering,  // "1 ", "1.2 ", "1.2.3 " before the heading text
    HSpacing,    // no prefix; children indented by the width of "WW"
    HNone,       // no prefix, no indent
};

enum TMarkupNumbering : int { MIsDigit, MIsLowercaseAlpha, IsUppercaseAlpha };

// What stands behind a placeholder (a table cell or a placeholder paragraph): a picture, a table,
// or another object that the caller's callbacks measure and draw. All null: nothing to draw.
// A picture is either decoded (Bitmap) or held compressed by an encoder (Stored): the PDF file
// needs only its size and its compressed pixels.
struct TPlaceHolderObject {
    const QImage* Bitmap = nullptr;
    TTableFormatting* Table = nullptr;
    const void* Other = nullptr;
    const TStoredPicture* Stored = nullptr;

    bool IsEmpty() const { return !Bitmap && !Table && !Other && !Stored; }
    bool HasPicture() const { return (Bitmap && !Bitmap->isNull()) || (Stored && !Stored->Size.isEmpty()); }
    QSize PictureSize() const { return Bitmap && !Bitmap->isNull() ? Bitmap->size() : Stored ? Stored->Size : QSize(); }
    // The picture's pixels: the bitmap, or the held picture decoded again (null when it has none).
    QImage PictureImage() const;
};

// The report's resolver of placeholders: (class id, object id) -> the object. The caller keeps
// what it returns alive for as long as the document is drawn.
using CB_GetPlaceHolder = std::function<TPlaceHolderObject(int ClsId, int ObjId)>;
// A placeholder paragraph's object on screen: its size for an available width, and its drawing.
using CB_TxtCalcDims = std::function<void(const TPlaceHolderObject& Object, double Available, double& Width,
                                          double& Height)>;
using CB_TxtDrawObject = std::function<void(const TPlaceHolderObject& Object, TTextAlign Align, double Width,
                                            double Y, double X)>;

// An entry of the document's outline (the PDF bookmarks and the table of contents) that points at
// the paragraph carrying it. Level 1 is the outermost.
struct TBookmark {
    int Level = 1;
    QString Title;
};

// What a document says about itself: written into the PDF file's information and catalogue.
struct TDocumentInfo {
    QString Title;
    QString Author;
    QString Subject;
    QString Keywords;
    QString Language;   // a language tag such as "en" or "pt"
};

class TMarkupParagraph {
public:
    TMarkupParagraph(TParagraphType ParagraphType, const QString& TheText, TTextAlign TextAlign = AlignLeading);
    virtual ~TMarkupParagraph() = default;
    TMarkupParagraph(const TMarkupParagraph&) = delete;
    TMarkupParagraph& operator=(const TMarkupParagraph&) = delete;

    // Asks for a page break before this paragraph. With a placeholder paragraph as partner the
    // break is made only when this paragraph and the partner's object do not fit together.
    void SetNewPage(bool TheVal, const TMarkupParagraph* KeepTogetherWith = nullptr);
    bool GetNewPage(const TMarkupParagraph** KeepTogetherWith = nullptr) const;

    TParagraphType GetType() const { return v_ParagraphType; }
    bool GetIsUnicodeText() const { return v_TextIsUnicode; }
    int GetNumbering() const { return v_Numbering; }
    void SetNumbering(int TheNumber) { v_Numbering = TheNumber; }
    const QString& GetParaText() const { return v_Text; }
    TTextAlign GetTextAlign() const { return v_TextAlign; }
    TMarkupParagraph* GetParent() const { return v_ParentParagraph; }
    const std::vector<std::unique_ptr<TMarkupParagraph>>& GetChildren() const { return v_Children; }
    // The icon of an icon-text paragraph: an index into the tree's image list.
    void SetIconIndex(int TheIndex) { v_IconIndex = TheIndex; }
    int GetIconIndex() const { return v_IconIndex; }
    // Outline entries that lead to this paragraph, outermost first.
    void AddBookmark(int Level, const QString& Title) { v_Bookmarks.push_back({Level, Title}); }
    const std::vector<TBookmark>& GetBookmarks() const { return v_Bookmarks; }

private:
    friend class TTextMarkup;

    bool v_TextIsUnicode = false;
    bool v_NeedsNewPage = false;
    bool v_TextChildrenOnly = true;
    int v_Numbering = 0;
    int v_IconIndex = 0;
    const TMarkupParagraph* v_KeepWith = nullptr;
    TParagraphType v_ParagraphType;
    TMarkupParagraph* v_ParentParagraph = nullptr;
    std::vector<std::unique_ptr<TMarkupParagraph>> v_Children;
    TTextAlign v_TextAlign;
    QString v_Text;
    std::vector<TBookmark> v_Bookmarks;
};

// A text paragraph with its own styles and colour (its size stays that of plain text).
class TMarkupStyledTextParagraph : public TMarkupParagraph {
public:
    TMarkupStyledTextParagraph(const QString& TheText, TFontStyles FontStyle, TColor FontColor,
                               TTextAlign TextAlign = AlignLeading);
    void GetTextSettings(TFontStyles& FontStyle, TColor& FontColor) const;
    TFontStyles GetFontStyle() const { return v_FontStyle; }
    TColor GetFontColor() const { return v_FontColor; }

private:
    TFontStyles v_FontStyle;
    TColor v_FontColor;
};

// A paragraph that stands for a table or a picture, found through the report's callback.
class TMarkupPlaceHolderParagraph : public TMarkupParagraph {
public:
    TMarkupPlaceHolderParagraph(int ClsId, int ObjId, CB_TxtCalcDims CalcDims = {}, CB_TxtDrawObject DrawObject = {},
                                TTextAlign TextAlign = AlignCentre);
    void GetObject(int& ClsId, int& ObjId) const;
    int GetClsId() const { return v_ClsId; }
    int GetObjId() const { return v_ObjId; }
    const CB_TxtCalcDims& GetCalcDims() const { return v_CalcDims; }
    const CB_TxtDrawObject& GetDrawObject() const { return v_DrawObject; }

private:
    int v_ClsId;
    int v_ObjId;
    CB_TxtCalcDims v_CalcDims;
    CB_TxtDrawObject v_DrawObject;
};

// How a heading or list item begins: what it shows with its number or bullet, where its further
// lines start and how far its children move right.
struct TParagraphLead {
    QString Text;
    double ContX = 0;         // where the lines after the first start (0: under the first)
    double Indent = 0;        // how far the paragraph's children are moved right
    double SpaceBefore = 0;   // the room left above a heading
};

struct TFontSettings {
    int FontIndex = 0;
    TFontStyles FontStyles = 0;
    TColor FontColor = 0xFF000000;
};

class TTextMarkup {
public:
    // Images: the icons of icon-text paragraphs (not owned, may be null).
    explicit TTextMarkup(const std::vector<QImage>* Images = nullptr, double ScreenScale = 1);
    TTextMarkup(const TTextMarkup&) = delete;
    TTextMarkup& operator=(const TTextMarkup&) = delete;

    // TheTitle becomes the root, the current parent and the last insert.
    void AddTitle(std::unique_ptr<TMarkupParagraph> TheTitle);
    // Hangs ThePara in the tree by its type and takes it; returns it.
    TMarkupParagraph* AddParagraph(std::unique_ptr<TMarkupParagraph> ThePara);
    // A text paragraph holding a single space.
    TMarkupParagraph* AddNewLine();
    // Levels times: the current parent's parent becomes the current parent (never above the
    // title); then the last insert becomes the current parent as well.
    void ParentLevelUp(int Levels);

    TMarkupParagraph* GetTopParagraph() const { return v_TopParagraph.get(); }
    const std::vector<QImage>* GetImages() const { return v_Images; }
    TTextAttrsManager& GetTextAttrsManager() { return *v_TextAttrsManager; }
    const TTextAttrsManager& GetTextAttrsManager() const { return *v_TextAttrsManager; }
    void SetFontScale(double TheScale) { v_TextAttrsManager->SetScale(TheScale); }
    void SetHeadingNumbering(THeadingNumbering TheVal) { v_HeadingNumbering = TheVal; }
    void SetDocumentInfo(TDocumentInfo TheInfo) { v_DocumentInfo = std::move(TheInfo); }
    const TDocumentInfo& GetDocumentInfo() const { return v_DocumentInfo; }
    THeadingNumbering GetHeadingNumbering() const { return v_HeadingNumbering; }

    void SetParagraphTextAttrs(TParagraphType TheType, double FontSize, TFontStyles FontStyles, TColor FontColor);
    TTextDrawAttrs GetParagraphTextAttr(const TMarkupParagraph& ThePara) const;
    TTextDrawAttrs GetDefaultTextAttr() const;

    // List numbering style and bullet text of levels 1 to 3.
    void SetNumbered(int Level, TMarkupNumbering TheVal);
    TMarkupNumbering GetNumbered(int Level) const;
    void SetBullet(int Level, const QString& TheVal);
    QString GetBullet(int Level) const;
    void SetNumbered1(TMarkupNumbering TheVal) { SetNumbered(1, TheVal); }
    void SetNumbered2(TMarkupNumbering TheVal) { SetNumbered(2, TheVal); }
    void SetNumbered3(TMarkupNumbering TheVal) { SetNumbered(3, TheVal); }
    TMarkupNumbering GetNumbered1() const { return GetNumbered(1); }
    TMarkupNumbering GetNumbered2() const { return GetNumbered(2); }
    TMarkupNumbering GetNumbered3() const { return GetNumbered(3); }
    void SetBullet1(const QString& TheVal) { SetBullet(1, TheVal); }
    void SetBullet2(const QString& TheVal) { SetBullet(2, TheVal); }
    void SetBullet3(const QString& TheVal) { SetBullet(3, TheVal); }
    QString GetBullet1() const { return GetBullet(1); }
    QString GetBullet2() const { return GetBullet(2); }
    QString GetBullet3() const { return GetBullet(3); }

    // Numbers 1, 2, 3 ... all children of ThePara's parent that have ThePara's type.
    static void NumberSections(TMarkupParagraph& ThePara);
    // Number of children of ThePara's parent (0 without a parent).
    static int SectionCount(const TMarkupParagraph& ThePara);

    // The prefix a numbered heading or list item shows ("1.2 ", "b. "), numbering its siblings
    // first when needed; empty for other paragraphs.
    QString NumberPrefix(TMarkupParagraph& ThePara) const;
    // The beginning of a heading or list item drawn at X with Attrs; for other paragraphs their
    // text with no indent.
    TParagraphLead Lead(TMarkupParagraph& ThePara, const TTextDrawAttrs& Attrs, double X) const;

private:
    TMarkupParagraph* FindInsertParent(TParagraphType Type, bool& FoundSibling);

    THeadingNumbering v_HeadingNumbering = HSpacing;
    std::array<TMarkupNumbering, 3> v_Numbering{MIsDigit, MIsLowercaseAlpha, MIsDigit};
    std::array<QString, 3> v_Bullets;
    std::unique_ptr<TMarkupParagraph> v_TopParagraph;
    TMarkupParagraph* v_CurrentParent = nullptr;
    TMarkupParagraph* v_LastInsert = nullptr;
    std::unique_ptr<TTextAttrsManager> v_TextAttrsManager;
    const std::vector<QImage>* v_Images = nullptr;
    std::array<TFontSettings, ParagraphTypeCount> v_ParagraphFontSettings;
    TDocumentInfo v_DocumentInfo;
};

} // namespace brisavent
