#pragma once
// Helpers shared by the records that keep an owned, in-memory list of their children (clients,
// projects, buildings, floors, rooms): typed loading, name rules, sorting and removal by identity.

#include "ClImage.h"
#include "MetaData.h"
#include "StringMatching.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace brisavent::records {

// The objects of a repository list that are of class T, now owned as T.
template <class T>
std::vector<std::unique_ptr<T>> TypedList(TObjectList Objects)
{
    std::vector<std::unique_ptr<T>> result;
    result.reserve(Objects.size());
    for (auto& o : Objects)
        if (auto* typed = dynamic_cast<T*>(o.get())) {
            o.release();
            result.emplace_back(typed);
        }
    return result;
}

// Stores a change of a record that is in the store; a record not yet inserted keeps it in memory
// until it is.
inline void StoreIfStored(TRepObject& Object)
{
    if (Object.GetID() > 0)
        Object.Update();
}

// Deletes a record from the store; one never inserted has nothing there.
inline void DeleteIfStored(TRepObject& Object)
{
    if (Object.GetID() > 0)
        Object.Delete();
}

// Whether Item and Other are the same record: the same object, or the same stored identity.
inline bool SameRecord(const TRepObject* Item, const TRepObject* Other)
{
    if (!Item || !Other)
        return false;
    return Item == Other || (Item->GetID() > 0 && Item->GetID() == Other->GetID());
}

// Whether Item is one of the objects List owns; addresses are compared only, so a pointer to an
// object that was freed is never followed.
template <class T>
bool OwnsObject(const std::vector<std::unique_ptr<T>>& List, const T* Item)
{
    return Item && std::any_of(List.begin(), List.end(), [Item](const std::unique_ptr<T>& o) { return o.get() == Item; });
}

inline bool SameName(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// The first child with that name (letter case ignored) that is not Except; null when none.
template <class T>
T* FindOtherByName(const std::vector<std::unique_ptr<T>>& List, const QString& Name, const TRepObject* Except)
{
    for (const auto& item : List)
        if (SameName(item->GetName(), Name) && !SameRecord(item.get(), Except))
            return item.get();
    return nullptr;
}

template <class T>
bool NameTaken(const std::vector<std::unique_ptr<T>>& List, const QString& Name)
{
    return FindOtherByName(List, Name, nullptr) != nullptr;
}

// Name, "_" and the first number from First on that gives a name no child has.
template <class T>
QString NumberedName(const std::vector<std::unique_ptr<T>>& List, const QString& Name, int First)
{
    // One more candidate than there are children always finds a free one.
    for (int nr = First;; ++nr) {
        const QString candidate = Name + QLatin1Char('_') + QString::number(nr);
        if (!NameTaken(List, candidate))
            return candidate;
    }
}

// The name of a copy inside the same parent: Name_1, or Name_2, ... when that is taken.
template <class T>
QString CopyName(const std::vector<std::unique_ptr<T>>& List, const QString& Name)
{
    return NumberedName(List, Name, 1);
}

// The name of a child arriving from elsewhere (import, move, merge): its own name when free,
// else the copy rule's name.
template <class T>
QString ArrivalName(const std::vector<std::unique_ptr<T>>& List, const QString& Name)
{
    return NameTaken(List, Name) ? CopyName(List, Name) : Name;
}

// Appends TheItem; an entry of the same stored identity (read when the list was loaded after
// TheItem was stored) is replaced by it.
template <class T>
T* AppendOwned(std::vector<std::unique_ptr<T>>& List, std::unique_ptr<T> TheItem)
{
    T* item = TheItem.get();
    if (!item)
        return nullptr;
    std::erase_if(List, [&](const std::unique_ptr<T>& o) { return o.get() != item && SameRecord(o.get(), item); });
    List.push_back(std::move(TheItem));
    return item;
}

// Takes the child out of the list by identity (address first, then stored identity).
template <class T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& List, const TRepObject* TheItem)
{
    auto it = std::find_if(List.begin(), List.end(), [&](const auto& o) { return o.get() == TheItem; });
    if (it == List.end())
        it = std::find_if(List.begin(), List.end(), [&](const auto& o) { return SameRecord(o.get(), TheItem); });
    if (it == List.end())
        return nullptr;
    std::unique_ptr<T> taken = std::move(*it);
    List.erase(it);
    return taken;
}

