/*
 * Drives the product-selection screen for one room: a filter column (supply or exhaust usage,
 * market segment, tertiary applications, installation type and the count of matching products),
 * category and sub-category tiles with Back and Continue, and a lookup of ranges by name. A choice
 * cascades down one chain: UsageClick restores the room's product or the preference defaults and
 * calls SegmentClick, which stores the segment and calls FilterChange. FilterChange picks an
 * enabled mounting for MountingClick, which places the category tiles and picks one for
 * CategoryClick, which fills the sub-category tiles. The grill kind, segment, mounting, category
 * and current sub-category are members shared by every step, and each step narrows the catalogue
 * query of the next. Continue, a double-clicked sub-category and the lookup's Open hand a product
 * to the callbacks given to SetupUnit.
 */
#include "Frame_Product.h"

#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "FormTranslation.h"
#include "Frame_ProductIcons.h"
#include "Frame_ShortMessage.h"
#include "FormKit.h"
#include "Frame_Usage.h"
#include "MsgManager.h"
#include "ProductCatalogue.h"
#include "RoomTypes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisavent {

namespace {

// The five tertiary applications, as a bit set.
constexpr int kAllApplications = 31;

// Fixed pixel widths of the two side panels; the middle column takes whatever width is left.
constexpr int kFilterWidth = 250;
constexpr int kLookupWidth = 230;

// A white panel with a light border, holding a column of controls.
QWidget* MakePanel(QWidget* Parent, const char* Name, QVBoxLayout*& Layout)
{
    // Layout is an out parameter, so the caller gets the panel's column to fill.
    auto* panel = new QWidget(Parent);
    panel->setObjectName(QLatin1String(Name));
    // A plain QWidget paints a style-sheet background only with this attribute set.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel's own object name, so the white background and border do not
    // cascade to the child controls.
    panel->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border: 1px solid #d0d8e4; }").arg(panel->objectName()));
    Layout = new QVBoxLayout(panel);
    Layout->setContentsMargins(10, 10, 10, 10);
    Layout->setSpacing(6);
    return panel;
}

bool SameText(const QString& A, const QString& B)
{
    // Range and sub-category names are matched ignoring case, so "ABC" and "abc" count as the
    // same.
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

TFrm_Product::TFrm_Product(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FProduct"));
    Lbl_Title = MakeTitleLabel(this);

    // The filter column: usage, market, applications, installation type, products total.
    QVBoxLayout* filter = nullptr;
    QWidget* filterPanel = MakePanel(this, "Rect_Filter", filter);
    filterPanel->setFixedWidth(kFilterWidth);
    Frm_Usage = new TFrm_Usage(filterPanel);
    filter->addWidget(Frm_Usage);
    filter->addSpacing(4);
    // Two columns of picture buttons, tagged 1.. in order, each click going to Click.
    auto choiceGrid = [this, filterPanel](const std::array<const char*, 4>& Names, const std::array<const char*, 4>& Texts,
                                          TFrm_ProductIcons::TKind Kind, std::array<TChoiceButton*, 4>& Buttons,
                                          void (TFrm_Product::*Click)(int)) {
        auto* grid = new QGridLayout;
        grid->setSpacing(6);
        // Buttons 1 and 2 go in row 0 and buttons 3 and 4 in row 1 (i / 2, i % 2); the tag i + 1
        // is also the value passed to Click.
        for (int i = 0; i < 4; ++i) {
            auto* b = new TChoiceButton(filterPanel, Names[size_t(i)], QLatin1String(Texts[size_t(i)]), TChoiceButton::IconBeside, i + 1);
            b->setIcon(TFrm_ProductIcons::Icon(Kind, i + 1, 26));
            grid->addWidget(b, i / 2, i % 2);
            Buttons[size_t(i)] = b;
            connect(b, &TChoiceButton::clicked, this, [this, i, Click] { (this->*Click)(i + 1); });
        }
        return grid;
    };
    filter->addWidget(MakeHeading(QStringLiteral("Market"), "Lbl_Market", filterPanel));
    filter->addLayout(choiceGrid({"Img_Tertiary", "Img_Industry", "Img_Hospital", "Img_AllProducts"},
                                 {"Tertiary", "Industry", "Hospital", "All Products"}, TFrm_ProductIcons::Segment,
                                 v_SegmentButtons, &TFrm_Product::SegmentClick));

    Lay_Applications = new QWidget(filterPanel);
    Lay_Applications->setObjectName(QStringLiteral("Lay_Applications"));
    auto* apps = new QVBoxLayout(Lay_Applications);
    apps->setContentsMargins(0, 4, 0, 0);
    apps->setSpacing(4);
    apps->addWidget(MakeHeading(QStringLiteral("Tertiary applications"), "Lbl_Applications", Lay_Applications));
    const char* appTexts[] = {"Offices, Open spaces, Meeting rooms", "Commercial agencies, Shops, Restaurants, Multipurpose rooms",
                              "Large volumes, Halls, Auditorium, Cinema", "Large delta T air treatment", "Kitchen"};
    for (int i = 0; i < 5; ++i) {
        // The object names run Img_Application1 to Img_Application5, and the tags 1..5 map to bits
        // 0..4 of the application mask.
        const QByteArray name = "Img_Application" + QByteArray::number(i + 1);
        auto* b = new TChoiceButton(Lay_Applications, name.constData(), QLatin1String(appTexts[i]), TChoiceButton::IconBeside, i + 1);
        b->setIconSize(QSize(22, 22));
        b->setIcon(TFrm_ProductIcons::Icon(TFrm_ProductIcons::Application, i + 1, 22));
        apps->addWidget(b);
        v_AppButtons[size_t(i)] = b;
        connect(b, &TChoiceButton::clicked, this, [this, i] { ApplicationClick(i + 1); });
    }
    filter->addWidget(Lay_Applications);

    filter->addSpacing(4);
    filter->addWidget(MakeHeading(QStringLiteral("Installation type"), "Lbl_Mounting", filterPanel));
    filter->addLayout(choiceGrid({"Img_Ceiling", "Img_Wall", "Img_Floor", "Img_Duct"}, {"Ceiling", "Wall", "Floor", "Duct"},
                                 TFrm_ProductIcons::Mounting, v_MountingButtons, &TFrm_Product::MountingClick));
    filter->addSpacing(4);
    auto* total = new QHBoxLayout;
    Lbl_ProductsTotal = MakeLabel(QStringLiteral("Products total"), "Lbl_ProductsTotal", filterPanel, 13);
    Lbl_ProductCount = MakeLabel(QString(), "Lbl_ProductCount", filterPanel, 15);
    QFont countFont = Lbl_ProductCount->font();
    countFont.setBold(true);
    Lbl_ProductCount->setFont(countFont);
    SetUserData(Lbl_ProductCount);
    total->addWidget(Lbl_ProductsTotal);
    total->addStretch();
    total->addWidget(Lbl_ProductCount);
    filter->addLayout(total);
    filter->addStretch();

    // The middle: category tiles, sub-category tiles, Back and Continue.
    auto* middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("Lay_Choice"));
    auto* choice = new QVBoxLayout(middle);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->setSpacing(6);
    choice->addWidget(MakeHeading(QStringLiteral("Categories"), "Lbl_Categories", middle));
    Lay_Categories = new QWidget(middle);
    Lay_Categories->setObjectName(QStringLiteral("Lay_Categories"));
    auto* categoryRows = new QVBoxLayout(Lay_Categories);
    categoryRows->setContentsMargins(0, 0, 0, 0);
    categoryRows->setSpacing(8);
    // Each row starts holding only a stretch; PlaceCategories inserts tiles before it, so the
    // tiles line up from the left.
    for (size_t i = 0; i < v_CategoryRows.size(); ++i) {
        auto* row = new QWidget(Lay_Categories);
        row->setObjectName(QStringLiteral("TCatLay") + QString::number(i + 1));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addStretch();
        categoryRows->addWidget(row);
        v_CategoryRows[i] = row;
    }
    choice->addWidget(Lay_Categories);
    choice->addSpacing(6);
    Lbl_SubCategories = MakeHeading(QStringLiteral("Sub categories"), "Lbl_SubCategories", middle);
    choice->addWidget(Lbl_SubCategories);
    // Each row of the flow is filled with sub-category tiles made by this factory.
    SB_SubCats = new TTileFlow(middle, "SB_SubCats", "SubCatRow", "SCFrame", [](QWidget* row) { return new TFrm_SubCatInst(row); });
    choice->addWidget(SB_SubCats, 1);
    choice->addLayout(MakeCommandBar(middle, Btn_Back, Btn_Continue));

    // The direct lookup of a range by name.
    QVBoxLayout* lookup = nullptr;
    QWidget* lookupPanel = MakePanel(this, "Rect_Lookup", lookup);
    lookupPanel->setFixedWidth(kLookupWidth);
    lookup->addWidget(MakeHeading(QStringLiteral("Range name"), "Lbl_RangeName", lookupPanel));
    auto* search = new QHBoxLayout;
    Txt_Range = new QLineEdit(lookupPanel);
    Txt_Range->setObjectName(QStringLiteral("Txt_Range"));
    Txt_Range->setFont(DesignFont(13));
    Btn_Lookup = new QPushButton(lookupPanel);
    Btn_Lookup->setObjectName(QStringLiteral("Btn_Lookup"));
    Btn_Lookup->setIcon(DrawnIcon('s'));
    Btn_Lookup->setFixedSize(32, 28);
    search->addWidget(Txt_Range, 1);
    search->addWidget(Btn_Lookup);
    lookup->addLayout(search);
    lookup->addWidget(MakeLabel(QStringLiteral("Matching ranges"), "Lbl_Matching", lookupPanel, 13));
    Lst_Ranges = new QListWidget(lookupPanel);
    Lst_Ranges->setObjectName(QStringLiteral("Lst_Ranges"));
    Lst_Ranges->setFont(DesignFont(13));
    // Each list item carries its own user-role data, set in Lookup.
    SetUserData(Lst_Ranges); // range names
    lookup->addWidget(Lst_Ranges, 1);
    Btn_OpenRange = MakeButton(QStringLiteral("Open Range"), "Btn_OpenRange", lookupPanel);
    lookup->addWidget(Btn_OpenRange);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(filterPanel);
    body->addWidget(middle, 1);
    body->addWidget(lookupPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(Lbl_Title);
    layout->addLayout(body, 1);

    connect(Btn_Back, &QPushButton::clicked, this, [this] {
        if (v_Callbacks.OpenConfig)
            v_Callbacks.OpenConfig();
    });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] {
        // Continue does nothing until a sub-category is current, even if the button is enabled.
        if (v_CurrSubCat && v_Callbacks.OpenSubCat)
            v_Callbacks.OpenSubCat(v_CurrSubCat);
    });
    connect(Btn_Lookup, &QPushButton::clicked, this, [this] { Lookup(); });
    // Enter runs the lookup and moves the focus into the list only when it has matches, so a
    // second Enter can open the first one.
    connect(Txt_Range, &QLineEdit::returnPressed, this, [this] {
        Lookup();
        if (Lst_Ranges->count() > 0)
            Lst_Ranges->setFocus();
    });
    connect(Btn_OpenRange, &QPushButton::clicked, this, [this] { OpenMatch(); });
    // Double-click and activation both open the list's current row, which the click has already
    // set.
    connect(Lst_Ranges, &QListWidget::itemDoubleClicked, this, [this] { OpenMatch(); });
    connect(Lst_Ranges, &QListWidget::itemActivated, this, [this] { OpenMatch(); });
    // Disabled until a lookup finds at least one match.
    Btn_OpenRange->setEnabled(false);
}

