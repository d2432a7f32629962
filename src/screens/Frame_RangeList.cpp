/*
 * Lists the ranges of one product sub-category as tiles, marks the room's current range when it
 * appears among them, and reports the choice through the OpenRange callback. SetRoomFloorBuilding
 * must run before ShowRanges so the room's range can be found. SetupUnit must run before the
 * buttons act, because they and the tiles call OpenRange from the stored callbacks. Back sends
 * nullptr. Continue, or opening a tile, sends the range. Selecting a tile only records it and
 * enables Continue.
 */
#include "Frame_RangeList.h"

#include "ClProduct.h"
#include "ClRoom.h"
#include "FormTranslation.h"
#include "FormKit.h"
#include "Frame_ProductTiles.h"
#include "PreferenceStores.h"
#include "ProductCatalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisavent {

TFrm_RangeList::TFrm_RangeList(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FRangeList"));
    Lbl_Title = MakeTitleLabel(this);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(MakeHeading(QStringLiteral("Sub category"), "Lbl_SubCatCaption", this));
    Lbl_SubCategory = MakeHeading(QString(), "Lbl_SubCategory", this);
    SetUserData(Lbl_SubCategory);
    heading->addWidget(Lbl_SubCategory);
    heading->addStretch();
    Lbl_SubCatDescription = MakeLabel(QString(), "Lbl_SubCatDescription", this, 12);
    Lbl_SubCatDescription->setWordWrap(true);
    SetUserData(Lbl_SubCatDescription);
    // Each tile row is built as a TFrm_RangeInst.
    SB_Ranges = new TTileFlow(this, "SB_Ranges", "RangeRow", "RFrame", [](QWidget* row) { return new TFrm_RangeInst(row); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(Lbl_Title);
    layout->addLayout(heading);
    layout->addWidget(Lbl_SubCatDescription);
    layout->addWidget(SB_Ranges, 1);
    layout->addLayout(MakeCommandBar(this, Btn_Back, Btn_Continue));

    connect(Btn_Back, &QPushButton::clicked, this, [this] {
        // Back is signalled as OpenRange with nullptr; the same callback with a range means that
        // range was chosen.
        if (v_Callbacks.OpenRange)
            v_Callbacks.OpenRange(nullptr);
    });
    connect(Btn_Continue, &QPushButton::clicked, this, [this] {
        // Continue does nothing while no range is current.
        if (v_CurrRange && v_Callbacks.OpenRange)
            v_Callbacks.OpenRange(v_CurrRange);
    });
}

void TFrm_RangeList::SetupUnit(TProductCallbacks Callbacks)
{
    v_Callbacks = std::move(Callbacks);
    SB_Ranges->SetupUnit(
        [this](Cls_Product* range) {
            // Selecting a tile only records it; the second callback opens the range directly.
            v_CurrRange = range;
            Btn_Continue->setEnabled(true);
        },
        [this](Cls_Product* range) {
            if (v_Callbacks.OpenRange)
                v_Callbacks.OpenRange(range);
        },
        v_Callbacks.HoverControls, 369);
    // Hover handling is routed for the whole screen, not only the tiles.
    THoverRouter::RouteScreen(this, v_Callbacks.HoverControls);
}

void TFrm_RangeList::DefineShortHelp()
{
    SB_Ranges->DefineShortHelp();
    SetHoverMessage(Btn_Back, 141);
    SetHoverMessage(Btn_Continue, 172);
}

void TFrm_RangeList::SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName)
{
    v_Room = TheRoom;
    Lbl_Title->setText(ProductTitle(TheRoom, FloorName, BuildingName));
}

void TFrm_RangeList::ShowRanges(Cls_Product* CurrentSubCat)
{
    // Reset first so the matching loop below can only pick a range from the new list.
    v_CurrRange = nullptr;
    Lbl_SubCategory->setText(CurrentSubCat ? SubCategoryName(*CurrentSubCat) : QString());
    Lbl_SubCatDescription->setText(CurrentSubCat ? CurrentSubCat->GetSubCatDescription() : QString());
    // With no sub-category the list empties and Continue is disabled, since there is nothing to
    // continue with.
    if (!CurrentSubCat) {
        SB_Ranges->Clear();
        Btn_Continue->setEnabled(false);
        return;
    }
    const int kind = CurrentSubCat->GetGrillKind();
    // Without a room there is no range to preselect.
    Cls_Product* roomRange = v_Room ? v_Room->FindProduct(kind) : nullptr;
    // The ranges are filtered by the sub-category's kind, segment, mounting, category and
    // sub-category, the preference filter, and the room's own range.
    const std::vector<Cls_Product*> ranges = TProductCatalogue::GetRanges(
        kind, CurrentSubCat->GetSegment(), TPreferences::GetFilterDefs().TertiaryApps, CurrentSubCat->GetMounting(),
        CurrentSubCat->GetCategory(), CurrentSubCat->GetSubCategory(), roomRange);
    // The room's range is current only when it is listed here.
    for (Cls_Product* p : ranges)
        if (!v_CurrRange && roomRange && p->GetRange().compare(roomRange->GetRange(), Qt::CaseInsensitive) == 0)
            v_CurrRange = p;
    // Copied so the selection predicate captures the pointer by value.
    Cls_Product* current = v_CurrRange;
    SB_Ranges->Show(ranges, [current](const Cls_Product* p) { return p == current; });
    Btn_Continue->setEnabled(v_CurrRange != nullptr);
    // Tab order runs through each tile's name button in display order, then Back, then Continue.
    std::vector<QWidget*> chain;
    for (TFrm_ProductTile* tile : SB_Ranges->Tiles())
        chain.push_back(tile->NameButton());
    chain.insert(chain.end(), {Btn_Back, Btn_Continue});
    SetTabChain(chain);
    // The keyboard starts at the chosen range, else at the first.
    TFrm_ProductTile* first = SB_Ranges->SelectedTile();
    // With no selected tile the first tile gets focus; an empty list gets none.
    if (!first && !SB_Ranges->Tiles().empty())
        first = SB_Ranges->Tiles().front();
    if (first)
        first->NameButton()->setFocus();
}

} // namespace brisavent
