/*
 * Builds the shared widgets of the product-choice screens: checkable choice buttons that paint
 * their own box, picture and wrapped caption; category tiles that report their category through a
 * callback; and product tiles for sub-categories and ranges, which a scrolling flow lays out. A
 * flow gets tiles from its factory, fills each with a product and its selected state, then places
 * them into pooled row widgets. A click or double click on a tile goes through the tile's actions
 * back to the flow, which selects it and hands its product to the screen's Chosen and Opened
 * callbacks.
 */
#include "Frame_ProductTiles.h"
#include "MessageIds.h"

#include "ClProduct.h"
#include "ClRoom.h"
#include "FormTranslation.h"
#include "FormKit.h"
#include "Frame_ProductIcons.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ProductCatalogue.h"
#include "ProductSizing.h"
#include "Translation.h"
#include "Units.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace brisavent {

namespace {

// Height of a product tile's top band, which holds the name button.
constexpr int kBandHeight = 28;
// Side of the square photo label; the photo is scaled to two pixels less so the label's one-pixel
// border stays visible.
constexpr int kPhotoSide = 64;
constexpr QRgb kBorder = 0xFFD0D8E4;
constexpr QRgb kHoverBorder = 0xFF006FAD;
constexpr QRgb kDisabledFill = 0xFFF2F4F7;
constexpr QRgb kDisabledText = 0xFFA8B0BA;

// The text cut to at most Lines lines of Width, the last one ending in "…" when cut.
QString ElideLines(const QString& Text, const QFont& Font, int Width, int Lines)
{
    // QTextLayout wraps the text at Width with the font's own line breaking, so each cut falls
    // where a word wrap would put it.
    QTextLayout layout(Text, Font);
    layout.beginLayout();
    QString result;
    for (int i = 0; i < Lines; ++i) {
        QTextLine line = layout.createLine();
        // An invalid line means the text ran out before Lines lines, so the result is the whole
        // text unelided.
        if (!line.isValid())
            break;
        line.setLineWidth(Width);
        const QString part = Text.mid(line.textStart(), line.textLength());
        if (i == Lines - 1 && line.textStart() + line.textLength() < Text.size()) {
            result += QFontMetrics(Font).elidedText(Text.mid(line.textStart()), Qt::ElideRight, Width);
            break;
        }
        result += part;
    }
    layout.endLayout();
    return result;
}

QString SizeRange(int Min, int Max)
{
    // The minimum is a bare number and only the maximum carries the unit, joined by " - ".
    return TDimLength::DimValueAsString(Min) + QStringLiteral(" - ") + TDimLength::DimValueAsUnitString(Max, false, QLatin1Char(' '));
}

} // namespace

QString CurrentTerm(const QString& English)
{
    return TTranslation::TermFor(English, 1, TPreferences::GetLanguageIndex());
}

QString SubCategoryName(const Cls_Product& Product)
{
    // The catalogue's name goes through the term table; a state's marker stays as it is.
    const QString name = Product.GetSubCategory();
    const QString plain = Product.GetCatalogueSubCategory();
    // The catalogue name is assumed to be the start of the displayed name. Only that start is
    // translated, and whatever follows is kept. For example, with a 6-character plain name and a
    // 13-character name, mid(6) keeps the last 7 characters.
    return CurrentTerm(plain) + name.mid(plain.size());
}

QString RoomTitle(int MsgNr, const Cls_Room* Room, const QString& FloorName, const QString& BuildingName)
{
    // The order is building, storey, room. A null Room leaves the room part empty, but both '>'
    // separators are still written.
    const QString place = BuildingName + QLatin1Char('>') + FloorName + QLatin1Char('>') + (Room ? Room->GetName() : QString());
    return TBaseMsg::GetUnicodeString(MsgNr, {place});
}

QString ProductTitle(const Cls_Room* Room, const QString& FloorName, const QString& BuildingName)
{
    return RoomTitle(msg::ProductSelectionFor, Room, FloorName, BuildingName);
}