void TFrm_Product::SetupUnit(TFrm_ShortMessage* Frm_Errors, TProductCallbacks Callbacks)
{
    v_Errors = Frm_Errors;
    v_Callbacks = std::move(Callbacks);
    Frm_Usage->SetupUnit([this](int kind) { UsageClick(kind); });
    SB_SubCats->SetupUnit(
        [this](Cls_Product* subCat) {
            v_CurrSubCat = subCat;
            Btn_Continue->setEnabled(true);
        },
        [this](Cls_Product* subCat) {
            if (v_Callbacks.OpenSubCat)
                v_Callbacks.OpenSubCat(subCat);
        },
        v_Callbacks.HoverControls, 373);
    // Routes hover explanations for the widgets existing now; category tiles made later get their
    // own router in PlaceCategories.
    THoverRouter::RouteScreen(this, v_Callbacks.HoverControls);
}

void TFrm_Product::DefineShortHelp()
{
    Frm_Usage->DefineShortHelp();
    // Help message numbers in the order of the segment button tags 1..4; mountingHelp below
    // follows the mounting tags the same way.
    const int segmentHelp[] = {268, 266, 264, 259};
    for (int i = 0; i < 4; ++i)
        SetHoverMessage(v_SegmentButtons[size_t(i)], segmentHelp[i]);
    for (TChoiceButton* b : v_AppButtons)
        SetHoverMessage(b, 269);
    const int mountingHelp[] = {260, 271, 263, 261};
    for (int i = 0; i < 4; ++i)
        SetHoverMessage(v_MountingButtons[size_t(i)], mountingHelp[i]);
    // Only tiles already created get a message here; newer ones receive it when PlaceCategories
    // builds them.
    for (TFrm_Category* tile : v_CategoryTiles)
        if (tile)
            SetHoverMessage(tile, 362);
    SB_SubCats->DefineShortHelp();
    SetHoverMessage(Txt_Range, 292);
    SetHoverMessage(Btn_Lookup, 292);
    SetHoverMessage(Lst_Ranges, 297);
    SetHoverMessage(Btn_OpenRange, 304);
    SetHoverMessage(Btn_Back, 133);
    SetHoverMessage(Btn_Continue, 172);
}

