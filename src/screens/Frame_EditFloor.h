#pragma once
// The panel that creates or renames a storey.

#include "Frame_EditBuilding.h"

namespace brisavent {

class Cls_Floor;

class TFrm_EditFloor : public TFrm_EditTreeName {
public:
    using CB_UpdateFloor = std::function<void(Cls_Floor*)>;

    explicit TFrm_EditFloor(QWidget* Parent);
    // UpdateFloor receives the saved storey, or null for "Back".
    void SetupUnit(TFrm_ShortMessage* Frm_Errors, CB_UpdateFloor UpdateFloor, CB_Hover HoverControls);
    // TheFloor null: a new storey of TheBuilding, offered DefaultName.
    void DisplayFloorData(Cls_Building* TheBuilding, Cls_Floor* TheFloor, const QString& DefaultName);

protected:
    int CheckName(const QString& Name) override;
    void Save(const QString& Name) override;

private:
    Cls_Building* v_Building = nullptr;
    Cls_Floor* v_Floor = nullptr;
};

} // namespace brisavent
