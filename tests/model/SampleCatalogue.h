#pragma once
// The sample catalogue of data/catalogue held in memory, as the catalogue loading chain leaves it.

#include "ClIndirectData.h"
#include "ClPhoto100.h"
#include "ClProduct.h"
#include "ClTranslation.h"
#include "ProductCatalogue.h"
#include "RecordJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <type_traits>

namespace brisavent::test {

inline QString SampleCatalogueDir()
{
    return QStringLiteral(BRISAVENT_SOURCE_DIR "/data/catalogue/");
}

// One catalogue file as loaded records; a photo's picture is the file its record names.
template <typename T>
TObjectList LoadCatalogueFile(const QString& File, const QString& Key)
{
    QFile file(SampleCatalogueDir() + File);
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
            QFile picture(SampleCatalogueDir() + item.toObject().value(QStringLiteral("Picture100x100")).toString());
            EXPECT_TRUE(picture.open(QIODevice::ReadOnly)) << picture.fileName().toStdString();
            const QByteArray bytes = picture.readAll();
            record->SetPicture100x100(&bytes);
        }
        records.push_back(std::move(record));
    }
    EXPECT_FALSE(records.empty()) << File.toStdString();
    return records;
}

// Loads the whole sample catalogue as of Today, the products of a privileged user selected.
inline void LoadSampleCatalogue(const QString& Today)
{
    TProductCatalogue::LoadCatalogue(LoadCatalogueFile<Cls_Product>(QStringLiteral("products.json"), QStringLiteral("products")),
                                     LoadCatalogueFile<Cls_Translation>(QStringLiteral("translations.json"), QStringLiteral("translations")),
                                     LoadCatalogueFile<Cls_IndirectData>(QStringLiteral("indirect.json"), QStringLiteral("indirectData")),
                                     LoadCatalogueFile<Cls_Photo100>(QStringLiteral("photos.json"), QStringLiteral("photos")), Today);
    TProductCatalogue::SetupUserProducts(2);
}

} // namespace brisavent::test