void TFrm_Product::SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName)
{
    v_Room = TheRoom;
    Lbl_Title->setText(ProductTitle(TheRoom, FloorName, BuildingName));
    // A sub-category kept from an earlier visit leaves Continue enabled.
    Btn_Continue->setEnabled(v_CurrSubCat != nullptr);
}

void TFrm_Product::SetupProductSelection()
{
    if (v_Errors)
        v_Errors->ShowErrorMessage(0);
    // Without a room, or in a room that needs no exhaust, only supply is offered.
    const bool hasExhaust = v_Room && v_Room->GetSupplyAndExhaust();
    Frm_Usage->ShowExhaust(hasExhaust);
    v_Defs = TPreferences::GetFilterDefs();
    int kind = v_GrillKind;
    int notice = 0;
    // The kind is chosen from the preference and the room's products. Example: the preference is
    // supply, the room has a supply product and needs exhaust but has no exhaust product, so
    // exhaust is chosen and notice 110 is shown.
    if (!v_Defs.IsSupply) {
        kind = hasExhaust ? GK_Exhaust : GK_Supply;
    } else if (!v_Room || !v_Room->FindProduct(GK_Supply)) {
        kind = GK_Supply;
    } else if (hasExhaust) {
        if (v_Room->FindProduct(GK_Exhaust)) {
            kind = GK_Supply;
        } else {
            kind = GK_Exhaust;
            notice = 110;
        }
    }
    // Overrides every branch above: a room without exhaust always starts on supply.
    if (!hasExhaust)
        kind = GK_Supply;
    Frm_Usage->SetUsage(kind);
    if (notice != 0 && v_Errors)
        v_Errors->ShowErrorMessage(notice);
}

