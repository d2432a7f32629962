#pragma once
// What the client and the project management screens have in common: the tile command menu, the
// tiles and the tile grid with its pools and layout, and the overview frame with its command bar,
// search column and empty-state panel. The client and project screens fill in what differs. The
// pieces other screens use as well have headers of their own: FileChoosers.h, FormKit.h,
// PictureBox.h, ManageCallbacks.h.

#include "ClImage.h"
#include "FileChoosers.h"
#include "FormKit.h"
#include "ManageCallbacks.h"
#include "PictureBox.h"
#include "ScreenKit.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brisavent {

class Cls_Client;
class Cls_Project;
class Cls_User;
class TMetaDBException;
class THoverRouter;
class TRectangle;
class TRepObject;
class TFrm_NoData;
class TFrm_ShortMessage;

// A command menu: a list box of commands beside the tile or tree row it serves. A tile's menu has
// Edit, Copy, Export and Delete.
class TFrm_CommandMenu : public QWidget {
public:
    enum TCommand { Cmd_Edit = 1, Cmd_Copy = 2, Cmd_Export = 3, Cmd_Delete = 4 };

    // One item: its name (Item_...), English caption, command number and hover text (0: none).
    struct TMenuItem {
        const char* Name;
        const char* Text;
        int Command;
        int HoverMsg;
    };

    // HoverMsgs: the hover texts of the four items of a tile's menu (0: none).
    TFrm_CommandMenu(QWidget* Parent, const char* Name, const std::array<int, 4>& HoverMsgs);
    TFrm_CommandMenu(QWidget* Parent, const char* Name, std::vector<TMenuItem> Items);
    void SetupUnit(std::function<void(QObject*)> HoverControls, std::function<void(int Command)> Command);
    void DefineShortHelp() {}
    // Shows the menu next to Tile (right edge + 8, at its top, kept inside the window).
    void ShowFor(QWidget* Tile);
    // The tile or row the menu was last shown for.
    QWidget* ShownFor() const { return v_Tile; }
    void CloseMenu();
    QListWidget* List() const { return Lst_Commands; }
    // Runs command Command (one of the items') as a click on its item would.
    void Choose(int Command);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ChooseRow(int Row);

    QListWidget* Lst_Commands;
    std::vector<TMenuItem> v_Items;
    std::function<void(QObject*)> v_Hover;
    std::function<void(int)> v_Command;
    QPointer<QWidget> v_Tile;
};

class TFrm_ClientMenu : public TFrm_CommandMenu {
public:
    explicit TFrm_ClientMenu(QWidget* Parent);
};

class TFrm_ProjectMenu : public TFrm_CommandMenu {
public:
    explicit TFrm_ProjectMenu(QWidget* Parent);
};

// A tile of the grid: the name, the menu button and more / less information.
class TFrm_TileInst : public QWidget {
public:
    static constexpr int Width = 170;
    static constexpr int ShortHeight = 75;

    struct TActions {
        std::function<void(TFrm_TileInst*)> Open;
        // More (true) or less (false) information.
        std::function<void(TFrm_TileInst*, bool)> Expand;
        std::function<void(TFrm_TileInst*)> Menu;
    };

    // Kind: "Client" or "Project" (control names Btn_<Kind>Name, Rect_<Kind>Select).
    TFrm_TileInst(QWidget* Parent, const char* Kind);
    void SetupUnit(TActions Actions);
    void DefineShortHelp(int NameMsg, int MenuMsg, int MoreMsg, int LessMsg);

    // Keeps the object, shows its name in the short view.
    void FillData(TRepObject* Object);
    TRepObject* Object() const { return v_Object; }
    void SelectDeselect(bool SelectIt);
    bool IsSelected() const { return v_Selected; }
    // Back to the short view.
    void ReduceHeight();
    // The full view with the details filled in.
    void ExpandHeight();
    bool IsExpanded() const { return v_Expanded; }

    QPushButton* NameButton() const { return Btn_Name; }
    QPushButton* MenuButton() const { return Btn_Menu; }
    QPushButton* MoreButton() const { return Btn_MoreInfo; }
    QPushButton* LessButton() const { return Btn_LessInfo; }

protected:
    // A detail line: caption (a term) and the value label named Name.
    QLabel* AddDetail(const QString& Caption, const char* Name, bool WordWrap = false);
    virtual void FillDetails() = 0;
    virtual QString ObjectName() const = 0;
    static QString DateText(double DateTimeNumber);

private:
    TRectangle* Rect_Select;
    QPushButton* Btn_Name;
    QPushButton* Btn_Menu;
    QPushButton* Btn_MoreInfo;
    QPushButton* Btn_LessInfo;
    QWidget* Lay_Details;
    QVBoxLayout* v_DetailLayout;
    TActions v_Actions;
    TRepObject* v_Object = nullptr;
    bool v_Selected = false;
    bool v_Expanded = false;
};

