/*
 * Storey version of the name panel. It plugs the building's storey-name check and
 * Cls_Floor::SaveFloor into TFrm_EditTreeName, and passes UpdateFloor the saved storey, or null
 * after Back.
 */
#include "Frame_EditFloor.h"

#include "ClBuilding.h"
#include "ClFloor.h"

namespace brisavent {

TFrm_EditFloor::TFrm_EditFloor(QWidget* Parent)
    : TFrm_EditTreeName(Parent, {"FEditFloor", "Storey", "Storey name", "Lbl_StoreyName", "Txt_StoreyName", "Btn_BackFloor",
                                 "Btn_ContinueFloor", {276, 137, 176}, 121})
{
}

void TFrm_EditFloor::SetupUnit(TFrm_ShortMessage* Frm_Errors, CB_UpdateFloor UpdateFloor, CB_Hover HoverControls)
{
    SetupPanel(
        Frm_Errors, [this, UpdateFloor = std::move(UpdateFloor)](bool saved) {
            if (UpdateFloor)
                UpdateFloor(saved ? v_Floor : nullptr);
        },
        std::move(HoverControls));
}

void TFrm_EditFloor::DisplayFloorData(Cls_Building* TheBuilding, Cls_Floor* TheFloor, const QString& DefaultName)
{
    v_Building = TheBuilding;
    v_Floor = TheFloor;
    ShowName(TheFloor ? TheFloor->GetName() : DefaultName);
}

int TFrm_EditFloor::CheckName(const QString& Name)
{
    // Without a building no clash is reported, so any non-empty name is accepted.
    return v_Building ? v_Building->CheckFloorName(Name, v_Floor) : 0;
}

void TFrm_EditFloor::Save(const QString& Name)
{
    if (v_Building)
        v_Floor = Cls_Floor::SaveFloor(*v_Building, v_Floor, Name);
}

} // namespace brisavent