void TFrm_Product::CheckTranslation()
{
    for (TFrm_Category* tile : v_CategoryTiles)
        if (tile)
            tile->Setup(tile->Category(), v_Mounting, [this](int c) { CategoryClick(c); });
    SB_SubCats->RefreshTexts();
}

void TFrm_Product::UsageClick(int GrillKind)
{
    // Any value other than GK_Exhaust is treated as supply.
    v_GrillKind = GrillKind == GK_Exhaust ? GK_Exhaust : GK_Supply;
    if (v_GrillKind == GK_Supply)
        Frm_Usage->SetSupply();
    else
        Frm_Usage->SetExhaust();
    Cls_Product* product = v_Room ? v_Room->FindProduct(v_GrillKind) : nullptr;
    // An abolished product is ignored, so the screen starts from the preference defaults instead
    // of it.
    if (product && product->GetProductState() == TProductState::Abolished)
        product = nullptr;
    const Cls_SelSetting* setting = v_Room ? v_Room->GetSelSetting(v_GrillKind) : nullptr;
    if (product) {
        const int stored = setting ? setting->GetSelSegment() : 0;
        // The segment stored in the room's selection setting wins when it is in 1..4; otherwise
        // the product's own segment is used.
        v_Segment = stored >= 1 && stored <= 4 ? stored : product->GetSegment();
        v_Mounting = product->GetMounting();
        v_Category = product->GetCategory();
        v_CurrSubCat = product;
    } else {
        v_Segment = v_Defs.Segment >= 1 && v_Defs.Segment <= 4 ? v_Defs.Segment : 1;
        v_Mounting = v_Defs.Mounting;
        v_Category = 1;
        v_CurrSubCat = nullptr;
    }
    Btn_Continue->setEnabled(v_CurrSubCat != nullptr);
    HideTiles();
    // All applications start unselected, which means all of them: a click then chooses the one
    // meant, instead of taking it away. A narrower preference shows as chosen.
    const int apps = v_Defs.TertiaryApps & kAllApplications;
    for (int i = 0; i < 5; ++i)
        v_AppButtons[size_t(i)]->setChecked(apps != kAllApplications && (apps & (1 << i)) != 0);
    for (TChoiceButton* b : v_MountingButtons)
        b->setChecked(b->Tag() == (v_Mounting == 5 ? 1 : v_Mounting));
    // The lookup searches the other kind's ranges now.
    Lst_Ranges->clear();
    // Matches found for the previous kind no longer apply, so the list and Open are reset.
    v_Matches.clear();
    Btn_OpenRange->setEnabled(false);
    // Starts the whole cascade, down to the sub-category tiles.
    SegmentClick(v_Segment);
}