class TFrm_ClientInst : public TFrm_TileInst {
public:
    explicit TFrm_ClientInst(QWidget* Parent);
    Cls_Client* Client() const;

protected:
    void FillDetails() override;
    QString ObjectName() const override;

private:
    QLabel* Txt_LastChange;
    QLabel* Txt_ProjectCount;
};

class TFrm_ProjectInst : public TFrm_TileInst {
public:
    explicit TFrm_ProjectInst(QWidget* Parent);
    Cls_Project* Project() const;

protected:
    void FillDetails() override;
    QString ObjectName() const override;

private:
    QLabel* Txt_LastChange;
    QLabel* Txt_CreationDate;
    QLabel* Txt_Buildings;
    QLabel* Txt_Floors;
    QLabel* Txt_Rooms;
    QLabel* Txt_Diffusers;
    QLabel* Txt_Description;
};

// What makes a grid a client or a project grid.
struct TTileKind {
    const char* Kind;        // "Client" or "Project": names of rows and tiles
    const char* ScrollName;  // the scroll box
    int SortNameMsg;         // hover texts of the sort choices
    int SortDateMsg;
    std::array<int, 4> TileHelp; // hover texts of a tile: name, menu, more, less
    std::function<TFrm_TileInst*(QWidget* Row)> NewTile;
    std::function<TFrm_CommandMenu*(QWidget* Owner)> NewMenu;
};

// The grid of tiles with its sort choice: tiles and rows are pooled, laid out by the 190 rule, and
// each tile's menu runs the commands the client and project grids define.
class TFrm_TileList : public QWidget {
public:
    static constexpr int RowHeight = 75;
    static constexpr int RowGap = 8;
    static constexpr int TileStep = 190;

    void SetupUnit(TFrm_ShortMessage* Frm_Errors, const TManageCallbacks* Callbacks,
                   std::function<void(bool Enable)> EnablePanel, std::function<void(TRepObject* Current)> Redisplay);
    void HideMenu();
    void DefineShortHelp();
    // Closes what is open on the grid (menu, editor) and enables it again.
    virtual void ResetState();

    const std::vector<TFrm_TileInst*>& Tiles() const { return v_Tiles.Used(); }
    TFrm_TileInst* TileOf(const TRepObject* Object) const;
    TFrm_CommandMenu* Menu() const { return v_Menu; }
    QRadioButton* SortOnName() const { return RB_Alphabetical; }
    QRadioButton* SortOnDate() const { return RB_Historycal; }
    QWidget* Content() const { return v_Content; }
    // The width tiles are laid out in.
    int LayoutWidth() const;
    // Opens the menu of a tile, as its menu button does.
    void OpenMenu(TFrm_TileInst* Tile);

    TFileChooser ExportChooser = ChooseSaveFile;

    // The menu lives in the window; it goes with the grid it serves.
    ~TFrm_TileList() override;

protected:
    explicit TFrm_TileList(QWidget* Parent, TTileKind Kind);

    // Shows the available objects in the chosen order, Current selected.
    void Display(TRepObject* Current);
    TRepObject* Current() const { return v_Current; }
    void Redisplay(TRepObject* Current);
    void EnableGrid(bool Enable);
    // The grid and the overview's command panel.
    void EnableScreen(bool Enable);
    TFrm_ShortMessage* Errors() const { return v_Errors; }
    const TManageCallbacks& Callbacks() const { return *v_Callbacks; }

    // Asks QuestionMsg about Name. On Yes, Remove deletes Object or returns why not (a refusal
    // message); when the current object went, CurrentRemoved tells the shell. After the question
    // is closed and the screen enabled, a Yes redisplays the overview.
    void AskDelete(int QuestionMsg, TRepObject* Object, const QString& Name, std::function<int()> Remove,
                   std::function<void()> CurrentRemoved);
    // Asks for an exchange file and runs Export on it; file store errors go to the error bar.
    void AskExport(const std::function<void(const QString&)>& Export);

    // The objects of the grid, sorted on name or on recent change.
    virtual std::vector<TRepObject*> Available(bool Alphabetical) = 0;
    // A tile's name was clicked.
    virtual void OpenObject(TRepObject* Object) = 0;
    virtual void RunCommand(int Command, TRepObject* Object) = 0;

    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowObjects(const std::vector<TRepObject*>& Objects, TRepObject* Current);
    void OrderTabs();
    void ReleaseAll();
    void TileExpand(TFrm_TileInst* Tile, bool More);
    QWidget* TakeRow();
    TFrm_TileInst* TakeTile(QWidget* Row);
    void TileOpened(TFrm_TileInst* Tile);
    void MenuCommand(int Command);
    void TileHelp(TFrm_TileInst* Tile) const;

