#include "SimulationJson.h"

#include "Acoustic.h"
#include "RoomSimulation.h"

#include <QJsonArray>

namespace brisavent {

QString JetTypeName(TJetType JetType)
{
    switch (JetType) {
    case TJetType::CompactFree: return QStringLiteral("CompactFree");
    case TJetType::LinearFree: return QStringLiteral("LinearFree");
    case TJetType::RadialFree: return QStringLiteral("RadialFree");
    case TJetType::CompactVertFree: return QStringLiteral("CompactVertFree");
    case TJetType::LinearVertFree: return QStringLiteral("LinearVertFree");
    case TJetType::RadialVertFree: return QStringLiteral("RadialVertFree");
    case TJetType::CompactWall: return QStringLiteral("CompactWall");
    case TJetType::LinearWall: return QStringLiteral("LinearWall");
    case TJetType::RadialWall: return QStringLiteral("RadialWall");
    }
    return {};
}

QString JetFlowName(TJetFlow Flow)
{
    switch (Flow) {
    case TJetFlow::LeftOnly: return QStringLiteral("LeftOnly");
    case TJetFlow::RightOnly: return QStringLiteral("RightOnly");
    case TJetFlow::LeftAndRight: return QStringLiteral("LeftAndRight");
    case TJetFlow::Perpendicular: return QStringLiteral("Perpendicular");
    }
    return {};
}

QString MoveDirectionName(TMoveDirection Direction)
{
    switch (Direction) {
    case TMoveDirection::XIncreases: return QStringLiteral("XIncreases");
    case TMoveDirection::YDecreases: return QStringLiteral("YDecreases");
    case TMoveDirection::XDecreases: return QStringLiteral("XDecreases");
    case TMoveDirection::YIncreases: return QStringLiteral("YIncreases");
    }
    return {};
}

namespace {

QJsonArray PointArray(const std::vector<TZonePoint>& Points)
{
    QJsonArray array;
    for (const TZonePoint& p : Points)
        array.append(QJsonArray{p.X, p.Y});
    return array;
}

QJsonObject RectToJson(const TZoneRect& R)
{
    return {{QStringLiteral("X1"), R.P1.X}, {QStringLiteral("Y1"), R.P1.Y}, {QStringLiteral("X2"), R.P2.X},
            {QStringLiteral("Y2"), R.P2.Y}};
}

QJsonObject ZoneToJson(const TZone& Zone, const TSimContext& Context, bool ForSpeed)
{
    QJsonObject o;
    o.insert(QStringLiteral("JetType"), JetTypeName(Zone.GetStartJetType()));
    o.insert(QStringLiteral("Flow"), JetFlowName(Zone.GetFlow()));
    o.insert(QStringLiteral("ZoneType"), MoveDirectionName(Zone.GetZoneType()));
    o.insert(QStringLiteral("u0"), Zone.GetU0());
    o.insert(QStringLiteral("h0"), Zone.GetH0());
    o.insert(QStringLiteral("Ar0"), Zone.GetAr0());
    o.insert(QStringLiteral("K1"), Zone.GetStartK1());
    o.insert(QStringLiteral("CC"), Zone.GetStartCC());
    o.insert(QStringLiteral("x0"), Zone.GetX0());
    o.insert(QStringLiteral("zoneRect"), RectToJson(Zone.GetZoneRect()));
    QJsonArray centre;
    const auto& points = Zone.GetCenterLine();
    const auto& data = Zone.GetCenterData();
    for (size_t i = 0; i < points.size() && i < data.size(); ++i)
        centre.append(QJsonObject{{QStringLiteral("X"), points[i].X},
                                  {QStringLiteral("Y"), points[i].Y},
                                  {QStringLiteral("S"), data[i].S},
                                  {QStringLiteral("u"), data[i].Velocity},
                                  {QStringLiteral("T"), data[i].Temp},
                                  {QStringLiteral("JetType"), JetTypeName(data[i].JetType)}});
    o.insert(QStringLiteral("centerLine"), centre);
    QJsonArray contours;
    const TContourTable& table = Zone.GetContours();
    for (size_t i = 0; i < table.size(); ++i) {
        const TContour& c = table[i];
        QJsonObject contour;
        if (ForSpeed)
            contour.insert(QStringLiteral("Velocity"), c.Used() ? c.Velocity : 0.0);
        else
            contour.insert(QStringLiteral("Temperature"), c.Used() ? Context.GetContourTemps()[i] : 0.0);
        contour.insert(QStringLiteral("side1"), PointArray(c.Points[0]));
        contour.insert(QStringLiteral("side2"), PointArray(c.Points[1]));
        contours.append(contour);
    }
    o.insert(QStringLiteral("contours"), contours);
    if (Zone.GetIsPrimary()) {
        QJsonArray secondary;
        for (const auto& zone : Zone.GetSecondaryZones())
            secondary.append(ZoneToJson(*zone, Context, ForSpeed));
        o.insert(QStringLiteral("secondary"), secondary);
    }
    return o;
}

QJsonObject Sound(double DBA)
{
    return {{QStringLiteral("dBA"), DBA}, {QStringLiteral("NR"), TAcoustic::DBAToNR(DBA)}};
}

} // namespace

QJsonObject SimulationToJson(const TRoomSimulation& Simulation, bool WithTiming)
{
    const TSectionSimulation& shown = Simulation.Shown();
    const bool forSpeed = Simulation.ForSpeed();
    QJsonObject out;
    out.insert(QStringLiteral("section"), shown.SimView);
    out.insert(QStringLiteral("season"), Simulation.ForSummer() ? QStringLiteral("summer") : QStringLiteral("winter"));
    out.insert(QStringLiteral("profile"), forSpeed ? QStringLiteral("velocity") : QStringLiteral("temperature"));
    // A supply at room temperature has no temperature differences to show.
    out.insert(QStringLiteral("isothermal"), shown.Setup.RoomTemp == shown.Setup.JetTemp);
    const TProjectionData& projection = shown.Projection;
    out.insert(QStringLiteral("projection"),
               QJsonObject{{QStringLiteral("Width"), projection.ProjWidth},
                           {QStringLiteral("Height"), projection.ProjHeight},
                           {QStringLiteral("Comfort"), RectToJson(projection.Comfort)}});
    QJsonArray devices;
    for (const auto* list : {&shown.Diffusers, &shown.Exhausts})
        for (const TSimDevice& d : *list)
            devices.append(QJsonObject{{QStringLiteral("Kind"), list == &shown.Diffusers ? 1 : 2},
                                       {QStringLiteral("X"), d.SimX},
                                       {QStringLiteral("Y"), d.SimY}});
    out.insert(QStringLiteral("devices"), devices);
    QJsonArray zones;
    if (shown.Context)
        for (const auto& zone : shown.Zones)
            zones.append(ZoneToJson(*zone, *shown.Context, forSpeed));
    out.insert(QStringLiteral("zones"), zones);
    QJsonArray labels;
    for (const TSpeedData& l : shown.Labels())
        labels.append(QJsonObject{{QStringLiteral("SpeedType"), l.SpeedType},
                                  {QStringLiteral("X"), l.P.X},
                                  {QStringLiteral("Y"), l.P.Y},
                                  {QStringLiteral("Speed"), l.SpeedAtPoint},
                                  {QStringLiteral("Temperature"), l.TempAtPoint},
                                  {QStringLiteral("TextPos"), l.TextPos}});
    out.insert(QStringLiteral("labels"), labels);
    if (shown.Residual) {
        const TResidualData& grid = *shown.Residual;
        out.insert(QStringLiteral("residual"), QJsonObject{{QStringLiteral("columns"), grid.GetColumnCount()},
                                                           {QStringLiteral("rows"), grid.GetRowCount()},
                                                           {QStringLiteral("pitch"), grid.GetStep()},
                                                           {QStringLiteral("average"), grid.GetAvgResidualSpeed()}});
    } else {
        out.insert(QStringLiteral("residual"), QJsonValue());
    }
    QJsonObject occupant;
    const THumanMeasuringPoints& human = Simulation.Human();
    QJsonArray points;
    for (int index = 1; index <= THumanMeasuringPoints::PointCount; ++index) {
        if (!human.IsPointSet(index))
            continue;
        const TIntersection& r = human.GetSimResults()[size_t(index - 1)];
        const TZonePoint p = human.GetPoint(index);
        points.append(QJsonObject{{QStringLiteral("Index"), index},
                                  {QStringLiteral("X"), p.X},
                                  {QStringLiteral("Y"), p.Y},
                                  {QStringLiteral("Velocity"), r.SpeedAtPoint},
                                  {QStringLiteral("Temperature"), r.TempAtPoint},
                                  {QStringLiteral("DraughtRate"), r.DRAtPoint},
                                  {QStringLiteral("OutsideDraughtModel"),
                                   THumanMeasuringPoints::OutsideDraughtModel(r.SpeedAtPoint)}});
    }
    occupant.insert(QStringLiteral("points"), points);
    if (forSpeed) {
        double v = 0, t = 0, dr = 0;
        human.GetAverageHuman(v, t, dr);
        occupant.insert(QStringLiteral("average"), QJsonObject{{QStringLiteral("Velocity"), v},
                                                               {QStringLiteral("Temperature"), t},
                                                               {QStringLiteral("DraughtRate"), dr}});
        occupant.insert(QStringLiteral("soundHead"), Sound(human.GetSoundAtHead()));
        occupant.insert(QStringLiteral("soundChest"), Sound(human.GetSoundAtChest()));
    }
    out.insert(QStringLiteral("occupant"), occupant);
    if (WithTiming)
        out.insert(QStringLiteral("elapsed_ms"), Simulation.ElapsedMs());
    return out;
}

} // namespace brisavent