int TFrm_Product::SubSegments() const
{
    // Applications narrow only segment 1; other segments pass 0.
    if (v_Segment != 1)
        return 0;
    int mask = 0;
    for (int i = 0; i < 5; ++i)
        if (v_AppButtons[size_t(i)]->isChecked())
            mask |= 1 << i;
    // No checked button means all five. Example: buttons 2 and 4 checked give mask 2 | 8 = 10.
    return mask == 0 ? kAllApplications : mask;
}

void TFrm_Product::ShowSegment()
{
    for (TChoiceButton* b : v_SegmentButtons)
        b->setChecked(b->Tag() == v_Segment);
    Lay_Applications->setVisible(v_Segment == 1);
}

void TFrm_Product::SegmentClick(int Segment)
{
    v_Segment = Segment;
    if (v_Room) {
        // The segment is written to the current kind's selection setting, and Update runs only
        // when the value really changed.
        Cls_SelSetting* setting = v_Room->FindSelSetting(v_GrillKind);
        if (setting->GetSelSegment() != Segment) {
            setting->SetSelSegment(Segment);
            setting->Update();
        }
    }
    ShowSegment();
    FilterChange();
}

void TFrm_Product::ApplicationClick(int)
{
    // The button has toggled itself.
    FilterChange();
}

void TFrm_Product::FilterChange()
{
    int count = 0;
    // count receives the number of matching products; the returned mask has bit n set when
    // mounting tag n (1..4) is offered.
    const unsigned mountings = TProductCatalogue::GetEnabledMounting(v_GrillKind, v_Segment, SubSegments(), count);
    Lbl_ProductCount->setText(QString::number(count));
    SetTextColor(Lbl_ProductCount, count < 1 ? kProductRed : kProductBlue);
    // With nothing to show, no mounting can be chosen and the category and sub-category tiles are
    // hidden.
    if (count < 1) {
        for (TChoiceButton* b : v_MountingButtons) {
            b->setEnabled(false);
            b->setChecked(false);
        }
        HideTiles();
        return;
    }
    for (TChoiceButton* b : v_MountingButtons)
        b->setEnabled((mountings & (1u << b->Tag())) != 0);
    const int current = v_Mounting == 5 ? 1 : v_Mounting;
    int chosen = 0;
    // The current mounting is kept when still enabled; otherwise the lowest enabled tag is taken.
    if (current >= 1 && current <= 4 && v_MountingButtons[size_t(current - 1)]->isEnabled())
        chosen = current;
    for (int m : {1, 2, 3, 4})
        if (chosen == 0 && v_MountingButtons[size_t(m - 1)]->isEnabled())
            chosen = m;
    // A chosen value of 0 (no enabled button) is ignored by MountingClick.
    MountingClick(chosen);
}

