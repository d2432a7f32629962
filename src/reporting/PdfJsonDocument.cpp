/*
 * Reads a JSON report description into a TPdfJsonDocument and supplies a file-based picture loader
 * for it. Small parsing helpers turn JSON values into numbers, colours, fonts, alignments and
 * looks, and call Bad, which throws TBadInput with a message naming the offending entry. TReader
 * walks the root in a fixed order: settings and margins, pictures and icons, the markup and its
 * styles, page frames, then content items with their tables. ReadPdfJsonDocument runs the reader,
 * catches the exception and turns it into an error text. FilePictureLoader returns a closure whose
 * decoded-image cache and pixel tally persist across every call made through that loader.
 */
#include "PdfJsonDocument.h"

#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace brisavent {

namespace {

// Limits the top-level content list only; items added through tables or frames are counted by
// their own limits.
constexpr int MaxItems = 5000;
constexpr int MaxRows = 2000;
constexpr int MaxColumns = 64;
constexpr int MaxCells = 50000;
// Applies separately to the named pictures and to the icon list, and is also the top of the
// accepted icon index.
constexpr int MaxPictures = 1000;
// Per picture, e.g. 5000 × 5000 pixels is exactly the limit; the document-wide total is
// PixelBudget.
constexpr qint64 MaxPicturePixels = 25'000'000;
constexpr int MaxFrameText = 1000;   // characters of a header or footer text
// Cells all the merges of a document may cover together: a merge costs time by the cells it
// covers (and those of the blocks it dissolves, which earlier merges paid for), so the whole
// document's merging stays within a few million cell changes.
constexpr qint64 MaxMergedCells = 1'000'000;

// Thrown only by Bad and caught only in ReadPdfJsonDocument, so parsing stops at the first error
// with Why as the message.
struct TBadInput {
    QString Why;
};

[[noreturn]] void Bad(const QString& Why)
{
    throw TBadInput{Why};
}

// An absent or null value reads as empty text, so callers cannot tell a missing entry from "" and
// use emptiness to mean "take the default".
QString Str(const QJsonValue& V, const QString& Where)
{
    if (V.isUndefined() || V.isNull())
        return {};
    if (!V.isString())
        Bad(QStringLiteral("%1 must be a text").arg(Where));
    return V.toString();
}

// JSON numbers arrive as doubles; out-of-range, non-number or infinite values throw, while absence
// returns Default unchecked.
double Number(const QJsonValue& V, const QString& Where, double Min, double Max, double Default)
{
    if (V.isUndefined() || V.isNull())
        return Default;
    if (!V.isDouble() || !std::isfinite(V.toDouble()) || V.toDouble() < Min || V.toDouble() > Max)
        Bad(QStringLiteral("%1 must be a number from %2 to %3").arg(Where).arg(Min).arg(Max));
    return V.toDouble();
}

// Range-checks as a double first, then rejects fractions; for example 2.5 fails here, and an
// absent value yields Default, which is assumed whole.
int Integer(const QJsonValue& V, const QString& Where, int Min, int Max, int Default)
{
    const double d = Number(V, Where, Min, Max, Default);
    if (d != std::floor(d))
        Bad(QStringLiteral("%1 must be a whole number").arg(Where));
    return int(d);
}

QJsonObject Object(const QJsonValue& V, const QString& Where)
{
    if (V.isUndefined() || V.isNull())
        return {};
    if (!V.isObject())
        Bad(QStringLiteral("%1 must be an object").arg(Where));
    return V.toObject();
}

QJsonArray Array(const QJsonValue& V, const QString& Where)
{
    if (V.isUndefined() || V.isNull())
        return {};
    if (!V.isArray())
        Bad(QStringLiteral("%1 must be a list").arg(Where));
    return V.toArray();
}

// "#336699" (7 characters) gains an opaque alpha byte and becomes 0xFF336699, while "#80336699" (9
// characters) is kept as written. An empty or absent value returns Default.
TColor Color(const QJsonValue& V, const QString& Where, TColor Default)
{
    const QString s = Str(V, Where);
    if (s.isEmpty())
        return Default;
    bool ok = false;
    const uint value = s.mid(1).toUInt(&ok, 16);
    if (!s.startsWith(u'#') || !ok || (s.size() != 7 && s.size() != 9))
        Bad(QStringLiteral("%1 must be a colour written #RRGGBB or #AARRGGBB").arg(Where));
    // The alpha byte is added only to the 6-digit form; the 8-digit form carries its own alpha.
    return s.size() == 7 ? (0xFF000000u | value) : value;
}

// Each list entry must be one of the four known words, and their flags are ORed, so a repeated
// word changes nothing. An absent list yields 0.
TFontStyles Styles(const QJsonValue& V, const QString& Where)
{
    TFontStyles styles = 0;
    for (const QJsonValue& item : Array(V, Where)) {
        const QString s = Str(item, Where);
        if (s == u"bold")
            styles |= StyleBold;
        else if (s == u"italic")
            styles |= StyleItalic;
        else if (s == u"underline")
            styles |= StyleUnderline;
        else if (s == u"strikeout")
            styles |= StyleStrikeOut;
        else
            Bad(QStringLiteral("%1: unknown style \"%2\"").arg(Where, s));
    }
    return styles;
}

// Accepts both spellings of centre. An empty or absent value gives Default, and Bad never returns,
// so the function needs no final return.
TTextAlign Align(const QJsonValue& V, const QString& Where, TTextAlign Default)
{
    const QString s = Str(V, Where);
    if (s.isEmpty())
        return Default;
    if (s == u"left")
        return AlignLeading;
    if (s == u"centre" || s == u"center")
        return AlignCentre;
    if (s == u"right")
        return AlignTrailing;
    Bad(QStringLiteral("%1 must be left, centre or right").arg(Where));
}

struct TFont {
    double Size = 0;    // 0: unchanged
    TFontStyles Styles = 0;
    TColor Color = 0xFF000000;
};

// The size range starts at 1, so an explicit 0 is rejected. Only a caller's DefaultSize of 0
// yields the "unchanged" size.
TFont Font(const QJsonObject& O, const QString& Where, double DefaultSize)
{
    return {Number(O.value(u"size"), Where + QStringLiteral(".size"), 1, 144, DefaultSize),
            Styles(O.value(u"style"), Where + QStringLiteral(".style")),
            Color(O.value(u"color"), Where + QStringLiteral(".color"), 0xFF000000)};
}

// The look that cells, rows and columns share: font, alignment, background and border widths.
struct TLook {
    // Each optional member stays empty when its key is absent, so a row, column or cell overrides
    // only what it names.
    std::optional<TFont> Font;
    std::optional<TTextAlign> TextAlign;
    std::optional<TColor> Background;
    std::map<QString, int> Borders;   // "borders" (all), "left", "right", "top", "bottom"
};

// The font default size is 0 so that a look's font without a size leaves the size unchanged.
TLook Look(const QJsonObject& O, const QString& Where)
{
    TLook look;
    if (O.contains(u"font"))
        look.Font = Font(Object(O.value(u"font"), Where), Where + QStringLiteral(".font"), 0);
    if (O.contains(u"align"))
        look.TextAlign = Align(O.value(u"align"), Where + QStringLiteral(".align"), AlignLeading);
    if (O.contains(u"background"))
        look.Background = Color(O.value(u"background"), Where + QStringLiteral(".background"), 0xFFFFFFFF);
    for (const char* key : {"borders", "left", "right", "top", "bottom"}) {
        const QString k = QString::fromLatin1(key);
        // Records a border when the value is a number, or when it is present and not an object.
        // Other non-numbers are then rejected by Integer, while an object under "borders" is
        // skipped here and left for the cell's Borders method.
        if (O.value(k).isDouble() || (O.contains(k) && !O.value(k).isObject()))
            look.Borders[k] = Integer(O.value(k), Where + u'.' + k, 0, 20, 1);
    }
    return look;
}

// Built once on first use and shared by the "styles" keys and the content item types. The item
// types newline, up, picture and table are handled before this lookup.
const std::map<QString, TParagraphType>& ParagraphTypes()
{
    static const std::map<QString, TParagraphType> types{
        {QStringLiteral("title"), PTitle},         {QStringLiteral("heading1"), PHeading1},
        {QStringLiteral("heading2"), PHeading2},   {QStringLiteral("heading3"), PHeading3},
        {QStringLiteral("numbered1"), PNumbered1}, {QStringLiteral("numbered2"), PNumbered2},
        {QStringLiteral("numbered3"), PNumbered3}, {QStringLiteral("bulleted1"), PBulleted1},
        {QStringLiteral("bulleted2"), PBulleted2}, {QStringLiteral("bulleted3"), PBulleted3},
        {QStringLiteral("icontext"), PIconText},   {QStringLiteral("text"), PText},
    };
    return types;
}

// Holds the state of one read: the picture name index, the paragraph waiting for "keep", and
// document-wide cell and merge totals.
class TReader {
public:
    TReader(const TPictureLoader& Loader, TPdfJsonDocument& Doc) : v_Loader(Loader), v_Doc(Doc) {}

