#pragma once
// The panels that create or rename a building or a storey: one name, checked (trimmed, required,
// unique among its siblings in any letter case) before the record is saved. Escape is "Back".

#include "ScreenKit.h"

#include <QWidget>

#include <array>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brisavent {

class Cls_Building;
class Cls_SimProject;
class TFrm_ShortMessage;

// What both name panels share: the name field with its label, "Back" and "Continue".
class TFrm_EditTreeName : public QWidget {
public:
    void DefineShortHelp();
    void Btn_BackClick();
    void Btn_ContinueClick();

    QLineEdit* NameEdit() const { return v_Edit; }
    QLabel* NameLabel() const { return v_Label; }

protected:
    struct TNames {
        const char* Screen;       // the panel's object name
        const char* Title;        // the card's title (a term)
        const char* Caption;      // the name's label (a term)
        const char* LabelName;
        const char* EditName;
        const char* BackName;
        const char* ContinueName;
        std::array<int, 3> Help; // hover texts: name, Back, Continue
        int EmptyMsg;            // the name left empty
    };

    TFrm_EditTreeName(QWidget* Parent, const TNames& Names);
    void SetupPanel(TFrm_ShortMessage* Frm_Errors, std::function<void(bool Saved)> Done, CB_Hover HoverControls);
    // Shows Name, the field focused with its text selected.
    void ShowName(const QString& Name);
    // The clash message of the trimmed name among the siblings, or 0.
    virtual int CheckName(const QString& Name) = 0;
    virtual void Save(const QString& Name) = 0;

private:
    void ClearErrors();

    TNames v_Names;
    QLabel* v_Label;
    QLineEdit* v_Edit;
    QPushButton* v_Back;
    QPushButton* v_Continue;
    TFrm_ShortMessage* v_Errors = nullptr;
    std::function<void(bool)> v_Done;
};

class TFrm_EditBuilding : public TFrm_EditTreeName {
public:
    using CB_UpdateBuilding = std::function<void(Cls_Building*)>;

    explicit TFrm_EditBuilding(QWidget* Parent);
    // UpdateBuilding receives the saved building, or null for "Back".
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, CB_UpdateBuilding UpdateBuilding, CB_Hover HoverControls);
    // TheBuilding null: a new building of TheProject, offered DefaultName.
    void DisplayBuildingData(Cls_SimProject* TheProject, Cls_Building* TheBuilding, const QString& DefaultName);

protected:
    int CheckName(const QString& Name) override;
    void Save(const QString& Name) override;

private:
    Cls_SimProject* v_Project = nullptr;
    Cls_Building* v_Building = nullptr;
};

} // namespace brisavent