void TFrm_Product::MountingClick(int Mounting)
{
    // Rejects 0, out-of-range tags and disabled buttons, leaving every state as it was.
    if (Mounting < 1 || Mounting > 4 || !v_MountingButtons[size_t(Mounting - 1)]->isEnabled())
        return;
    v_Mounting = Mounting;
    for (TChoiceButton* b : v_MountingButtons)
        b->setChecked(b->Tag() == Mounting);
    // The returned mask has bit c set when category c is offered.
    v_Categories = TProductCatalogue::GetEnabledCategories(v_GrillKind, v_Segment, SubSegments(), Mounting);
    PlaceCategories(v_Categories);
    int chosen = 0;
    // The current category is kept when still offered; otherwise the lowest offered number is
    // used.
    if ((v_Categories & (1u << v_Category)) != 0 && v_Category >= 1 && v_Category <= CategoryCount)
        chosen = v_Category;
    for (int c = 1; chosen == 0 && c <= CategoryCount; ++c)
        if ((v_Categories & (1u << c)) != 0)
            chosen = c;
    if (chosen != 0)
        CategoryClick(chosen);
    else
        SB_SubCats->Clear();
}

void TFrm_Product::PlaceCategories(unsigned Categories)
{
    // Every row is hidden and every tile detached first, so only the offered categories are placed
    // again, in order.
    for (QWidget* row : v_CategoryRows)
        row->hide();
    for (TFrm_Category* tile : v_CategoryTiles) {
        if (!tile)
            continue;
        tile->hide();
        if (QWidget* row = tile->parentWidget(); row && row->layout())
            row->layout()->removeWidget(tile);
    }
    // Five tiles a row in ascending order; the first row takes four when the displacement units
    // are offered, so that they end a row of their own.
    const bool displacement = (Categories & (1u << 13)) != 0;
    int placed = 0;
    for (int c = 1; c <= CategoryCount; ++c) {
        if ((Categories & (1u << c)) == 0)
            continue;
        TFrm_Category*& tile = v_CategoryTiles[size_t(c - 1)];
        // A tile is created once per category and kept in v_CategoryTiles at index c - 1, then
        // reused on later calls.
        if (!tile) {
            tile = new TFrm_Category(Lay_Categories, c);
            SetHoverMessage(tile, 362);
            // A tile made after SetupUnit is not covered by the screen's router, so it gets its
            // own.
            if (v_Callbacks.HoverControls) {
                auto* router = new THoverRouter(tile);
                router->SetHandler(v_Callbacks.HoverControls);
                router->Watch(tile);
            }
        }
        tile->Setup(c, v_Mounting, [this](int category) { CategoryClick(category); });
        const int firstRow = displacement ? TilesPerRow - 1 : TilesPerRow;
        // Example with five a row and displacement offered: tiles 0..3 go to row 0, 4..8 to row 1
        // and from 9 on to row 2. The row index is capped at 2, so the last row takes any
        // overflow.
        const int rowIndex = placed < firstRow ? 0 : std::min(2, 1 + (placed - firstRow) / TilesPerRow);
        QWidget* row = v_CategoryRows[size_t(rowIndex)];
        auto* layout = static_cast<QHBoxLayout*>(row->layout());
        // setParent hides a widget in Qt, which is why show() follows.
        tile->setParent(row);
        // Inserting before the last item keeps the row's stretch at the end.
        layout->insertWidget(layout->count() - 1, tile);
        tile->show();
        row->show();
        ++placed;
    }
}