    // The order matters. Pictures must be indexed before headers, footers and content refer to
    // them by name. Icons must be loaded before the markup receives their address. The markup must
    // exist before Structure and Table ask it for its text attribute manager.
    void Read(const QJsonObject& Root)
    {
        // A present value that is not a boolean falls back to true through toBool's default.
        v_Doc.Compress = Root.value(u"compress").isUndefined() ? true : Root.value(u"compress").toBool(true);
        const QJsonObject margins = Object(Root.value(u"margins"), QStringLiteral("margins"));
        v_Doc.LeftMargin = Number(margins.value(u"left"), QStringLiteral("margins.left"), 0, 10, 2);
        v_Doc.RightMargin = Number(margins.value(u"right"), QStringLiteral("margins.right"), 0, 10, 2);
        v_Doc.TopMargin = Number(margins.value(u"top"), QStringLiteral("margins.top"), 0, 10, 2);
        v_Doc.BottomMargin = Number(margins.value(u"bottom"), QStringLiteral("margins.bottom"), 0, 10, 2);

        const QJsonObject pictures = Object(Root.value(u"pictures"), QStringLiteral("pictures"));
        if (pictures.size() > MaxPictures)
            Bad(QStringLiteral("at most %1 pictures").arg(MaxPictures));
        for (auto it = pictures.begin(); it != pictures.end(); ++it) {
            // Indices follow the object's iteration order, and each name maps to its slot in
            // Pictures.
            v_PictureIndex[it.key()] = int(v_Doc.Pictures.size());
            v_Doc.Pictures.push_back(Load(Str(it.value(), QStringLiteral("pictures.") + it.key())));
        }
        const QJsonArray icons = Array(Root.value(u"icons"), QStringLiteral("icons"));
        if (icons.size() > MaxPictures)
            Bad(QStringLiteral("at most %1 icons").arg(MaxPictures));
        for (const QJsonValue& icon : icons)
            v_Doc.Icons.push_back(Load(Str(icon, QStringLiteral("icons"))));

        // The markup keeps a pointer to Icons, so the icon list is complete by this point.
        v_Doc.Markup = std::make_unique<TTextMarkup>(&v_Doc.Icons, 1);
        TTextMarkup& markup = *v_Doc.Markup;
        const QString numbering = Str(Root.value(u"headingNumbering"), QStringLiteral("headingNumbering"));
        if (numbering == u"numbering")
            markup.SetHeadingNumbering(HNumbering);
        else if (numbering == u"none")
            markup.SetHeadingNumbering(HNone);
        else if (numbering.isEmpty() || numbering == u"spacing")
            markup.SetHeadingNumbering(HSpacing);
        else
            Bad(QStringLiteral("headingNumbering must be numbering, spacing or none"));
        const QJsonArray lists = Array(Root.value(u"listNumbering"), QStringLiteral("listNumbering"));
        // Only the first three entries are used and extra ones are ignored. Any word other than
        // "lower" or "upper", including none, selects digits.
        for (int level = 1; level <= 3 && level <= lists.size(); ++level) {
            const QString s = Str(lists[level - 1], QStringLiteral("listNumbering"));
            markup.SetNumbered(level, s == u"lower" ? MIsLowercaseAlpha : s == u"upper" ? IsUppercaseAlpha : MIsDigit);
        }
        const QJsonArray bullets = Array(Root.value(u"bullets"), QStringLiteral("bullets"));
        for (int level = 1; level <= 3 && level <= bullets.size(); ++level)
            markup.SetBullet(level, Str(bullets[level - 1], QStringLiteral("bullets")));
        const QJsonObject styles = Object(Root.value(u"styles"), QStringLiteral("styles"));
        for (auto it = styles.begin(); it != styles.end(); ++it) {
            const auto type = ParagraphTypes().find(it.key());
            if (type == ParagraphTypes().end())
                Bad(QStringLiteral("styles: unknown paragraph type \"%1\"").arg(it.key()));
            // A style's font defaults to size 14 when it gives none.
            const TFont f = Font(Object(it.value(), QStringLiteral("styles.") + it.key()),
                                 QStringLiteral("styles.") + it.key(), 14);
            markup.SetParagraphTextAttrs(type->second, f.Size, f.Styles, f.Color);
        }

        v_Doc.IntroHeader = Structure(Root.value(u"introHeader"), QStringLiteral("introHeader"));
        v_Doc.IntroFooter = Structure(Root.value(u"introFooter"), QStringLiteral("introFooter"));
        v_Doc.Header = Structure(Root.value(u"header"), QStringLiteral("header"));
        v_Doc.Footer = Structure(Root.value(u"footer"), QStringLiteral("footer"));

        const QJsonArray content = Array(Root.value(u"content"), QStringLiteral("content"));
        if (content.size() > MaxItems)
            Bad(QStringLiteral("at most %1 content items").arg(MaxItems));
        for (qsizetype i = 0; i < content.size(); ++i)
            Item(Object(content[i], QStringLiteral("content[%1]").arg(i)), QStringLiteral("content[%1]").arg(i));
    }

private:
    // A missing loader behaves like a failed load. The loader's own message is used when it gives
    // one, otherwise a generic one.
    QImage Load(const QString& Name)
    {
        QString error;
        QImage image = v_Loader ? v_Loader(Name, error) : QImage();
        if (image.isNull())
            Bad(error.isEmpty() ? QStringLiteral("cannot read the picture \"%1\"").arg(Name) : error);
        return image;
    }

