#pragma once
// The range list of the Product step: the ranges of the chosen sub-category as tiles, the room's
// own range first (even when withdrawn since); a range chosen goes to the sizing screen.

#include "Frame_ProductTiles.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace brisavent {

class Cls_Product;
class Cls_Room;

class TFrm_RangeList : public QWidget {
public:
    explicit TFrm_RangeList(QWidget* Parent = nullptr);
    void SetupUnit(TProductCallbacks Callbacks);
    void DefineShortHelp();
    void SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName);
    // The ranges of CurrentSubCat's sub-category in its market, mounting and category.
    void ShowRanges(Cls_Product* CurrentSubCat);

    Cls_Product* CurrentRange() const { return v_CurrRange; }
    TTileFlow* Ranges() const { return SB_Ranges; }
    QPushButton* ContinueButton() const { return Btn_Continue; }
    QPushButton* BackButton() const { return Btn_Back; }

private:
    QLabel* Lbl_Title;
    QLabel* Lbl_SubCategory;
    QLabel* Lbl_SubCatDescription;
    TTileFlow* SB_Ranges;
    QPushButton* Btn_Back;
    QPushButton* Btn_Continue;
    TProductCallbacks v_Callbacks;
    Cls_Room* v_Room = nullptr;
    Cls_Product* v_CurrRange = nullptr;
};

} // namespace brisavent