void TFrm_Product::TabChain()
{
    // The keyboard goes through the screen as it reads: the filters, the categories, the
    // sub-categories, the commands, then the lookup.
    std::vector<QWidget*> chain{Frm_Usage->SupplyButton(), Frm_Usage->ExhaustButton()};
    chain.insert(chain.end(), v_SegmentButtons.begin(), v_SegmentButtons.end());
    chain.insert(chain.end(), v_AppButtons.begin(), v_AppButtons.end());
    chain.insert(chain.end(), v_MountingButtons.begin(), v_MountingButtons.end());
    for (TFrm_Category* tile : CategoryTiles())
        chain.push_back(tile);
    for (TFrm_ProductTile* tile : SB_SubCats->Tiles())
        chain.push_back(tile->NameButton());
    chain.insert(chain.end(), {Btn_Back, Btn_Continue, Txt_Range, Btn_Lookup, Lst_Ranges, Btn_OpenRange});
    SetTabChain(chain);
}

std::vector<TFrm_Category*> TFrm_Product::CategoryTiles() const
{
    std::vector<TFrm_Category*> tiles;
    for (QWidget* row : v_CategoryRows) {
        // Hidden rows are skipped, and the stretch item has no widget, so only visible tiles are
        // returned, in display order.
        if (row->isHidden())
            continue;
        auto* layout = row->layout();
        for (int i = 0; i < layout->count(); ++i)
            if (auto* tile = dynamic_cast<TFrm_Category*>(layout->itemAt(i)->widget()); tile && !tile->isHidden())
                tiles.push_back(tile);
    }
    return tiles;
}

TFrm_Category* TFrm_Product::CategoryTile(int Category) const
{
    if (Category < 1 || Category > CategoryCount)
        return nullptr;
    TFrm_Category* tile = v_CategoryTiles[size_t(Category - 1)];
    // Null for a number outside 1..CategoryCount, a tile never created, or one hidden by the
    // current filter.
    return tile && !tile->isHidden() ? tile : nullptr;
}

void TFrm_Product::CategoryClick(int Category)
{
    v_Category = Category;
    // Every existing tile, including hidden ones, is told the selected category.
    for (TFrm_Category* tile : v_CategoryTiles)
        if (tile)
            tile->SetCategory(Category);
    const std::vector<Cls_Product*> subcats =
        TProductCatalogue::GetSubcategories(v_GrillKind, v_Segment, SubSegments(), v_Mounting, Category);
    // The current sub-category counts only while it is offered here: Continue never opens a
    // choice the screen does not show.
    Cls_Product* current = nullptr;
    for (Cls_Product* p : subcats)
        if (!current && v_CurrSubCat && SameText(p->GetSubCategory(), v_CurrSubCat->GetSubCategory()))
            current = p;
    v_CurrSubCat = current;
    // The predicate marks the current sub-category's tile.
    SB_SubCats->Show(subcats, [current](const Cls_Product* p) { return p == current; });
    Btn_Continue->setEnabled(v_CurrSubCat != nullptr);
    TabChain();
}

void TFrm_Product::HideTiles()
{
    // The tiles keep their state and are only hidden; a later PlaceCategories shows them again.
    for (QWidget* row : v_CategoryRows)
        row->hide();
    SB_SubCats->Clear();
}

void TFrm_Product::Lookup()
{
    // An empty pattern leaves the field, the list and the matches unchanged.
    const QString pattern = LookupPattern(Txt_Range->text());
    if (pattern.isEmpty())
        return;
    // The field shows what was searched for.
    Txt_Range->setText(pattern);
    // Matches are searched only among the ranges of the current grill kind.
    v_Matches = TProductCatalogue::Match(pattern, v_GrillKind);
    Lst_Ranges->clear();
    for (size_t i = 0; i < v_Matches.size(); ++i) {
        auto* item = new QListWidgetItem(v_Matches[i]->GetRange(), Lst_Ranges);
        item->setData(Qt::UserRole, QStringLiteral("LookupR") + QString::number(i));
    }
    if (Lst_Ranges->count() > 0)
        Lst_Ranges->setCurrentRow(0);
    Btn_OpenRange->setEnabled(!v_Matches.empty());
}

void TFrm_Product::OpenMatch()
{
    const int row = Lst_Ranges->currentRow();
    // The row indexes v_Matches, which Lookup fills in step with the list; no selection (-1) does
    // nothing.
    if (row < 0 || row >= int(v_Matches.size()))
        return;
    if (v_Callbacks.OpenRange)
        v_Callbacks.OpenRange(v_Matches[size_t(row)]);
}

} // namespace brisavent