    // Resolves a picture name to its index in Pictures; an unknown name or an empty one missing
    // from the map throws.
    int Picture(const QJsonValue& V, const QString& Where)
    {
        const QString name = Str(V, Where);
        const auto it = v_PictureIndex.find(name);
        if (it == v_PictureIndex.end())
            Bad(QStringLiteral("%1: no picture named \"%2\"").arg(Where, name));
        return it->second;
    }

    static QString FrameText(const QJsonValue& V, const QString& Where)
    {
        const QString text = Str(V, Where);
        if (text.size() > MaxFrameText)
            Bad(QStringLiteral("%1: a header or footer text has at most %2 characters").arg(Where).arg(MaxFrameText));
        return text;
    }

    // Returns null for an absent frame, so the document has no such header or footer. line1 and
    // line2 become global elements with line1 flagged by the boolean, and the left, middle and
    // right slots each take one element.
    std::unique_ptr<TPageStructure> Structure(const QJsonValue& V, const QString& Where)
    {
        if (V.isUndefined() || V.isNull())
            return nullptr;
        const QJsonObject o = Object(V, Where);
        auto s = std::make_unique<TPageStructure>(v_Doc.Markup->GetTextAttrsManager());
        for (int line = 1; line <= 2; ++line) {
            const QString key = QStringLiteral("line%1").arg(line);
            if (!o.contains(key))
                continue;
            const QJsonObject l = Object(o.value(key), Where + u'.' + key);
            const TFont f = Font(l, Where + u'.' + key, 9);
            s->AddGlobalElement(line == 1, FrameText(l.value(u"text"), Where + u'.' + key), f.Size, f.Styles, f.Color);
        }
        const std::pair<const char16_t*, TPosition> places[] = {
            {u"left", LeftElement}, {u"middle", MiddleElement}, {u"right", RightElement}};
        for (const auto& [key, position] : places) {
            const QString name = QString::fromUtf16(key);
            if (!o.contains(name))
                continue;
            const QString where = Where + u'.' + name;
            const QJsonObject e = Object(o.value(name), where);
            const TFont f = Font(e, where, 9);
            // A picture takes precedence over "page", which takes precedence over "text". A
            // picture element's font is still validated but not used.
            if (e.contains(u"picture"))
                s->AddBitmapElement(position, v_Doc.Pictures[size_t(Picture(e.value(u"picture"), where))]);
            else if (e.contains(u"page"))
                s->AddAutoPageElement(position, FrameText(e.value(u"page"), where), f.Size, f.Styles, f.Color);
            else
                s->AddTextElement(position, FrameText(e.value(u"text"), where), f.Size, f.Styles, f.Color);
        }
        return s;
    }