QLabel* MakeTitleLabel(QWidget* Parent)
{
    auto* title = new QLabel(Parent);
    title->setObjectName(QStringLiteral("Lbl_Title"));
    title->setTextFormat(Qt::PlainText); // it names the user's building, storey and room
    title->setFont(DesignFont(20));
    SetUserData(title);
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, Argb(kProductBlue));
    title->setPalette(p);
    return title;
}

QLabel* MakeHeading(const QString& Text, const char* Name, QWidget* Parent)
{
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    l->setTextFormat(Qt::PlainText);
    QFont f = DesignFont(13);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Argb(kProductBlue));
    l->setPalette(p);
    return l;
}

// ---------------------------------------------------------------------------------------------
// Choice buttons

TChoiceButton::TChoiceButton(QWidget* Parent, const char* Name, const QString& Text, TLayout Layout, int Tag)
    : QAbstractButton(Parent), v_Layout(Layout), v_Tag(Tag)
{
    setObjectName(QLatin1String(Name));
    setText(Text);
    // Checkable, so each click toggles isChecked, which paintEvent reads to choose the blue or
    // white look.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // WA_Hover makes the widget repaint on hover enter and leave, so the underMouse border in
    // paintEvent updates.
    setAttribute(Qt::WA_Hover);
    setFont(DesignFont(12));
    // TextRect and the size hints are derived from these icon sizes.
    setIconSize(Layout == IconAbove ? QSize(40, 40) : QSize(26, 26));
    // IconBeside rows get a fixed vertical policy; their height comes from heightForWidth.
    if (Layout == IconBeside)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QRect TChoiceButton::TextRect(const QRect& Area) const
{
    // IconAbove puts the caption below the picture, e.g. a top inset of 40 + 10 = 50 with a
    // 4-pixel inset on the other sides.
    if (v_Layout == IconAbove)
        return Area.adjusted(4, iconSize().height() + 10, -4, -4);
    // IconBeside puts the caption right of the picture, e.g. a left inset of 26 + 14 = 40.
    return Area.adjusted(iconSize().width() + 14, 3, -6, -3);
}

QSize TChoiceButton::sizeHint() const
{
    if (v_Layout == IconAbove)
        return {96, 84};
    // The IconBeside hint is 220 wide, with the height its wrapped caption needs at that width.
    return {220, heightForWidth(220)};
}

QSize TChoiceButton::minimumSizeHint() const
{
    return v_Layout == IconAbove ? QSize(64, 64) : QSize(120, iconSize().height() + 8);
}

int TChoiceButton::heightForWidth(int Width) const
{
    // A 1000-pixel tall area keeps the measured wrap from being clipped by height.
    const QRect text = TextRect(QRect(0, 0, Width, 1000));
    const QRect needed = fontMetrics().boundingRect(text, Qt::TextWordWrap | Qt::AlignLeft, this->text());
    // The row is never shorter than the icon plus 8 (34 for the 26-pixel icon). A caption
    // measuring 40 high gives 48.
    return std::max(iconSize().height() + 8, needed.height() + 8);
}

void TChoiceButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    const bool enabled = isEnabled();
    // The half-pixel inset centres the one-pixel antialiased border on pixels, so it is not
    // clipped at the widget edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = chosen ? Argb(kProductBlue) : QColor(Qt::white);
    QColor border = chosen ? Argb(kProductBlue) : QColor::fromRgba(kBorder);
    QColor text = chosen ? QColor(Qt::white) : Argb(kProductGrey);
    // The disabled look overrides the chosen one. The hover border applies only to enabled,
    // unchosen buttons.
    if (!enabled) {
        fill = QColor::fromRgba(kDisabledFill);
        border = QColor::fromRgba(kBorder);
        text = QColor::fromRgba(kDisabledText);
    } else if (underMouse() && !chosen) {
        border = QColor::fromRgba(kHoverBorder);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);

    const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
    // A chosen button takes the icon's On pixmap, which is the selected look with white lines for
    // the blue fill.
    const QPixmap picture = icon().pixmap(iconSize(), mode, chosen ? QIcon::On : QIcon::Off);
    // The reduced opacity fades only the picture; it is reset to 1 before the caption and focus
    // ring are drawn.
    if (!enabled)
        p.setOpacity(0.45);
    if (v_Layout == IconAbove)
        p.drawPixmap(QPoint((width() - iconSize().width()) / 2, 7), picture);
    else
        p.drawPixmap(QPoint(7, (height() - iconSize().height()) / 2), picture);
    p.setOpacity(1);

    p.setPen(text);
    p.setFont(font());
    const int align = v_Layout == IconAbove ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter;
    p.drawText(TextRect(rect()), align | Qt::TextWordWrap, this->text());

    if (hasFocus()) {
        // The focus ring is white on a chosen blue fill and blue otherwise, inset 2.5 inside the
        // border.
        p.setPen(QPen(chosen ? QColor(Qt::white) : Argb(kProductBlue), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    }
}

TFrm_Category::TFrm_Category(QWidget* Parent, int Number)
    : TChoiceButton(Parent, "", QString(), IconAbove, 0)
{
    setObjectName(QStringLiteral("FCat") + QString::number(Number));
    // The fixed 104 × 92 overrides the IconAbove hint of 96 × 84.
    setFixedSize(Side, 92);
    SetUserData(this); // named in the current language each time it is shown
    // The screen sets every tile's state after a click (SetCategory).
    connect(this, &QAbstractButton::clicked, this, [this] {
        // v_Click is empty until Setup runs, so clicks do nothing before that.
        if (v_Click)
            v_Click(Category());
    });
}

void TFrm_Category::Setup(int Category, int Mounting, std::function<void(int)> Click)
{
    // The category is kept as the button's tag, which Category() reads back.
    SetTag(Category);
    v_Click = std::move(Click);
    setText(Cls_Product::Category2String(Category));
    // Mounting is passed as the installation type, so the ventilation-inlet picture follows the
    // ceiling mounting.
    setIcon(TFrm_ProductIcons::Icon(TFrm_ProductIcons::Category, Category, 40, Mounting));
}

void TFrm_Category::SetCategory(int Current)
{
    setChecked(Current == Category());
}

void TFrm_Category::SelectCategory()
{
    // click() toggles the checked state and emits clicked, so v_Click receives the category just
    // as it does for a mouse click.
    click();
}

// ---------------------------------------------------------------------------------------------
// Product tiles

TFrm_ProductTile::TFrm_ProductTile(QWidget* Parent, const char* Kind)
    : QWidget(Parent)
{
    // Kind is used only to build the child objects' names.
    const QString kind = QLatin1String(Kind);
    setFixedSize(Width, Height);
    setCursor(Qt::PointingHandCursor);
    // The band starts white on white; SelectDeselect recolours it.
    Rect_Select = new TRectangle(this, Qt::white, Qt::white);
    Rect_Select->setObjectName(QStringLiteral("Rect_%1Select").arg(kind));
    Btn_Name = new QPushButton(Rect_Select);
    Btn_Name->setObjectName(QStringLiteral("Btn_%1Name").arg(kind));
    Btn_Name->setFlat(true);
    QFont nameFont = DesignFont(14);
    nameFont.setBold(true);
    Btn_Name->setFont(nameFont);
    Btn_Name->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding-left: 8px; }"
                                           "QPushButton:focus { text-decoration: underline; }"));
    SetUserData(Btn_Name); // catalogue names are not translated
    auto* band = new QHBoxLayout(Rect_Select);
    // A zero bottom margin lets the band sit directly on the body below it.
    band->setContentsMargins(1, 1, 1, 0);
    band->addWidget(Btn_Name);

    Img_Photo = new QLabel(this);
    Img_Photo->setObjectName(QStringLiteral("Img_%1Photo").arg(kind));
    Img_Photo->setFixedSize(kPhotoSide, kPhotoSide);
    Img_Photo->setAlignment(Qt::AlignCenter);
    Img_Photo->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #d0d8e4; }"));
    Lbl_Description = new QLabel(this);
    Lbl_Description->setObjectName(QStringLiteral("Lbl_%1Description").arg(kind));
    Lbl_Description->setTextFormat(Qt::PlainText);
    Lbl_Description->setFont(DesignFont(11));
    Lbl_Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Lbl_Description->setWordWrap(true);
    SetUserData(Lbl_Description);
    QPalette grey = Lbl_Description->palette();
    grey.setColor(QPalette::WindowText, Argb(kProductGrey));
    Lbl_Description->setPalette(grey);

    // Subclasses reach this column through TextLayout() to add rows under the description, as the
    // range tile does.
    v_TextLayout = new QVBoxLayout;
    v_TextLayout->setContentsMargins(0, 0, 0, 0);
    v_TextLayout->setSpacing(2);
    v_TextLayout->addWidget(Lbl_Description);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 4, 6, 4);
    body->setSpacing(8);
    body->addWidget(Img_Photo, 0, Qt::AlignTop);
    body->addLayout(v_TextLayout, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    Rect_Select->setFixedHeight(kBandHeight);
    layout->addWidget(Rect_Select);
    layout->addLayout(body, 1);

    // The filter lets a double click or Enter on the name button open the tile; a single click on
    // it selects the tile.
    Btn_Name->installEventFilter(this);
    connect(Btn_Name, &QPushButton::clicked, this, [this] {
        if (v_Actions.Select)
            v_Actions.Select(this);
    });
    // Every tile starts unselected, with the band colours set.
    SelectDeselect(false);
}

