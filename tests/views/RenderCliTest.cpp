// brisavent-cli render run as a script would: a room described in JSON, a PNG out.

#include "PictureTools.h"
#include "PreferenceStores.h"
#include "ProcessRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brisavent::test {
namespace {

QJsonObject Office()
{
    return QJsonDocument::fromJson(R"({
        "room": {"Width": 6, "Depth": 4, "Height": 2.8, "ComfortHeight": 1.8, "RoomSupplyAirflow": 200},
        "range": "DQA",
        "selSetting": {"Quantity": 4, "Mounting": 1, "Rows": 2, "Length": 600, "Width": 600}
    })").object();
}

class RenderCli : public ::testing::Test {
protected:
    TProcessRun Render(const QJsonObject& Room, const QStringList& Args)
    {
        const QString input = v_Dir.filePath(QStringLiteral("room.json"));
        QFile file(input);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(Room).toJson());
        file.close();
        return RunProgram(QStringLiteral(BRISAVENT_CLI), QStringList{QStringLiteral("render"), input} + Args,
                          {{QStringLiteral("XDG_CONFIG_HOME"), v_Dir.path()}, {QStringLiteral("QT_QPA_PLATFORM"), QString()}});
    }
    QString Png() const { return v_Dir.filePath(QStringLiteral("out.png")); }
    QTemporaryDir v_Dir;
};

TEST_F(RenderCli, WritesTheSurfacePictureWithoutADisplay)
{
    const TProcessRun run = Render(Office(), {QStringLiteral("--surface"), QStringLiteral("0"), QStringLiteral("--png"), Png(),
                                              QStringLiteral("--size"), QStringLiteral("600x500")});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    QImage image(Png());
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 600);
    EXPECT_LE(image.height(), 500);
    // The four diffusers' outlines, drawn smoothly: full and blended pixels of the device colour.
    EXPECT_GT(CountPixels(image, IsShadeOf(0xFF000078, 0.5)), 300);
}

// A cold jet from the ceiling of an office with an exhaust grille, in section 3, summer.
TEST_F(RenderCli, WritesTheSectionPicture)
{
    QJsonObject office = Office();
    QJsonObject room = office.value(QStringLiteral("room")).toObject();
    room.insert(QStringLiteral("RoomSummerTemp"), 26);
    room.insert(QStringLiteral("JetSummerTemp"), 16);
    office.insert(QStringLiteral("room"), room);
    const TProcessRun run = Render(office, {QStringLiteral("--section"), QStringLiteral("3"), QStringLiteral("--png"), Png()});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    QImage image(Png());
    ASSERT_FALSE(image.isNull());
    // The occupant's measuring points, and the legend's first row under the picture.
    EXPECT_GT(CountPixels(image, IsShadeOf(TColors::DefaultColor(24), 0.6)) +
                  CountPixels(image, IsShadeOf(TColors::DefaultColor(25), 0.6)), 20);
    if (run.Err.contains(QStringLiteral("no jet simulation")))
        return;
    // With the jet engine: the bands of the cooling velocity contours.
    int bands = 0;
    for (int i = 0; i < 4; ++i)
        bands += CountPixels(image, IsColor(TColors::DefaultColor(i), 4));
    EXPECT_GT(bands, 500);
}

TEST_F(RenderCli, RefusesBadInputAndRoomsThatCannotBePlaced)
{
    // Bad arguments: both kinds of picture, no PNG, a section that does not exist.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--surface"), QStringLiteral("0"), QStringLiteral("--section"), QStringLiteral("1"),
                      QStringLiteral("--png"), Png()},
          QStringList{QStringLiteral("--surface"), QStringLiteral("0")},
          QStringList{QStringLiteral("--section"), QStringLiteral("2"), QStringLiteral("--png"), Png()},
          QStringList{QStringLiteral("--surface"), QStringLiteral("6"), QStringLiteral("--png"), Png()}}) {
        const TProcessRun run = Render(Office(), args);
        EXPECT_EQ(run.Code, 2) << args.join(u' ').toStdString();
    }
    QJsonObject unknown = Office();
    unknown.insert(QStringLiteral("range"), QStringLiteral("NOPE"));
    EXPECT_EQ(Render(unknown, {QStringLiteral("--surface"), QStringLiteral("0"), QStringLiteral("--png"), Png()}).Code, 2);

    // A room of no width is refused, and nothing is written.
    QJsonObject flat = Office();
    QJsonObject room = flat.value(QStringLiteral("room")).toObject();
    room.insert(QStringLiteral("Width"), 0);
    flat.insert(QStringLiteral("room"), room);
    const TProcessRun run = Render(flat, {QStringLiteral("--surface"), QStringLiteral("0"), QStringLiteral("--png"), Png()});
    EXPECT_TRUE(run.Code == 1 || run.Code == 2) << run.Code;
    EXPECT_FALSE(run.Err.isEmpty());
    EXPECT_FALSE(QFile::exists(Png()));
}

} // namespace
} // namespace brisavent::test