    // Called after each paragraph or placeholder is added, so a "keep" paragraph is resolved by
    // the very next added item. The "up" items never call this and leave the wait in place.
    void Added(TMarkupParagraph* Para, const QJsonObject& O, const QString& Where)
    {
        // A paragraph kept with the next table or picture waits for it.
        if (v_KeepWaiting) {
            // The waiting paragraph is handed the following paragraph only when that one is a
            // placeholder, meaning a table or picture; otherwise it gets null.
            v_KeepWaiting->SetNewPage(true, Para->GetType() == PPlaceHolder ? Para : nullptr);
            v_KeepWaiting = nullptr;
        }
        const QJsonValue newPage = O.value(u"newPage");
        // "keep" sets the page break now and records the paragraph so the next item can complete
        // it.
        if (newPage.isString() && newPage.toString() == u"keep") {
            Para->SetNewPage(true);
            v_KeepWaiting = Para;
        } else if (newPage.isBool()) {
            Para->SetNewPage(newPage.toBool());
        } else if (!newPage.isUndefined() && !newPage.isNull()) {
            Bad(QStringLiteral("%1.newPage must be true, false or \"keep\"").arg(Where));
        }
    }

    // Reads "type" and "text" for every item before dispatching, so a malformed text is rejected
    // even for newline or up.
    void Item(const QJsonObject& O, const QString& Where)
    {
        TTextMarkup& markup = *v_Doc.Markup;
        const QString type = Str(O.value(u"type"), Where + QStringLiteral(".type"));
        const QString text = Str(O.value(u"text"), Where + QStringLiteral(".text"));
        if (type == u"newline") {
            Added(markup.AddNewLine(), O, Where);
            return;
        }
        if (type == u"up") {
            markup.ParentLevelUp(Integer(O.value(u"levels"), Where + QStringLiteral(".levels"), 0, 10, 1));
            return;
        }
        // Pictures and tables enter the text as placeholders whose object id is the index into
        // Pictures or Tables. PlaceHolders resolves them later, and their default alignment is
        // centred.
        if (type == u"picture") {
            const int index = Picture(O.value(u"picture"), Where + QStringLiteral(".picture"));
            Added(markup.AddParagraph(std::make_unique<TMarkupPlaceHolderParagraph>(
                      TPdfJsonDocument::PictureClass, index, CB_TxtCalcDims{}, CB_TxtDrawObject{},
                      Align(O.value(u"align"), Where + QStringLiteral(".align"), AlignCentre))),
                  O, Where);
            return;
        }
        if (type == u"table") {
            // The table is parsed and stored first, so its index is known before the placeholder
            // is created.
            const int index = Table(O, Where);
            Added(markup.AddParagraph(std::make_unique<TMarkupPlaceHolderParagraph>(
                      TPdfJsonDocument::TableClass, index, CB_TxtCalcDims{}, CB_TxtDrawObject{},
                      Align(O.value(u"align"), Where + QStringLiteral(".align"), AlignCentre))),
                  O, Where);
            return;
        }
        const auto found = ParagraphTypes().find(type);
        if (found == ParagraphTypes().end())
            Bad(QStringLiteral("%1: unknown type \"%2\"").arg(Where, type));
        const TTextAlign align = Align(O.value(u"align"), Where + QStringLiteral(".align"), AlignLeading);
        std::unique_ptr<TMarkupParagraph> para;
        // Only a "text" item with its own style or colour becomes a styled paragraph. For other
        // types these keys are neither read nor checked.
        if (found->second == PText && (O.contains(u"style") || O.contains(u"color")))
            para = std::make_unique<TMarkupStyledTextParagraph>(
                text, Styles(O.value(u"style"), Where + QStringLiteral(".style")),
                Color(O.value(u"color"), Where + QStringLiteral(".color"), 0xFF000000), align);
        else
            para = std::make_unique<TMarkupParagraph>(found->second, text, align);
        // Accepted for every paragraph type, from 0 to MaxPictures with 0 as the default; the
        // index is not checked against the icon list here.
        para->SetIconIndex(Integer(O.value(u"icon"), Where + QStringLiteral(".icon"), 0, MaxPictures, 0));
        Added(markup.AddParagraph(std::move(para)), O, Where);
    }

