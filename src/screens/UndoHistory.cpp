#include "UndoHistory.h"

#include "ClDevice.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "MetaData.h"
#include "RecordLists.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <set>

namespace brisavent {

namespace {

TUndoHistory* g_Current = nullptr;

// Every stored record of the room that an edit on the room screens changes, the room first.
template <class TVisit>
void ForEachRecord(Cls_Room& Room, TVisit&& Visit)
{
    Visit(static_cast<TRepObject&>(Room));
    for (int index = 1; index <= 8; ++index)
        if (Cls_SimSetting* setting = Room.GetSyncedSimSetting(index))
            Visit(static_cast<TRepObject&>(*setting));
    std::set<const Cls_Wall*> seen;
    for (int view = 0; view <= 5; ++view) {
        Cls_Wall* wall = Room.FindWall(view);
        if (!wall || !seen.insert(wall).second)
            continue;
        for (int kind : {GK_Supply, GK_Exhaust}) {
            for (const auto& row : wall->GetRows(kind))
                Visit(static_cast<TRepObject&>(*row));
            for (const auto& col : wall->GetCols(kind))
                Visit(static_cast<TRepObject&>(*col));
            for (const auto& device : wall->GetDevices(kind))
                Visit(static_cast<TRepObject&>(*device));
        }
    }
}

bool SameValue(const TRepVal& A, const TRepVal& B)
{
    return A.TypeVal == B.TypeVal && A.StrVal == B.StrVal
           && (A.DblVal == B.DblVal || (A.DblVal != A.DblVal && B.DblVal != B.DblVal));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Room state

TRoomState TRoomState::Take(Cls_Room& Room)
{
    TRoomState state;
    state.v_RoomID = Room.GetID();
    ForEachRecord(Room, [&state](TRepObject& record) {
        if (record.GetID() <= 0)
            return;
        TRecord r{record.GetTID(), record.GetID(), {}};
        const TMetaTable* table = record.GetMetaTable();
        const int fields = table ? table->GetFieldCount() : 0;
        for (int field = 1; field < fields; ++field)
            r.Values.push_back(table->GetField(field).v_Type == FK_Binary ? TRepVal{} : record.GetVal(field));
        state.v_Records.push_back(std::move(r));
    });
    return state;
}

void TRoomState::Apply(Cls_Room& Room) const
{
    ForEachRecord(Room, [this](TRepObject& record) {
        for (const TRecord& r : v_Records) {
            if (r.TID != record.GetTID() || r.ID != record.GetID())
                continue;
            const TMetaTable* table = record.GetMetaTable();
            bool changed = false;
            for (int field = 1; field <= int(r.Values.size()) && table && field < table->GetFieldCount(); ++field) {
                const int kind = table->GetField(field).v_Type;
                if (kind == FK_Binary || kind == FK_None)
                    continue;
                const TRepVal& value = r.Values[size_t(field - 1)];
                if (SameValue(record.GetVal(field), value))
                    continue;
                record.SetTypedVal(field, kind, value);
                changed = true;
            }
            if (changed)
                records::StoreIfStored(record);
            return;
        }
    });
}

const TRoomState::TRecord* TRoomState::Find(int TID, int ID) const
{
    for (const TRecord& r : v_Records)
        if (r.TID == TID && r.ID == ID)
            return &r;
    return nullptr;
}

bool TRoomState::Covers(const TRoomState& Other) const
{
    if (v_RoomID != Other.v_RoomID)
        return false;
    for (const TRecord& r : Other.v_Records)
        if (!Find(r.TID, r.ID))
            return false;
    return true;
}

bool TRoomState::SameValues(const TRoomState& Other) const
{
    for (const TRecord& r : Other.v_Records) {
        const TRecord* mine = Find(r.TID, r.ID);
        if (!mine || mine->Values.size() != r.Values.size())
            return false;
        for (std::size_t f = 0; f < r.Values.size(); ++f)
            if (!SameValue(mine->Values[f], r.Values[f]))
                return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The command: the room's values before and after one edit.

class TRoomEditCommand : public QUndoCommand {
public:
    TRoomEditCommand(TUndoHistory& History, TRoomState Before, TRoomState After)
        : v_History(History), v_Before(std::move(Before)), v_After(std::move(After))
    {
    }
    void undo() override { Put(v_Before); }
    void redo() override
    {
        // The first redo is the edit itself, already made.
        if (v_Done) {
            Put(v_After);
            return;
        }
        v_Done = true;
    }

private:
    void Put(const TRoomState& State)
    {
        Cls_Room* room = v_History.v_FindRoom ? v_History.v_FindRoom(State.RoomID()) : nullptr;
        // A room deleted since, or whose records were made anew: nothing of it to give back.
        if (!room || !TRoomState::Take(*room).Covers(State)) {
            setObsolete(true);
            return;
        }
        State.Apply(*room);
        v_History.RoomChanged(State.RoomID());
    }

    TUndoHistory& v_History;
    TRoomState v_Before;
    TRoomState v_After;
    bool v_Done = false;
};

// ---------------------------------------------------------------------------------------------
// History

TUndoHistory::TUndoHistory(std::function<TDatabase*()> Database, std::function<Cls_Room*(int)> FindRoom,
                           std::function<void(int)> Changed, QObject* Parent)
    : QObject(Parent),
      v_Database(std::move(Database)),
      v_FindRoom(std::move(FindRoom)),
      v_Changed(std::move(Changed)),
      v_Stack(new QUndoStack(this))
{
}

TUndoHistory::~TUndoHistory()
{
    if (g_Current == this)
        g_Current = nullptr;
}

TUndoHistory* TUndoHistory::Current() { return g_Current; }
void TUndoHistory::SetCurrent(TUndoHistory* History) { g_Current = History; }

void TUndoHistory::NoteUnrecordedChange()
{
    // The content's mark says what changed since the history last settled it: a change the
    // history did not record.
    TDatabase* db = v_Database ? v_Database() : nullptr;
    if (db && db->GetHasChanged())
        v_Unrecorded = true;
}

void TUndoHistory::Settle()
{
    // From here on the history keeps the mark; the content's own mark catches what comes next.
    if (TDatabase* db = v_Database ? v_Database() : nullptr)
        db->SetHasChanged(false);
}

void TUndoHistory::BeginEdit(Cls_Room& Room)
{
    if (v_Before)
        return;
    NoteUnrecordedChange();
    Settle();
    v_Before = TRoomState::Take(Room);
}

void TUndoHistory::EndEdit()
{
    if (!v_Before)
        return;
    TRoomState before = std::move(*v_Before);
    v_Before.reset();
    Cls_Room* room = v_FindRoom ? v_FindRoom(before.RoomID()) : nullptr;
    if (!room) {
        NoteUnrecordedChange();
        Settle();
        return;
    }
    TRoomState after = TRoomState::Take(*room);
    if (after.Covers(before) && after.SameValues(before)) {
        // Nothing of the room changed; what else changed, the mark keeps.
        NoteUnrecordedChange();
        Settle();
        return;
    }
    if (!after.Covers(before)) {
        // Records were removed (or made anew): that cannot be given back.
        v_Unrecorded = true;
        Settle();
        return;
    }
    v_Stack->push(new TRoomEditCommand(*this, std::move(before), std::move(after)));
    Settle();
}

void TUndoHistory::Undo()
{
    if (v_Before || !v_Stack->canUndo())
        return;
    NoteUnrecordedChange();
    v_Stack->undo();
    Settle();
}

void TUndoHistory::Redo()
{
    if (v_Before || !v_Stack->canRedo())
        return;
    NoteUnrecordedChange();
    v_Stack->redo();
    Settle();
}

void TUndoHistory::MarkSaved()
{
    v_Unrecorded = false;
    v_Stack->setClean();
}

void TUndoHistory::Clear()
{
    v_Before.reset();
    v_Unrecorded = false;
    v_Stack->clear();
}

bool TUndoHistory::HasChanges() const
{
    return v_Unrecorded || !v_Stack->isClean();
}

void TUndoHistory::RoomChanged(int RoomID)
{
    if (v_Changed)
        v_Changed(RoomID);
}

// ---------------------------------------------------------------------------------------------
// Edit guard

TRoomEdit::TRoomEdit(Cls_Room* Room)
{
    TUndoHistory* history = TUndoHistory::Current();
    if (!Room || !history || history->EditOpen())
        return;
    v_History = history;
    v_History->BeginEdit(*Room);
}

TRoomEdit::~TRoomEdit()
{
    // A history no longer in use (its window going) records nothing more.
    if (v_History && v_History == TUndoHistory::Current())
        v_History->EndEdit();
}

} // namespace brisavent
