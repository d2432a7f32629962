#pragma once
// The category screen of the Product step: supply or exhaust, the market and its tertiary
// applications, the installation type, then a category and one of its sub-categories; or a range
// found directly by name. The lists come from the catalogue queries over the user's supply or
// exhaust ranges; the screen holds the choices and hands the chosen sub-category or range to the
// shell.

#include "Frame_ProductTiles.h"
#include "PreferenceStores.h"
#include "RoomTypes.h"

#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace brisavent {

class Cls_Product;
class Cls_Room;
class TFrm_ShortMessage;
class TFrm_Usage;

class TFrm_Product : public QWidget {
public:
    static constexpr int CategoryCount = PC_Count;
    static constexpr int TilesPerRow = 5;

    explicit TFrm_Product(QWidget* Parent = nullptr);
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, TProductCallbacks Callbacks);
    void DefineShortHelp();
    void SetRoomFloorBuilding(Cls_Room* TheRoom, const QString& FloorName, const QString& BuildingName);
    // Starts the choice from the room's products and the filter defaults.
    void SetupProductSelection();
    // The screen as it was left, its catalogue texts in the current language.
    void CheckTranslation();

    // ---- What the screen shows (tests and the shell read it).
    int GrillKind() const { return v_GrillKind; }
    int Segment() const { return v_Segment; }
    int SubSegments() const;
    int Mounting() const { return v_Mounting; }
    int Category() const { return v_Category; }
    Cls_Product* CurrentSubCat() const { return v_CurrSubCat; }
    TFrm_Usage* Usage() const { return Frm_Usage; }
    TChoiceButton* SegmentButton(int Segment) const { return v_SegmentButtons.at(size_t(Segment - 1)); }
    TChoiceButton* ApplicationButton(int App) const { return v_AppButtons.at(size_t(App - 1)); }
    TChoiceButton* MountingButton(int Mounting) const { return v_MountingButtons.at(size_t(Mounting - 1)); }
    QWidget* Applications() const { return Lay_Applications; }
    QLabel* ProductCount() const { return Lbl_ProductCount; }
    // The category tiles shown, in their order.
    std::vector<TFrm_Category*> CategoryTiles() const;
    TFrm_Category* CategoryTile(int Category) const;
    TTileFlow* SubCategories() const { return SB_SubCats; }
    QLineEdit* RangeEdit() const { return Txt_Range; }
    QListWidget* Matches() const { return Lst_Ranges; }
    QPushButton* OpenRangeButton() const { return Btn_OpenRange; }
    QPushButton* ContinueButton() const { return Btn_Continue; }
    QPushButton* BackButton() const { return Btn_Back; }

    // ---- The choices, as the controls make them.
    void UsageClick(int GrillKind);
    void SegmentClick(int Segment);
    void ApplicationClick(int App);
    void MountingClick(int Mounting);
    void CategoryClick(int Category);
    // Runs the direct lookup on the typed text.
    void Lookup();

private:
    void FilterChange();
    void ShowSegment();
    void PlaceCategories(unsigned Categories);
    void TabChain();
    void OpenMatch();
    void HideTiles();

    QLabel* Lbl_Title;
    TFrm_Usage* Frm_Usage;
    std::array<TChoiceButton*, 4> v_SegmentButtons{};
    QWidget* Lay_Applications;
    std::array<TChoiceButton*, 5> v_AppButtons{};
    std::array<TChoiceButton*, 4> v_MountingButtons{};
    QLabel* Lbl_ProductsTotal;
    QLabel* Lbl_ProductCount;
    QWidget* Lay_Categories;
    std::array<QWidget*, 3> v_CategoryRows{};
    std::array<TFrm_Category*, CategoryCount> v_CategoryTiles{};
    QLabel* Lbl_SubCategories;
    TTileFlow* SB_SubCats;
    QLineEdit* Txt_Range;
    QPushButton* Btn_Lookup;
    QListWidget* Lst_Ranges;
    QPushButton* Btn_OpenRange;
    QPushButton* Btn_Back;
    QPushButton* Btn_Continue;

    TFrm_ShortMessage* v_Errors = nullptr;
    TProductCallbacks v_Callbacks;
    Cls_Room* v_Room = nullptr;
    TFilterDefs v_Defs;
    int v_GrillKind = 1;
    int v_Segment = 1;
    int v_Mounting = 1;
    int v_Category = 1;
    unsigned v_Categories = 0; // the categories offered for the installation type
    Cls_Product* v_CurrSubCat = nullptr;
    std::vector<Cls_Product*> v_Matches;
};

} // namespace brisavent