    // A bare number sets all four sides. An object sets only the sides it names, each from 0 to
    // 20.
    void Borders(TTableFormatting& T, int Row, int Col, const QJsonValue& V, const QString& Where)
    {
        if (V.isDouble()) {
            T.SetCellAllBorders(Row, Col, Integer(V, Where, 0, 20, 1));
            return;
        }
        const QJsonObject b = Object(V, Where);
        if (b.contains(u"left"))
            T.SetCellLeftBorder(Row, Col, Integer(b.value(u"left"), Where + QStringLiteral(".left"), 0, 20, 1));
        if (b.contains(u"right"))
            T.SetCellRightBorder(Row, Col, Integer(b.value(u"right"), Where + QStringLiteral(".right"), 0, 20, 1));
        if (b.contains(u"top"))
            T.SetCellTopBorder(Row, Col, Integer(b.value(u"top"), Where + QStringLiteral(".top"), 0, 20, 1));
        if (b.contains(u"bottom"))
            T.SetCellBottomBorder(Row, Col, Integer(b.value(u"bottom"), Where + QStringLiteral(".bottom"), 0, 20, 1));
    }

    // The column count is the longest row. For example, rows of 3, 5 and 2 cells make a 5-column
    // table, and shorter rows leave their trailing cells unset. Settings are applied table-wide
    // first, then columns, then rows, then cells, then merges.
    int Table(const QJsonObject& O, const QString& Where)
    {
        const QJsonArray rows = Array(O.value(u"rows"), Where + QStringLiteral(".rows"));
        int columns = 0;
        for (const QJsonValue& row : rows)
            columns = std::max(columns, int(Array(row, Where + QStringLiteral(".rows")).size()));
        if (rows.isEmpty() || columns == 0)
            Bad(QStringLiteral("%1: a table needs at least one row with a cell").arg(Where));
        if (rows.size() > MaxRows || columns > MaxColumns)
            Bad(QStringLiteral("%1: at most %2 rows and %3 columns").arg(Where).arg(MaxRows).arg(MaxColumns));
        // A running total over all tables of the document. For example, one 2000 × 25 table
        // reaches exactly 50000, and any further table fails.
        v_Cells += qint64(rows.size()) * columns;
        if (v_Cells > MaxCells)
            Bad(QStringLiteral("%1: at most %2 table cells in a document").arg(Where).arg(MaxCells));
        const TFont font = Font(Object(O.value(u"font"), Where + QStringLiteral(".font")), Where + QStringLiteral(".font"), 12);
        auto table = std::make_unique<TTableFormatting>(int(rows.size()), columns, v_Doc.Markup->GetTextAttrsManager(),
                                                        font.Size, font.Styles, font.Color);
        TTableFormatting& t = *table;
        t.SetTblBackground(Color(O.value(u"background"), Where + QStringLiteral(".background"), 0xFFFFFFFF));
        t.SetTblBorderColor(Color(O.value(u"borderColor"), Where + QStringLiteral(".borderColor"), 0xFF000000));
        if (O.contains(u"frame"))
            t.SetTblAllBorders(Integer(O.value(u"frame"), Where + QStringLiteral(".frame"), 0, 20, 1));

        for (const QJsonValue& v : Array(O.value(u"columnStyles"), Where + QStringLiteral(".columnStyles"))) {
            const QString w = Where + QStringLiteral(".columnStyles");
            const QJsonObject c = Object(v, w);
            // The column index must fall within the table, and defaults to 0 when absent.
            const int col = Integer(c.value(u"column"), w + QStringLiteral(".column"), 0, columns - 1, 0);
            if (c.contains(u"width"))
                t.SetColWidth(col, Integer(c.value(u"width"), w + QStringLiteral(".width"), 0, 5000, 0));
            const TLook look = Look(c, w);
            if (look.Font)
                t.SetColTextAttrs(col, look.Font->Size, look.Font->Styles, look.Font->Color);
            if (look.TextAlign)
                t.SetColTextAlign(col, *look.TextAlign);
            if (look.Background)
                t.SetColBackground(col, *look.Background);
            // A column accepts only all, left and right borders; a "top" or "bottom" key is
            // rejected here.
            for (const auto& [side, width] : look.Borders) {
                if (side == u"borders")
                    t.SetColAllBorders(col, width);
                else if (side == u"left")
                    t.SetColLeftBorder(col, width);
                else if (side == u"right")
                    t.SetColRightBorder(col, width);
                else
                    Bad(QStringLiteral("%1: a column has no %2 border").arg(w, side));
            }
        }
        for (const QJsonValue& v : Array(O.value(u"rowStyles"), Where + QStringLiteral(".rowStyles"))) {
            const QString w = Where + QStringLiteral(".rowStyles");
            const QJsonObject r = Object(v, w);
            // The row index must fall within the table, and defaults to 0.
            const int row = Integer(r.value(u"row"), w + QStringLiteral(".row"), 0, int(rows.size()) - 1, 0);
            const TLook look = Look(r, w);
            if (look.Font)
                t.SetRowTextAttrs(row, look.Font->Size, look.Font->Styles, look.Font->Color);
            if (look.TextAlign)
                t.SetRowTextAlign(row, *look.TextAlign);
            if (look.Background)
                t.SetRowBackground(row, *look.Background);
            // A row accepts only all, top and bottom borders; left and right are rejected.
            for (const auto& [side, width] : look.Borders) {
                if (side == u"borders")
                    t.SetRowAllBorders(row, width);
                else if (side == u"top")
                    t.SetRowTopBorder(row, width);
                else if (side == u"bottom")
                    t.SetRowBottomBorder(row, width);
                else
                    Bad(QStringLiteral("%1: a row has no %2 border").arg(w, side));
            }
        }
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray cells = rows[r].toArray();
            for (qsizetype c = 0; c < cells.size(); ++c)
                Cell(t, int(r), int(c), cells[c], Where + QStringLiteral(".rows[%1][%2]").arg(r).arg(c));
        }
        for (const QJsonValue& v : Array(O.value(u"merge"), Where + QStringLiteral(".merge"))) {
            const QString w = Where + QStringLiteral(".merge");
            const QJsonArray m = Array(v, w);
            if (m.size() != 4)
                Bad(QStringLiteral("%1: a merge is [firstRow, lastRow, firstColumn, lastColumn]").arg(w));
            // Each bound may run from 0 to the table limits, not to this table's size.
            const int r0 = Integer(m[0], w, 0, MaxRows, 0), r1 = Integer(m[1], w, 0, MaxRows, 0);
            const int c0 = Integer(m[2], w, 0, MaxColumns, 0), c1 = Integer(m[3], w, 0, MaxColumns, 0);
            // Only a merge that is ordered and lies inside the table counts toward the budget. For
            // example, [0, 9, 0, 3] covers 10 × 4 = 40 cells.
            if (r0 <= r1 && r1 < t.RowCount() && c0 <= c1 && c1 < t.ColumnCount()) {
                v_MergedCells += qint64(r1 - r0 + 1) * (c1 - c0 + 1);
                if (v_MergedCells > MaxMergedCells)
                    Bad(QStringLiteral("%1: the merges of a document cover at most %2 cells in all").arg(w).arg(MaxMergedCells));
            }
            t.MergeCells(r0, r1, c0, c1);
        }
        // The table's index is its position in Tables, and this index becomes the placeholder's
        // object id.
        v_Doc.Tables.push_back(std::move(table));
        return int(v_Doc.Tables.size() - 1);
    }

