#pragma once
// The sample catalogue of data/catalogue loaded into the catalogue in memory, as the tests of the
// queries and of the product screens use it.

#include "ClIndirectData.h"
#include "ClPhoto100.h"
#include "ClProduct.h"
#include "ClTranslation.h"
#include "ProductCatalogue.h"
#include "RecordJson.h"
#include "RoomLayout.h"

#include "ClFloor.h"
#include "ClRoom.h"
#include "ClSelSetting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <type_traits>

namespace brisavent::test {

inline const QString kSampleCatalogue = QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/");

// One catalogue file as loaded records; a photo's picture is the file its record names.
template <typename T>
TObjectList LoadCatalogueFile(const QString& File, const QString& Key)
{
    QFile file(kSampleCatalogue + File);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << File.toStdString();
        return {};
    }
    TObjectList records;
    for (const QJsonValue& item : QJsonDocument::fromJson(file.readAll()).object().value(Key).toArray()) {
        auto record = std::make_unique<T>();
        QString error;
        EXPECT_TRUE(FillRecordFromJson(*record, item.toObject(), error)) << error.toStdString();
        if constexpr (std::is_same_v<T, Cls_Photo100>) {
            QFile picture(kSampleCatalogue + item.toObject().value(u"Picture100x100").toString());
            EXPECT_TRUE(picture.open(QIODevice::ReadOnly)) << picture.fileName().toStdString();
            const QByteArray bytes = picture.readAll();
            record->SetPicture100x100(&bytes);
        }
        records.push_back(std::move(record));
    }
    EXPECT_FALSE(records.empty()) << File.toStdString();
    return records;
}

// The whole sample catalogue in memory for Today (YYYY-MM-DD), with the ranges of UserType.
inline void LoadSampleCatalogue(const QString& Today, int UserType = 2)
{
    TProductCatalogue::LoadCatalogue(LoadCatalogueFile<Cls_Product>(u"products.json"_qs, u"products"_qs),
                                     LoadCatalogueFile<Cls_Translation>(u"translations.json"_qs, u"translations"_qs),
                                     LoadCatalogueFile<Cls_IndirectData>(u"indirect.json"_qs, u"indirectData"_qs),
                                     LoadCatalogueFile<Cls_Photo100>(u"photos.json"_qs, u"photos"_qs), Today);
    TProductCatalogue::SetupUserProducts(UserType);
}

// A new 6 x 5 x 3 m room of Floor with Quantity supply units of the sample Range on Mounting
// (0: the first mounting offered), its devices placed as the positioning screen places them.
inline Cls_Room& LaySampleRoom(Cls_Floor& Floor, const QString& Name, const char* Range, int Quantity, int Mounting = 0)
{
    TRoomDefs defs;
    defs.Width = 6;
    defs.Depth = 5;
    defs.Height = 3;
    Cls_Room& room = *Cls_Room::SaveRoom(Floor, nullptr, Name, defs, 0, -1);
    std::vector<const Cls_Product*> sizes;
    for (const Cls_Product* p : TProductCatalogue::GetGrillList(GK_Supply))
        if (p->GetRange() == QLatin1String(Range))
            sizes.push_back(p);
    EXPECT_TRUE(ChooseFirstSize(room, GK_Supply, sizes, Quantity)) << Range;
    if (Mounting) {
        room.FindSelSetting(GK_Supply)->SetMounting(Mounting);
        room.FindSelSetting(GK_Supply)->Update();
    }
    ApplyLayout(room, GK_Supply);
    return room;
}

} // namespace brisavent::test
