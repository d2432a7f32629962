#pragma once
// What the product screens share: the shell's callbacks, the choice buttons with their drawn
// pictures, the category tile, the sub-category and range tiles with their flowing rows, and the
// screens' title.

#include "ScreenKit.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brisavent {

class Cls_Product;
class Cls_Room;
class TRectangle;

// What the shell hands the product screens.
struct TProductCallbacks {
    CB_Hover HoverControls;
    std::function<void(Cls_Product*)> OpenRange;  // a range to size; null goes back one screen
    std::function<void(Cls_Product*)> OpenSubCat; // the ranges of a sub-category
    std::function<void()> OpenConfig;             // back to the room's configuration
    std::function<void(Cls_Room*)> ContinueRoom;  // the room's choice is made: on to positioning
    std::function<void()> LayoutCleared;          // a new choice took the room's devices of its kind away
};

// Colours of the product screens.
constexpr std::uint32_t kProductBlue = 0xFF006FAD;
constexpr std::uint32_t kProductGrey = 0xFF4A4A4A;
constexpr std::uint32_t kProductRed = 0xFFFF0000;
constexpr std::uint32_t kAbolishedFill = 0xFFFFB6C1;
constexpr std::uint32_t kInTestFill = 0xFF90EE90;

// English text of the term table in the current language.
QString CurrentTerm(const QString& English);
// A product's sub-category in the current language, with the marker of its state when it has one.
QString SubCategoryName(const Cls_Product& Product);
// A room screen's title: message MsgNr with building > storey > room as its $1.
QString RoomTitle(int MsgNr, const Cls_Room* Room, const QString& FloorName, const QString& BuildingName);
// The title of the product screens: message 482 with building > storey > room.
QString ProductTitle(const Cls_Room* Room, const QString& FloorName, const QString& BuildingName);
QLabel* MakeTitleLabel(QWidget* Parent);
// A caption above a group of controls.
QLabel* MakeHeading(const QString& Text, const char* Name, QWidget* Parent);

// A button that is chosen or not, with a picture and a caption that wraps: white with grey text,
// blue with white text when chosen. IconAbove makes a square tile, IconBeside a row whose height
// follows its caption.
class TChoiceButton : public QAbstractButton {
public:
    enum TLayout { IconAbove, IconBeside };

    TChoiceButton(QWidget* Parent, const char* Name, const QString& Text, TLayout Layout, int Tag);
    int Tag() const { return v_Tag; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return v_Layout == IconBeside; }
    int heightForWidth(int Width) const override;

protected:
    void SetTag(int Tag) { v_Tag = Tag; }
    void paintEvent(QPaintEvent* Event) override;

private:
    QRect TextRect(const QRect& Area) const;

    TLayout v_Layout;
    int v_Tag;
};

// A category tile: its picture and name; active when it is the current category.
class TFrm_Category : public TChoiceButton {
public:
    static constexpr int Side = 104;

    TFrm_Category(QWidget* Parent, int Number);
    // Shows category Category (named in the current language, pictured for installation type
    // Mounting); Click receives it.
    void Setup(int Category, int Mounting, std::function<void(int)> Click);
    int Category() const { return Tag(); }
    // Active when Current is this tile's category.
    void SetCategory(int Current);
    // Chooses this category as a click does.
    void SelectCategory();

private:
    std::function<void(int)> v_Click;
};

// A tile standing for a catalogue product: its name in a band, its photo, its description and,
// for ranges, its sizes. The background tells the product's state (withdrawn light pink, in test
// light green, else white); a selected tile has a blue band with a white name.
class TFrm_ProductTile : public QWidget {
public:
    static constexpr int Width = 300;
    static constexpr int Height = 100;

    struct TActions {
        std::function<void(TFrm_ProductTile*)> Select; // a click
        std::function<void(TFrm_ProductTile*)> Open;   // a double click, or Enter on the name
    };

