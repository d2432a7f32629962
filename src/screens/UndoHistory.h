#pragma once
// The edits of the open project that can be undone and redone (Ctrl+Z, Ctrl+Shift+Z): a room's
// values, its product and size, the layout, positions and orientation of its devices, its
// simulation settings. An edit is recorded as the room's records before and after it; undoing
// writes the values before back into the same records. An edit that made or removed records
// (another product, another size or grid) is undone by deleting the records made since and
// storing the removed ones again under their own identities; the room then reads its walls and
// settings again, and the screens show it anew (what they held of the room is gone).

#include "PoolVal.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QUndoStack;

namespace brisavent {

class Cls_Room;
class TDatabase;
class TRepObject;

// The values of one room's records: the room itself, its selection and simulation settings and
// its walls with their sections and devices, each known by its table and identity.
class TRoomState {
public:
    static TRoomState Take(Cls_Room& Room);
    // Makes the room's records these: those made since are deleted, those removed since are
    // stored again, and the values are written back; each changed record is stored.
    void Apply(Cls_Room& Room) const;
    // Every record of Other (the same room) is among these.
    bool Covers(const TRoomState& Other) const;
    // Every record of Other has the same values here.
    bool SameValues(const TRoomState& Other) const;
    int RoomID() const { return v_RoomID; }

private:
    struct TRecord {
        int TID = 0;
        int ID = 0;
        std::vector<TRepVal> Values; // from field 1 on
    };
    const TRecord* Find(int TID, int ID) const;
    int v_RoomID = 0;
    std::vector<TRecord> v_Records;
};

class TUndoHistory : public QObject {
public:
    // Database: the open project's content (its changed mark); FindRoom: the room of that
    // identity in the open project, or null; Changed: after an undo or redo, with the room's
    // identity, so that the screens show the room as it now is.
    TUndoHistory(std::function<TDatabase*()> Database, std::function<Cls_Room*(int RoomID)> FindRoom,
                 std::function<void(int RoomID)> Changed, QObject* Parent = nullptr);
    ~TUndoHistory() override;

    // The history in use (null: none, edits are not recorded).
    static TUndoHistory* Current();
    static void SetCurrent(TUndoHistory* History);

    QUndoStack* Stack() const { return v_Stack; }
    // An edit of Room starts: its values now are what an undo gives back.
    void BeginEdit(Cls_Room& Room);
    // The edit begun is complete: recorded when it changed values of the same records.
    void EndEdit();
    bool EditOpen() const { return v_Before.has_value(); }
    void Undo();
    void Redo();
    // The project was saved (or opened): what is shown now is what is stored.
    void MarkSaved();
    // The project was closed: nothing to undo any more.
    void Clear();
    // The project differs from what was saved, as far as the history knows.
    bool HasChanges() const;

private:
    void NoteUnrecordedChange();
    void Settle();
    void RoomChanged(int RoomID);

    std::function<TDatabase*()> v_Database;
    std::function<Cls_Room*(int)> v_FindRoom;
    std::function<void(int)> v_Changed;
    QUndoStack* v_Stack;
    std::optional<TRoomState> v_Before;
    // A change the history holds no record of: no state in it is the saved one any more.
    bool v_Unrecorded = false;
    friend class TRoomEditCommand;
};

// Records the edit of Room made while it lives (nothing when no history is in use or Room is null).
class TRoomEdit {
public:
    explicit TRoomEdit(Cls_Room* Room);
    ~TRoomEdit();
    TRoomEdit(const TRoomEdit&) = delete;
    TRoomEdit& operator=(const TRoomEdit&) = delete;

private:
    TUndoHistory* v_History = nullptr;
};

} // namespace brisavent