void TFrm_ProductTile::FillData(Cls_Product* Product)
{
    v_Product = Product;
    // Name() is called only with a product, because the subclasses dereference Product()
    // unchecked.
    Btn_Name->setText(Product ? Name() : QString());
    const QImage* photo = Product ? Product->GetSmallPhoto() : nullptr;
    if (photo)
        Img_Photo->setPixmap(QPixmap::fromImage(photo->scaled(kPhotoSide - 2, kPhotoSide - 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        Img_Photo->clear();
    ShowDescription();
    // The height comes from FillDetails only when there is a product. Without one the tile is 100
    // high; a rectangular range tile is 118.
    setFixedHeight(Product ? FillDetails() : Height);
    update();
}

void TFrm_ProductTile::ShowDescription()
{
    // Text column width: 300 − 64 photo − 12 body margins − 8 spacing − 2 outer margins = 214.
    const int width = Width - kPhotoSide - 2 * 6 - 8 - 2;
    Lbl_Description->setText(v_Product ? ElideLines(Description(), Lbl_Description->font(), width, v_DescriptionLines) : QString());
}

void TFrm_ProductTile::RefreshTexts()
{
    ShowDescription();
    // FillDetails's returned height is ignored here; only the texts are rewritten.
    if (v_Product)
        FillDetails();
}

QColor TFrm_ProductTile::StateColor() const
{
    if (!v_Product)
        return Qt::white;
    // Only withdrawn and in-test products get a coloured background; every other state is white.
    switch (v_Product->GetProductState()) {
    case TProductState::Abolished:
        return Argb(kAbolishedFill);
    case TProductState::InTest:
        return Argb(kInTestFill);
    default:
        return Qt::white;
    }
}

void TFrm_ProductTile::SelectDeselect(bool SelectIt)
{
    v_Selected = SelectIt;
    Rect_Select->SetFill(SelectIt ? Argb(kProductBlue) : QColor(Qt::white));
    // The border takes the fill colour so the band shows no outline of its own.
    Rect_Select->SetBorder(SelectIt ? Argb(kProductBlue) : QColor(Qt::white));
    QPalette p = Btn_Name->palette();
    const QColor text = SelectIt ? QColor(Qt::white) : Argb(kProductGrey);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::WindowText, text);
    Btn_Name->setPalette(p);
    update();
}

void TFrm_ProductTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The state colour fills the whole tile. The -1 adjustment keeps the right and bottom border
    // lines inside the widget.
    p.fillRect(rect(), StateColor());
    p.setPen(QPen(v_Selected ? Argb(kProductBlue) : QColor::fromRgba(kBorder), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrm_ProductTile::mousePressEvent(QMouseEvent* Event)
{
    QWidget::mousePressEvent(Event);
    // A tile is selected on press, not on release.
    if (v_Actions.Select)
        v_Actions.Select(this);
}

void TFrm_ProductTile::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // A double click is preceded by a press, so Select has already run. TileSelected then selects
    // the tile again before opening it.
    QWidget::mouseDoubleClickEvent(Event);
    if (v_Actions.Open)
        v_Actions.Open(this);
}

bool TFrm_ProductTile::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Btn_Name) {
        if (Event->type() == QEvent::MouseButtonDblClick) {
            if (v_Actions.Open)
                v_Actions.Open(this);
            // A double click on the name button is consumed whether or not Open is set, so it
            // never reaches the button.
            return true;
        }
        if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            // Return or Enter is consumed only when there is an Open action; otherwise the key
            // passes on to the button.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && v_Actions.Open) {
                v_Actions.Open(this);
                return true;
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

TFrm_SubCatInst::TFrm_SubCatInst(QWidget* Parent)
    : TFrm_ProductTile(Parent, "SubCat")
{
}

QString TFrm_SubCatInst::Name() const
{
    // The range stands for its sub-category, whose name the tile shows in the current language.
    return SubCategoryName(*Product());
}

QString TFrm_SubCatInst::Description() const
{
    return Product()->GetSubCatDescription();
}

TFrm_RangeInst::TFrm_RangeInst(QWidget* Parent)
    : TFrm_ProductTile(Parent, "Range")
{
    // Two description lines instead of the default three leave room for the size rows.
    SetDescriptionLines(2);
    // Each size row is a caption and a value, both blue; the value takes the remaining width.
    auto line = [this](const char* CaptionName, const char* ValueName, QLabel*& Caption, QLabel*& Value) {
        Caption = MakeLabel(QString(), CaptionName, this, 11);
        SetUserData(Caption); // filled in the current language with the values
        Value = MakeLabel(QString(), ValueName, this, 11);
        SetUserData(Value);
        QPalette blue = Value->palette();
        blue.setColor(QPalette::WindowText, Argb(kProductBlue));
        Value->setPalette(blue);
        Caption->setPalette(blue);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(Caption);
        row->addWidget(Value, 1);
        TextLayout()->addLayout(row);
    };
    line("Lbl_RangeCaption1", "Lbl_RangeSizes1", Lbl_Caption1, Lbl_Range1);
    line("Lbl_RangeCaption2", "Lbl_RangeSizes2", Lbl_Caption2, Lbl_Range2);
    // The stretch keeps the description and size rows at the top of the column.
    TextLayout()->addStretch();
}

QString TFrm_RangeInst::Name() const
{
    return Product()->GetRange();
}

QString TFrm_RangeInst::Description() const
{
    return Product()->GetRangeDescription();
}

int TFrm_RangeInst::FillDetails()
{
    std::vector<const Cls_Product*> sizes;
    // The catalogue's products for this range are collected as const pointers for GetRangeSizes.
    for (const Cls_Product* p : TProductCatalogue::GetProducts(*Product()))
        sizes.push_back(p);
    const TRangeSizes r = GetRangeSizes(*Product(), sizes);
    // The second row shows only for Shape 2 (rectangular). Shape 0 (round) shows diameters; any
    // other shape shows lengths only.
    Lbl_Caption2->setVisible(r.Shape == 2);
    Lbl_Range2->setVisible(r.Shape == 2);
    if (r.Shape == 0) {
        Lbl_Caption1->setText(TBaseMsg::GetUnicodeString(msg::DiameterRange)); // "Diameter range"
        Lbl_Range1->setText(SizeRange(r.DiamMin, r.DiamMax));
        return Height;
    }
    Lbl_Caption1->setText(TBaseMsg::GetUnicodeString(msg::LengthRange)); // "Length range"
    Lbl_Range1->setText(SizeRange(r.LengthMin, r.LengthMax));
    if (r.Shape != 2)
        return Height;
    // This caption comes from the term table, while the two captions above come from message
    // numbers.
    Lbl_Caption2->setText(CurrentTerm(QStringLiteral("Width range")));
    Lbl_Range2->setText(SizeRange(r.WidthMin, r.WidthMax));
    // The extra size row makes the tile 100 + 18 = 118 high.
    return Height + 18;
}

// ---------------------------------------------------------------------------------------------
// Flowing rows of tiles

TTileFlow::TTileFlow(QWidget* Parent, const char* Name, const char* RowPrefix, const char* TilePrefix, TFactory NewTile)
    : QScrollArea(Parent), v_RowPrefix(QLatin1String(RowPrefix)), v_TilePrefix(QLatin1String(TilePrefix)), v_NewTile(std::move(NewTile))
{
    setObjectName(QLatin1String(Name));
    setFrameShape(QFrame::NoFrame);
    // Rows wrap to the viewport width, so the flow never scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is not resized by the scroll area; Arrange sets its size.
    setWidgetResizable(false);
    v_Content = new QWidget;
    v_Content->setObjectName(QLatin1String(Name) + QStringLiteral("Content"));
    setWidget(v_Content);
    viewport()->setAutoFillBackground(false);
    v_Content->setAutoFillBackground(false);
}

void TTileFlow::SetupUnit(TProductAction Chosen, TProductAction Opened, CB_Hover HoverControls, int HoverMsg)
{
    v_Chosen = std::move(Chosen);
    v_Opened = std::move(Opened);
    v_HoverMsg = HoverMsg;
    // The hover router is made only once. A later call does not replace its handler.
    if (HoverControls && !v_Router) {
        v_Router = new THoverRouter(this);
        v_Router->SetHandler(std::move(HoverControls));
    }
}

void TTileFlow::TileSelected(TFrm_ProductTile* Tile, bool Open)
{
    // The flow selects the tile first, then reports it as chosen, and only then opens it, so the
    // screen sees the choice before the open.
    Select(Tile);
    if (v_Chosen)
        v_Chosen(Tile->Product());
    if (Open && v_Opened)
        v_Opened(Tile->Product());
}

void TTileFlow::Show(const std::vector<Cls_Product*>& Products, const std::function<bool(const Cls_Product*)>& Selected)
{
    // Every tile goes back to the pool and is emptied, so pooled tiles hold no product pointer.
    v_Tiles.ReleaseAll([](TFrm_ProductTile* t) { t->FillData(nullptr); });
    for (Cls_Product* product : Products) {
        // Take hands out a pooled tile and runs this lambda only when a new tile has to be made.
        // The running number means tile names never repeat.
        TFrm_ProductTile* tile = v_Tiles.Take([this] {
            TFrm_ProductTile* made = v_NewTile(v_Content);
            made->setObjectName(v_TilePrefix + QString::number(++v_TileNumber));
            TFrm_ProductTile::TActions actions;
            actions.Select = [this](TFrm_ProductTile* t) { TileSelected(t, false); };
            actions.Open = [this](TFrm_ProductTile* t) { TileSelected(t, true); };
            made->SetupUnit(std::move(actions));
            // Actions, hover text and router are wired once, when a tile is made; reused tiles
            // keep them.
            SetHoverMessage(made, v_HoverMsg);
            if (v_Router)
                v_Router->Watch(made, true);
            return made;
        });
        tile->FillData(product);
        // An empty Selected (as Clear passes) leaves every tile unselected.
        tile->SelectDeselect(Selected && Selected(product));
    }
    Arrange();
    // A new list always starts scrolled to the top.
    verticalScrollBar()->setValue(0);
}

void TTileFlow::Arrange()
{
    v_Rows.ReleaseAll();
    // Rows are at least one tile wide (300), even in a narrower viewport.
    const int width = std::max(viewport()->width(), TFrm_ProductTile::Width);
    int top = 0;
    // Starting x past the width makes the first tile open a row.
    int x = width + 1;
    QWidget* row = nullptr;
    int rowHeight = 0;
    auto closeRow = [&] {
        if (!row)
            return;
        row->setGeometry(0, top, width, rowHeight);
        top += rowHeight + Gap;
    };
    for (TFrm_ProductTile* tile : v_Tiles.Used()) {
        // For example, at width 660 the tiles sit at 0 and 320; the third would end at 940, past
        // 660, so it starts a new row.
        if (x + tile->width() > width) {
            closeRow();
            row = v_Rows.Take([this] {
                auto* made = new QWidget(v_Content);
                made->setObjectName(v_RowPrefix + QString::number(++v_RowNumber));
                return made;
            });
            row->show();
            x = 0;
            rowHeight = 0;
        }
        // Tiles are reparented into whichever row widget they land in during this pass.
        tile->setParent(row);
        tile->move(x, 0);
        tile->show();
        // The row is as tall as its tallest tile, e.g. 118 when it holds a rectangular range.
        rowHeight = std::max(rowHeight, tile->height());
        x += tile->width() + Gap;
    }
    closeRow();
    // The trailing gap after the last row is removed, and the height is zero when there are no
    // tiles.
    v_Content->resize(width, std::max(0, top - Gap));
}

void TTileFlow::Select(TFrm_ProductTile* Tile)
{
    // Every shown tile other than Tile is deselected, so at most one stays selected.
    for (TFrm_ProductTile* t : v_Tiles.Used())
        t->SelectDeselect(t == Tile);
}

TFrm_ProductTile* TTileFlow::SelectedTile() const
{
    // The first selected tile in shown order is returned.
    for (TFrm_ProductTile* t : v_Tiles.Used())
        if (t->IsSelected())
            return t;
    return nullptr;
}

void TTileFlow::RefreshTexts()
{
    for (TFrm_ProductTile* t : v_Tiles.Used())
        t->RefreshTexts();
}

void TTileFlow::DefineShortHelp()
{
    // Pooled tiles not in use also get the new hover text, so it is current when they are reused.
    for (const auto* tiles : {&v_Tiles.Used(), &v_Tiles.Free()})
        for (TFrm_ProductTile* t : *tiles)
            SetHoverMessage(t, v_HoverMsg);
}

void TTileFlow::resizeEvent(QResizeEvent* Event)
{
    QScrollArea::resizeEvent(Event);
    // The flow rearranges only when tiles are shown and the content width no longer matches the
    // viewport.
    if (!v_Tiles.Used().empty() && v_Content->width() != viewport()->width())
        Arrange();
}

QHBoxLayout* MakeCommandBar(QWidget* Parent, QPushButton*& Back, QPushButton*& Continue, QWidget* Lead)
{
    auto* bar = new QHBoxLayout;
    if (Lead)
        bar->addWidget(Lead, 1);
    // The stretch pushes Back and Continue to the right end.
    bar->addStretch();
    Back = MakeButton(QStringLiteral("Back"), "Btn_Back", Parent);
    Continue = MakeButton(QStringLiteral("Continue"), "Btn_Continue", Parent);
    // Continue starts disabled.
    Continue->setEnabled(false);
    bar->addWidget(Back);
    bar->addWidget(Continue);
    return bar;
}

} // namespace brisavent