    void SetupUnit(TActions Actions) { v_Actions = std::move(Actions); }
    // Shows the product (null: nothing).
    void FillData(Cls_Product* Product);
    Cls_Product* Product() const { return v_Product; }
    void SelectDeselect(bool SelectIt);
    bool IsSelected() const { return v_Selected; }
    // The texts the catalogue gives in the current language, again.
    void RefreshTexts();
    QPushButton* NameButton() const { return Btn_Name; }
    QLabel* DescriptionLabel() const { return Lbl_Description; }
    // The state's background colour.
    QColor StateColor() const;

protected:
    // Kind names the controls: Btn_<Kind>Name, Img_<Kind>Photo, Lbl_<Kind>Description.
    TFrm_ProductTile(QWidget* Parent, const char* Kind);
    // The name and the description of the tile's product (there is one).
    virtual QString Name() const = 0;
    virtual QString Description() const = 0;
    // What a kind of tile shows besides the description; returns the tile's height.
    virtual int FillDetails() { return Height; }
    QVBoxLayout* TextLayout() const { return v_TextLayout; }
    void SetDescriptionLines(int Lines) { v_DescriptionLines = Lines; }

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowDescription();

    TRectangle* Rect_Select;
    QPushButton* Btn_Name;
    QLabel* Img_Photo;
    QLabel* Lbl_Description;
    QVBoxLayout* v_TextLayout;
    TActions v_Actions;
    Cls_Product* v_Product = nullptr;
    bool v_Selected = false;
    int v_DescriptionLines = 3;
};

class TFrm_SubCatInst : public TFrm_ProductTile {
public:
    explicit TFrm_SubCatInst(QWidget* Parent);

protected:
    QString Name() const override;
    QString Description() const override;
};

class TFrm_RangeInst : public TFrm_ProductTile {
public:
    explicit TFrm_RangeInst(QWidget* Parent);
    QLabel* FirstRange() const { return Lbl_Range1; }
    QLabel* SecondRange() const { return Lbl_Range2; }

protected:
    QString Name() const override;
    QString Description() const override;
    // Round: the diameters; linear or slot: the lengths; rectangular: lengths and widths (taller).
    int FillDetails() override;

private:
    QLabel* Lbl_Caption1;
    QLabel* Lbl_Range1;
    QLabel* Lbl_Caption2;
    QLabel* Lbl_Range2;
};

// Tiles laid out left to right in rows, a new row whenever the next tile would pass the width,
// 20 between tiles and rows, in a scroll box. Tiles and rows are pooled and named by a running
// number. A click selects a tile, a double click (or Enter on its name) selects and opens it.
class TTileFlow : public QScrollArea {
public:
    static constexpr int Gap = 20;
    using TFactory = std::function<TFrm_ProductTile*(QWidget* Parent)>;
    using TProductAction = std::function<void(Cls_Product*)>;

    TTileFlow(QWidget* Parent, const char* Name, const char* RowPrefix, const char* TilePrefix, TFactory NewTile);
    // Chosen receives the product of the tile selected, Opened the one opened after it.
    void SetupUnit(TProductAction Chosen, TProductAction Opened, CB_Hover HoverControls, int HoverMsg);
    // One tile per product, selected where Selected says so.
    void Show(const std::vector<Cls_Product*>& Products, const std::function<bool(const Cls_Product*)>& Selected);
    void Clear() { Show({}, {}); }
    // Only Tile is selected (null: none).
    void Select(TFrm_ProductTile* Tile);
    TFrm_ProductTile* SelectedTile() const;
    const std::vector<TFrm_ProductTile*>& Tiles() const { return v_Tiles.Used(); }
    // The descriptions again, in the current language.
    void RefreshTexts();
    // The hover texts of the tiles.
    void DefineShortHelp();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Arrange();
    void TileSelected(TFrm_ProductTile* Tile, bool Open);

    QWidget* v_Content;
    QString v_RowPrefix, v_TilePrefix;
    TFactory v_NewTile;
    TProductAction v_Chosen, v_Opened;
    THoverRouter* v_Router = nullptr;
    int v_HoverMsg = 0;
    TWidgetPool<TFrm_ProductTile> v_Tiles;
    TWidgetPool<QWidget> v_Rows;
    int v_TileNumber = 0;
    int v_RowNumber = 0;
};

// Back and Continue at the end of a screen, after Lead (when given) which takes the free room.
QHBoxLayout* MakeCommandBar(QWidget* Parent, QPushButton*& Back, QPushButton*& Continue, QWidget* Lead = nullptr);

} // namespace brisavent