    TTileKind v_Kind;
    QRadioButton* RB_Alphabetical;
    QRadioButton* RB_Historycal;
    QScrollArea* SB_Tiles;
    QWidget* v_Content;
    QPointer<TFrm_CommandMenu> v_Menu;
    TFrm_TileInst* v_MenuItem = nullptr;
    TRepObject* v_Current = nullptr;
    TFrm_ShortMessage* v_Errors = nullptr;
    const TManageCallbacks* v_Callbacks = nullptr;
    std::function<void(bool)> v_EnablePanel;
    std::function<void(TRepObject*)> v_Redisplay;
    THoverRouter* v_Router = nullptr;
    TWidgetPool<QWidget> v_Rows;
    TWidgetPool<TFrm_TileInst> v_Tiles;
    int v_UniqueIndex = 0;
};

// The typed side of a grid: the tiles (TInst) show the TObj records that the owner (TOwner) lists;
// a click on a name goes to the shell's callback for TObj.
template <class TOwner, class TObj, class TInst>
class TFrm_TypedTileList : public TFrm_TileList {
public:
    using TLister = std::vector<std::unique_ptr<TObj>>& (TOwner::*)(bool OrderIsAlphabetic);
    using TOpener = std::function<void(TObj*)> TManageCallbacks::*;

    TInst* Tile(const TObj* Object) const { return static_cast<TInst*>(TileOf(Object)); }

protected:
    TFrm_TypedTileList(QWidget* Parent, TTileKind Kind, TLister Lister, TOpener Opener)
        : TFrm_TileList(Parent, std::move(Kind)), v_Lister(Lister), v_Opener(Opener)
    {
    }

    // Shows the owner's records, Current selected.
    void SetOwner(TOwner* Owner, TObj* Current)
    {
        v_Owner = Owner;
        Display(Current);
    }
    TOwner* Owner() const { return v_Owner; }

    std::vector<TRepObject*> Available(bool Alphabetical) override
    {
        std::vector<TRepObject*> objects;
        if (v_Owner)
            for (const auto& o : (v_Owner->*v_Lister)(Alphabetical))
                objects.push_back(o.get());
        return objects;
    }

    void OpenObject(TRepObject* Object) override
    {
        if (const auto& open = Callbacks().*v_Opener)
            open(static_cast<TObj*>(Object));
    }

private:
    TOwner* v_Owner = nullptr;
    TLister v_Lister;
    TOpener v_Opener;
};

// The frame of both overviews: the command bar, the grid or the empty-state panel, and the search
// column (a name edit with its search button, the matching list and "Open Project").
class TFrm_Overview : public QWidget {
public:
    void HideMenu();
    TFrm_NoData* NoData() const { return v_NoData; }
    QWidget* LookupArea() const { return Rect_Lookup; }
    QLineEdit* NameEdit() const { return Txt_Name; }
    QListWidget* Matches() const { return Txt_Matching; }
    // Runs the search on the typed text, as the search button does.
    void Lookup();

protected:
    // Name: the screen's name; Kind: "Client" or "Project" (Txt_<Kind>Name, Btn_Lookup<Kind>s,
    // Txt_Matching<Kind>s); LookupTitle: the search column's caption.
    TFrm_Overview(QWidget* Parent, const char* Name, const char* Kind, const QString& LookupTitle);

    void SetupFrame(TFrm_ShortMessage* Frm_Errors, TManageCallbacks Callbacks);
    // Shows the grid when HasItems, else the empty-state panel with NoDataMsg (after ResetCmds).
    void ShowContent(bool HasItems, int NoDataMsg, const std::function<void()>& ResetCmds);
    // Empties the lookup lists.
    virtual void ClearMatches();
    // Fills a lookup list with Names (items named Prefix + position), the first selected.
    static void FillLookupList(QListWidget* List, const QStringList& Names, const QString& Prefix);
    void DefineFrameHelp(int NameMsg, int MatchMsg);

    virtual TFrm_TileList* CreateList() = 0;
    virtual void FillMatches(const QString& Pattern) = 0;
    virtual Cls_Project* ChosenProject() const = 0;
    // Tab goes through the screen as it reads: the command bar, the grid, the search column.
    void OrderTabs();

    QWidget* Lay_CommandPanel;
    QPushButton* Btn_NewProject;
    QWidget* Rect_Lookup;
    QLineEdit* Txt_Name;
    QPushButton* Btn_Lookup;
    QListWidget* Txt_Matching;
    QPushButton* Btn_OpenProject;
    QVBoxLayout* v_LookupLayout;
    TFrm_TileList* v_List = nullptr;
    TFrm_ShortMessage* v_Errors = nullptr;
    TManageCallbacks v_Callbacks;
    THoverRouter* v_Router = nullptr;

private:
    QWidget* v_Body;
    QWidget* v_Slot;
    TFrm_NoData* v_NoData = nullptr;
};

} // namespace brisavent