    // A plain string sets the text only. An object sets a picture placeholder or text, then
    // applies its look, borders, width and hidden flag.
    void Cell(TTableFormatting& T, int Row, int Col, const QJsonValue& V, const QString& Where)
    {
        if (V.isString()) {
            T.SetText(Row, Col, V.toString());
            return;
        }
        const QJsonObject o = Object(V, Where);
        if (o.contains(u"picture"))
            T.SetPlaceHolder(Row, Col, TPdfJsonDocument::PictureClass, Picture(o.value(u"picture"), Where));
        else
            T.SetText(Row, Col, Str(o.value(u"text"), Where + QStringLiteral(".text")));
        const TLook look = Look(o, Where);
        if (look.Font)
            T.SetCellTextAttrs(Row, Col, look.Font->Size, look.Font->Styles, look.Font->Color);
        if (look.TextAlign)
            T.SetCellTextAlign(Row, Col, *look.TextAlign);
        if (look.Background)
            T.SetCellBackground(Row, Col, *look.Background);
        if (o.contains(u"borderColor"))
            T.SetCellBorderColor(Row, Col, Color(o.value(u"borderColor"), Where + QStringLiteral(".borderColor"), 0xFF000000));
        if (o.contains(u"borders"))
            Borders(T, Row, Col, o.value(u"borders"), Where + QStringLiteral(".borders"));
        if (o.contains(u"width"))
            T.SetCellWidth(Row, Col, Integer(o.value(u"width"), Where + QStringLiteral(".width"), 0, 5000, 0));
        // A non-boolean "hidden" counts as false.
        if (o.value(u"hidden").toBool(false))
            T.SetCellHidden(Row, Col, true);
    }