// By name ascending, letter case ignored; equal names by identity.
template <class T>
void SortByName(std::vector<std::unique_ptr<T>>& List)
{
    std::stable_sort(List.begin(), List.end(), [](const auto& a, const auto& b) {
        const int c = a->GetName().compare(b->GetName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a->GetID() < b->GetID();
    });
}

// Creation order.
template <class T>
void SortByIdentity(std::vector<std::unique_ptr<T>>& List)
{
    std::stable_sort(List.begin(), List.end(), [](const auto& a, const auto& b) { return a->GetID() < b->GetID(); });
}

// Most recent change first.
template <class T>
void SortByLastChange(std::vector<std::unique_ptr<T>>& List)
{
    std::stable_sort(List.begin(), List.end(),
                     [](const auto& a, const auto& b) { return a->GetLastChange() > b->GetLastChange(); });
}

// The children whose name matches the star pattern (letter case ignored), sorted by name.
template <class T>
std::vector<T*> MatchByName(const std::vector<std::unique_ptr<T>>& List, const QString& Pattern)
{
    std::vector<T*> result;
    for (const auto& item : List)
        if (TStringMatching::WildCardMatchText(Pattern, item->GetName()))
            result.push_back(item.get());
    std::stable_sort(result.begin(), result.end(), [](const T* a, const T* b) {
        return a->GetName().compare(b->GetName(), Qt::CaseInsensitive) < 0;
    });
    return result;
}

// Records stored for an object that is itself not stored yet (an imported client's logo, a
// project's picture and content): deleted again when the object's own store fails, that is, when
// this goes out of scope before Keep.
class TPendingRecords {
public:
    TPendingRecords() = default;
    TPendingRecords(const TPendingRecords&) = delete;
    TPendingRecords& operator=(const TPendingRecords&) = delete;
    ~TPendingRecords();
    // Inserts TheRecord and holds it; returns it.
    template <class T>
    T& Insert(std::unique_ptr<T> TheRecord)
    {
        TheRecord->Insert();
        T& result = *TheRecord;
        v_Records.push_back(std::move(TheRecord));
        return result;
    }
    void Keep() { v_Records.clear(); }

private:
    TObjectList v_Records;
};

// The number in a default name: Prefix + "_" + digits (at most nine are read, so the number
// always fits); InitNumber when the name has no such number or a smaller one.
int UniqueNrOf(const QString& Name, const QString& Prefix, int InitNumber);
// Prefix + "_" + the decimal number.
QString DefNameOf(const QString& Prefix, int UniqueNr);

// Picture objects of users (logo), clients (logo) and projects (picture).
// A control with a picture: the picture object is made when there is none (sized as the control,
// inserted) and stores it. A control without one: the picture record is deleted and the object
// freed (the owner then clears its link).
void StorePicture(std::unique_ptr<Cls_Image>& Pict, const TImageControl& TheImage);
// Shows the picture in the control (none when Pict is null or cannot be decoded); true when a
// picture object exists and the control shows a picture.
bool ShowPicture(const Cls_Image* Pict, TImageControl& TheImage);
// The decoded picture, or 1 x 1 opaque white.
QImage PictureOrWhite(const Cls_Image* Pict);
// The owner's picture object: the one held, else read through its picture link (null when none).
template <class Owner>
Cls_Image* HeldPicture(std::unique_ptr<Cls_Image>& Pict, const Owner& TheOwner)
{
    if (!Pict)
        Pict = TheOwner.GetImage();
    return Pict.get();
}
// Deletes the owner's picture record, when it has one, and clears its picture link.
template <class Owner>
void DropPicture(std::unique_ptr<Cls_Image>& Pict, Owner& TheOwner)
{
    if (!HeldPicture(Pict, TheOwner))
        return;
    Pict->Delete();
    Pict.reset();
    TheOwner.SetImage(nullptr);
}
// A new picture record (not stored) with that data and size; null when Data is missing or empty.
std::unique_ptr<Cls_Image> NewPicture(const QByteArray* Data, int Width, int Height);
// A new, inserted picture record with Source's data and size.
std::unique_ptr<Cls_Image> CopyPicture(const Cls_Image& Source);

} // namespace brisavent::records
