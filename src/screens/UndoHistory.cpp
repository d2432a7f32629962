#include "UndoHistory.h"

#include "ClDevice.h"
#include "ClSelSetting.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSimSetting.h"
#include "ClWall.h"
#include "MetaData.h"
#include "RecordLists.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <iterator>
#include <map>
#include <set>

namespace brisavent {

namespace {

TUndoHistory* g_Current = nullptr;

bool SameValueOf(const TRepVal& A, const TRepVal& B)
{
    return A.TypeVal == B.TypeVal && A.StrVal == B.StrVal
           && (A.DblVal == B.DblVal || (A.DblVal != A.DblVal && B.DblVal != B.DblVal));
}

// Every record of the room held in memory that an edit on the room screens changes, the room
// first: its selection and simulation settings, its walls with their rows, columns and devices.
template <class TVisit>
void ForEachRecord(Cls_Room& Room, TVisit&& Visit)
{
    Visit(static_cast<TRepObject&>(Room));
    for (const auto& setting : Room.GetSelSettings())
        Visit(static_cast<TRepObject&>(*setting));
    for (int index = 1; index <= 8; ++index)
        if (Cls_SimSetting* setting = Room.GetSyncedSimSetting(index))
            Visit(static_cast<TRepObject&>(*setting));
    std::set<const Cls_Wall*> seen;
    for (int view = 0; view <= 5; ++view) {
        Cls_Wall* wall = Room.FindWall(view);
        if (!wall || !seen.insert(wall).second)
            continue;
        Visit(static_cast<TRepObject&>(*wall));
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

// Every stored record of the room, the room first and each record before those that point to it.
template <class TVisit>
void ForEachStoredRecord(const Cls_Room& Room, TVisit&& Visit)
{
    for (const auto& setting : Room.GetAllSelSetting())
        Visit(*setting);
    for (const auto& setting : Room.GetAllSimSetting())
        Visit(*setting);
    for (const auto& wall : Room.GetAllWall()) {
        Visit(*wall);
        const auto& w = static_cast<const Cls_Wall&>(*wall);
        for (const auto& section : w.GetAllSection())
            Visit(*section);
        for (const auto& device : w.GetAllDevice())
            Visit(*device);
    }
}

// The tables of a room's records, each before the tables of the records that point to it.
constexpr int kParentsFirst[] = {Cls_SelSetting::TID, Cls_SimSetting::TID, Cls_Wall::TID, Cls_Section::TID,
                                 Cls_Device::TID};

// Writes Values (from field 1 on) into Record; whether any field changed.
bool PutValues(TRepObject& Record, const std::vector<TRepVal>& Values)
{
    bool changed = false;
    const TMetaTable* table = Record.GetMetaTable();
    for (int field = 1; field <= int(Values.size()) && table && field < table->GetFieldCount(); ++field) {
        const int kind = table->GetField(field).v_Type;
        if (kind == FK_Binary || kind == FK_None)
            continue;
        const TRepVal& value = Values[size_t(field - 1)];
        if (SameValueOf(Record.GetVal(field), value))
            continue;
        Record.SetTypedVal(field, kind, value);
        changed = true;
    }
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Room state

TRoomState TRoomState::Take(Cls_Room& Room)
{
    TRoomState state;
    state.v_RoomID = Room.GetID();
    if (Room.GetID() <= 0)
        return state;
    // The values of the records held in memory are those the screens changed; the others are
    // read from the store.
    std::map<std::pair<int, int>, const TRepObject*> held;
    ForEachRecord(Room, [&held](TRepObject& record) {
        if (record.GetID() > 0)
            held.emplace(std::pair{record.GetTID(), record.GetID()}, &record);
    });
    const auto add = [&state, &held](const TRepObject& stored) {
        const auto it = held.find({stored.GetTID(), stored.GetID()});
        const TRepObject& record = it != held.end() ? *it->second : stored;
        TRecord r{record.GetTID(), record.GetID(), {}};
        const TMetaTable* table = record.GetMetaTable();
        const int fields = table ? table->GetFieldCount() : 0;
        for (int field = 1; field < fields; ++field)
            r.Values.push_back(table->GetField(field).v_Type == FK_Binary ? TRepVal{} : record.GetVal(field));
        state.v_Records.push_back(std::move(r));
    };
    add(Room);
    ForEachStoredRecord(Room, add);
    return state;
}

void TRoomState::Apply(Cls_Room& Room) const
{
    const TRoomState now = Take(Room);
    const bool reshaped = !now.Covers(*this) || !Covers(now);
    if (reshaped) {
        TMetaData* meta = TMetaData::GetMetaStructure();
        if (!meta)
            return;
        // The records made since go, those that point to others first (a wall takes its
        // sections and devices along).
        for (auto tid = std::rbegin(kParentsFirst); tid != std::rend(kParentsFirst); ++tid)
            for (const TRecord& r : now.v_Records) {
                const TMetaTable* table = meta->GetTable(r.TID);
                if (r.TID == *tid && !Find(r.TID, r.ID) && table)
                    if (const TRepObject* stored = table->FindObject(r.ID))
                        stored->CopyObject(false)->Delete();
            }
        // The records removed since come back under their own identities, those pointed to first.
        for (int tid : kParentsFirst)
            for (const TRecord& r : v_Records) {
                if (r.TID != tid || now.Find(r.TID, r.ID))
                    continue;
                std::unique_ptr<TRepObject> record = meta->NewObject(r.TID, 0);
                PutValues(*record, r.Values);
                record->SetID(r.ID);
                record->Restore();
            }
        // The room's objects in memory are read again from the store.
        Room.ReloadRecords();
    }
    ForEachRecord(Room, [this](TRepObject& record) {
        const TRecord* r = Find(record.GetTID(), record.GetID());
        if (!r)
            return;
        if (PutValues(record, r->Values))
            records::StoreIfStored(record);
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
            if (!SameValueOf(mine->Values[f], r.Values[f]))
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
        // A room deleted since: nothing of it to give back.
        if (!room) {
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
    if (after.Covers(before) && before.Covers(after) && after.SameValues(before)) {
        // Nothing of the room changed; what else changed, the mark keeps.
        NoteUnrecordedChange();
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