    // Held by reference, so the reader must not outlive the loader; ReadPdfJsonDocument uses the
    // reader as a temporary.
    const TPictureLoader& v_Loader;
    TPdfJsonDocument& v_Doc;
    std::map<QString, int> v_PictureIndex;
    qint64 v_MergedCells = 0;
    TMarkupParagraph* v_KeepWaiting = nullptr;
    qint64 v_Cells = 0;
};

} // namespace

// The callback captures this and reads Tables and Pictures when it is called, so the document must
// outlive it. An unknown class or an out-of-range id returns an empty object.
CB_GetPlaceHolder TPdfJsonDocument::PlaceHolders() const
{
    return [this](int ClsId, int ObjId) {
        TPlaceHolderObject object;
        if (ClsId == TableClass && ObjId >= 0 && size_t(ObjId) < Tables.size())
            object.Table = Tables[size_t(ObjId)].get();
        else if (ClsId == PictureClass && ObjId >= 0 && size_t(ObjId) < Pictures.size())
            object.Bitmap = &Pictures[size_t(ObjId)];
        return object;
    };
}

bool ReadPdfJsonDocument(const QByteArray& Json, const TPictureLoader& Loader, TPdfJsonDocument& Doc, QString& Error)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(Json, &parseError);
    // Rejects both unparsable text and valid JSON whose top level is not an object, with a
    // separate message for each.
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
        Error = parseError.error != QJsonParseError::NoError
                    ? QStringLiteral("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset)
                    : QStringLiteral("the document must be a JSON object");
        return false;
    }
    try {
        TReader(Loader, Doc).Read(json.object());
    } catch (const TBadInput& e) {
        Error = e.Why;
        // Discards whatever was built before the error, so a failed read never leaves a
        // half-filled document.
        Doc = TPdfJsonDocument();
        return false;
    }
    return true;
}

