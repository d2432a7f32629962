#pragma once
// The rows of the configuration tree and their command menus. A row shows one building, storey or
// room of the open project: its name, what it holds, a command menu and, for buildings and
// storeys, the button that adds a child and the icons that collapse and expand what lies below.
// Rows only report the user's choices; the configuration screen acts on them.

#include "ClBuilding.h"
#include "ClFloor.h"
#include "Frame_TileGrid.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace brisavent {

class Cls_Room;
class TRectangle;
class TRepObject;

class TFrm_TreeInst : public QWidget {
public:
    enum TKind { K_Building = 0, K_Floor = 1, K_Room = 2 };

    // What a row reports; each receives the row.
    struct TActions {
        std::function<void(TFrm_TreeInst*)> Select;   // a click on the name
        std::function<void(TFrm_TreeInst*)> Open;     // a double click on the name
        std::function<void(TFrm_TreeInst*)> NewChild; // "Add Storey", "Add Room"
        std::function<void(TFrm_TreeInst*)> Menu;
        // Collapse (false) or expand (true) the sub tree; the row has stored the state already.
        std::function<void(TFrm_TreeInst*, bool)> Expand;
        // More (true) or less (false) information about a room.
        std::function<void(TFrm_TreeInst*, bool)> MoreInfo;
    };

    static constexpr int GroupHeight = 61; // building and storey rows
    static constexpr int RoomHeight = 65;  // a room row showing less information
    static constexpr int BottomMargin = 4;
    // The left margin of a row of that kind.
    static int Indent(TKind Kind) { return 20 * int(Kind); }

    TKind Kind() const { return v_Kind; }
    void SetupUnit(TActions Actions);
    virtual void DefineShortHelp();
    // Binds the row to its record and shows it; the details of a room follow its expanded state.
    void FillData(TRepObject* Object);
    TRepObject* Object() const { return v_Object; }
    // The record's name as shown (in full; the button may cut it short).
    const QString& Name() const { return v_Name; }
    void SelectDeselect(bool SelectIt);
    bool IsSelected() const { return v_Selected; }
    // The row's controls that take the keyboard focus, in Tab order.
    virtual std::vector<QWidget*> FocusControls() const;

    QPushButton* NameButton() const { return Btn_Name; }
    QPushButton* MenuButton() const { return Btn_Menu; }

protected:
    // Kind's word ("Building", "Floor", "Room") names the controls: Btn_<Word>Name, Rect_<Word>Select.
    TFrm_TreeInst(QWidget* Parent, TKind Kind, const char* Word);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    virtual void ShowData() = 0;
    virtual QString RecordName() const = 0;
    // The second line's controls follow the selection colours.
    virtual void Recolour(bool Selected) = 0;
    // A small grey text on the second line.
    QLabel* MakeNote(const char* Name);
    QPushButton* MakeLink(const QString& Text, const char* Name);
    void ColourNote(QLabel* Note, bool Selected) const;
    void ColourLink(QPushButton* Link, bool Selected) const;

    TRectangle* Rect_Select;
    QPushButton* Btn_Name;
    QPushButton* Btn_Menu;
    QGridLayout* v_Lines; // row 0: name and menu; row 1: the rest
    TActions v_Actions;

private:
    void ShowName();

    TKind v_Kind;
    TRepObject* v_Object = nullptr;
    QString v_Name;
    bool v_Selected = false;
};

// A building or a storey: collapse and expand icons, the counts of what it holds, and the button
// that adds a child.
class TFrm_GroupInst : public TFrm_TreeInst {
public:
    void DefineShortHelp() override;
    std::vector<QWidget*> FocusControls() const override;
    bool IsExpanded() const;
    QToolButton* CollapseButton() const { return Btn_Collapse; }
    QToolButton* ExpandButton() const { return Btn_Expand; }
    QPushButton* AddButton() const { return Btn_Add; }
    QLabel* Counts() const { return Lbl_Counts; }

protected:
    // AddName/AddText: the add button; NameHelp, AddHelp: hover texts of the name and the add button.
    TFrm_GroupInst(QWidget* Parent, TKind Kind, const char* Word, const char* AddName, const QString& AddText, int NameHelp,
                   int AddHelp);
    void ShowData() override;
    void Recolour(bool Selected) override;
    virtual bool GetExpanded() const = 0;
    virtual void SetExpanded(bool Expanded) = 0;
    virtual QString CountsText() const = 0;

private:
    void ExpandClick(bool Expand);
    void ShowExpandIcons();

    QToolButton* Btn_Collapse;
    QToolButton* Btn_Expand;
    QLabel* Lbl_Counts;
    QPushButton* Btn_Add;
    int v_NameHelp;
    int v_AddHelp;
};

// The row of a building or storey record: its name and expanded state.
template <class TRecord>
class TFrm_RecordGroupInst : public TFrm_GroupInst {
public:
    TRecord* Record() const { return static_cast<TRecord*>(Object()); }

protected:
    using TFrm_GroupInst::TFrm_GroupInst;
    QString RecordName() const override { return Record()->GetName(); }
    bool GetExpanded() const override { return Record()->GetIsExpanded(); }
    void SetExpanded(bool Expanded) override { Record()->SetIsExpanded(Expanded); }
};

class TFrm_BuildingInst : public TFrm_RecordGroupInst<Cls_Building> {
public:
    explicit TFrm_BuildingInst(QWidget* Parent);

protected:
    QString CountsText() const override;
};

class TFrm_FloorInst : public TFrm_RecordGroupInst<Cls_Floor> {
public:
    explicit TFrm_FloorInst(QWidget* Parent);

protected:
    QString CountsText() const override;
};

// A room: its size on the second line, and with more information its temperatures, airflows,
// dimensions and comfort zone, each in the user's units.
class TFrm_RoomInst : public TFrm_TreeInst {
public:
    explicit TFrm_RoomInst(QWidget* Parent);
    Cls_Room* Room() const;
    void DefineShortHelp() override;
    std::vector<QWidget*> FocusControls() const override;
    QPushButton* MoreButton() const { return Btn_MoreInfo; }
    QPushButton* LessButton() const { return Btn_LessInfo; }
    QLabel* Detail(const char* Name) const;

protected:
    QString RecordName() const override;
    void ShowData() override;
    void Recolour(bool Selected) override;

private:
    QLabel* AddDetail(const QString& Caption, const char* Name);
    void AddHeading(const QString& Caption);

    QLabel* Lbl_Size;
    QPushButton* Btn_MoreInfo;
    QPushButton* Btn_LessInfo;
    QWidget* Lay_Details;
    QGridLayout* v_Details;
};

// The command menus of the rows: Edit (1), Copy (2), Delete (3).
class TFrm_BuildingMenu : public TFrm_CommandMenu {
public:
    explicit TFrm_BuildingMenu(QWidget* Parent);
};

class TFrm_FloorMenu : public TFrm_CommandMenu {
public:
    explicit TFrm_FloorMenu(QWidget* Parent);
};

class TFrm_RoomMenu : public TFrm_CommandMenu {
public:
    explicit TFrm_RoomMenu(QWidget* Parent);
};

} // namespace brisavent
