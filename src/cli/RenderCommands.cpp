// Pictures of a room: render --3d positioning.

#include "Commands.h"
#include "RoomInput.h"

#include "ClRoom.h"
#include "Projection3D.h"
#include "SettingsManager.h"
#include "SoftwareRenderer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace brisavent::cli {

namespace {

const QString kRenderUsage = QStringLiteral(
    "render --3d positioning --room FILE.json --png FILE [--size WxH] [--rotate X,Y,Z] [--catalogue DIR]");

constexpr int kMaxPictureSide = 8192;

bool ParseSize(const QString& Text, int& Width, int& Height)
{
    const QStringList parts = Text.split(QLatin1Char('x'));
    return parts.size() == 2 && ParseInt(parts[0], Width) && ParseInt(parts[1], Height) && Width >= 1
           && Height >= 1 && Width <= kMaxPictureSide && Height <= kMaxPictureSide;
}

bool ParseAngles(const QString& Text, double Angles[3])
{
    const QStringList parts = Text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!ParseNumber(parts[i], Angles[i]) || !std::isfinite(Angles[i]) || std::abs(Angles[i]) > 3600)
            return false;
    return true;
}

bool WritePng(const QImage& Image, const QString& Path, QString& Error)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || !Image.save(&file, "PNG") || !file.commit()) {
        Error = QStringLiteral("cannot write %1").arg(Path);
        return false;
    }
    return true;
}

int Render(const QStringList& Args)
{
    QString scene, roomPath, pngPath, catalogue = DefaultCatalogueDir();
    int width = 700, height = 350;
    double angles[3] = {0, 0, 0};
    bool hasAngles = false;
    if (Args.size() % 2 != 0)
        return UsageError(kRenderUsage);
    for (qsizetype i = 0; i < Args.size(); i += 2) {
        const QString& key = Args[i];
        const QString& value = Args[i + 1];
        bool ok = true;
        if (key == QLatin1String("--3d"))
            scene = value;
        else if (key == QLatin1String("--room"))
            roomPath = value;
        else if (key == QLatin1String("--png"))
            pngPath = value;
        else if (key == QLatin1String("--size"))
            ok = ParseSize(value, width, height);
        else if (key == QLatin1String("--rotate"))
            ok = hasAngles = ParseAngles(value, angles);
        else if (key == QLatin1String("--catalogue"))
            catalogue = value;
        else
            ok = false;
        if (!ok)
            return UsageError(kRenderUsage);
    }
    if (scene != QLatin1String("positioning") || roomPath.isEmpty() || pngPath.isEmpty())
        return UsageError(kRenderUsage);

    return WithRepository([&] {
        // The user's length unit and language, read without creating anything.
        TSettingsManager::LoadSettings();
        TRoomInput input;
        QString error;
        if (!input.Load(roomPath, catalogue, error))
            return Fail(error);
        Cls_Room& room = *input.GetRoom();
        TScene3D canvas;
        T3DProjection projection(canvas);
        projection.DrawRoom(room, true);
        if (hasAngles)
            projection.SetAllRotations(angles[0], angles[1], angles[2]);
        else
            projection.SetAllRotations(room.GetRotatePosX(), room.GetRotatePosY(), room.GetRotatePosZ());
        const QImage image = TSoftwareRenderer::Render(canvas, QSize(width, height));
        if (!WritePng(image, pngPath, error))
            return Fail(error);
        int supply = 0, exhaust = 0;
        room.GetDeviceCount(supply, exhaust);
        QJsonObject out{{QStringLiteral("scene"), scene},
                        {QStringLiteral("png"), pngPath},
                        {QStringLiteral("width"), width},
                        {QStringLiteral("height"), height},
                        {QStringLiteral("supplyDevices"), supply},
                        {QStringLiteral("exhaustDevices"), exhaust},
                        {QStringLiteral("deviceShapes"), int(projection.GetDeviceShapes().size())},
                        {QStringLiteral("ductShapes"), int(projection.GetDuctShapes().size())},
                        {QStringLiteral("cameraZ"), projection.GetCameraZ()},
                        {QStringLiteral("devicePositions"), input.GetDevicePositionsMessage()}};
        Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
        return 0;
    });
}

} // namespace

std::vector<TCommand> RenderCommands()
{
    return {{QStringLiteral("render"), kRenderUsage, Render, true}};
}

} // namespace brisavent::cli