// The cache and the tally are shared by every copy of the returned function. One loader therefore
// budgets one document, and reusing it carries the spent pixels over.
TPictureLoader FilePictureLoader(const QString& Folder, qint64 PixelBudget)
{
    // A file named several times (under other names, through links) is decoded once: the
    // document's pictures share its pixels.
    auto decoded = std::make_shared<std::map<QString, QImage>>();
    auto spent = std::make_shared<qint64>(0);
    return [Folder, decoded, spent, PixelBudget](const QString& Name, QString& Error) {
        const auto overBudget = [&](qint64 Pixels) {
            // Compares against the remaining budget. For example, with a budget of 100M and 80M
            // spent, a 25M-pixel picture exceeds the 20M left and is refused.
            if (Pixels <= PixelBudget - *spent)
                return false;
            Error = QStringLiteral("the pictures of a document hold at most %1 pixels in all; %2 is one too many")
                        .arg(PixelBudget)
                        .arg(Name);
            return true;
        };
        const QString path = QDir(Folder).absoluteFilePath(Name);
        // The canonical path is empty when the file does not exist, so such a name skips the cache
        // and fails at the open below.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // A cached image is returned without adding to the tally, so a file reached under several
        // names is counted once.
        if (const auto it = decoded->find(canonical); !canonical.isEmpty() && it != decoded->end())
            return it->second;
        // Only a regular file: a pipe would keep the reader waiting.
        QFile file;
        if (const platform::TOpenResult opened = platform::OpenRegularFile(file, path); opened != platform::TOpenResult::Opened) {
            Error = opened == platform::TOpenResult::NotRegular ? QStringLiteral("the picture %1 is not a regular file").arg(Name)
                                                                : QStringLiteral("cannot read the picture %1").arg(Name);
            return QImage();
        }
        QImageReader reader(&file);
        // The size is read from the image header before decoding, so an oversized picture is
        // refused without decoding it. It can be invalid when the header gives no size, and then
        // only the checks after reading apply.
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels) {
            Error = QStringLiteral("the picture %1 is larger than %2 pixels").arg(Name).arg(MaxPicturePixels);
            return QImage();
        }
        if (size.isValid() && overBudget(qint64(size.width()) * size.height()))
            return QImage();
        QImage image = reader.read();
        // Checked again on the decoded image, which also covers formats whose size was not known
        // in advance.
        const qint64 pixels = qint64(image.width()) * image.height();
        if (image.isNull())
            Error = QStringLiteral("cannot read the picture %1: %2").arg(Name, reader.errorString());
        else if (pixels > MaxPicturePixels)
            Error = QStringLiteral("the picture %1 is larger than %2 pixels").arg(Name).arg(MaxPicturePixels), image = QImage();
        else if (overBudget(pixels))
            image = QImage();
        // Only an accepted image is counted and cached, so refused or failed pictures cost nothing
        // against the budget.
        if (!image.isNull()) {
            *spent += pixels;
            if (!canonical.isEmpty())
                (*decoded)[canonical] = image;
        }
        return image;
    };
}

} // namespace brisavent
