#include "IfcExport.h"

#include "Acoustic.h"
#include "ClBuilding.h"
#include "ClDevice.h"
#include "ClFloor.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "DeviceBodies.h"
#include "PdfReporting.h"
#include "RegularFile.h"
#include "RoomTypes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace brisavent {

namespace {

// The namespace of the program's name-based identities.
const QUuid kIdNamespace(QStringLiteral("{6c1f4e0a-3b7d-5a52-9c1e-2f0b8d7a4e31}"));
// The gap between two rooms of a storey standing side by side (m).
constexpr double kRoomGap = 1.0;
// The velocity at which the throw is given (m/s), as the report gives it.
constexpr double kThrowVelocity = 0.25;

QString Ref(int Id) { return QStringLiteral("#%1").arg(Id); }
QString Real(double V) { return TIfcExport::StepReal(V); }
QString Str(const QString& S) { return TIfcExport::StepString(S); }
QString Refs(const std::vector<int>& Ids)
{
    QStringList parts;
    for (int id : Ids)
        parts << Ref(id);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The DATA section of a STEP file: entities numbered in the order they are added.
class TStepData {
public:
    int Add(const QString& Entity)
    {
        ++v_Last;
        v_Text += Ref(v_Last) + QLatin1Char('=') + Entity + QStringLiteral(";\n");
        return v_Last;
    }
    const QString& Text() const { return v_Text; }

private:
    int v_Last = 0;
    QString v_Text;
};

// What a terminal type stands for: one range and size of a kind at one airflow per unit.
struct TTypeKey {
    int Kind = 0;
    QString Range;
    QString Size;
    qint64 AirflowMl = 0; // ml/s, so that equal airflows compare equal
    bool operator<(const TTypeKey& O) const
    {
        return std::tie(Kind, Range, Size, AirflowMl) < std::tie(O.Kind, O.Range, O.Size, O.AirflowMl);
    }
};

class TIfcBuilder {
public:
    TIfcBuilder(Cls_SimProject& Project, const QString& FileName) : v_Project(Project), v_FileName(FileName) {}
    QByteArray Build(const std::vector<Cls_Room*>& Rooms, TIfcResult& Result, const TIfcExport::TProgress& Progress);

private:
    QString Guid(const QString& Kind, int Id) const
    {
        return Str(TIfcExport::GlobalId(
            QStringLiteral("%1/%2/%3/%4").arg(v_Project.GetName()).arg(v_Project.GetID()).arg(Kind).arg(Id)));
    }
    QString Guid(const QString& Key) const
    {
        return Str(TIfcExport::GlobalId(QStringLiteral("%1/%2/%3").arg(v_Project.GetName()).arg(v_Project.GetID()).arg(Key)));
    }
    int Point(double X, double Y, double Z)
    {
        return v_Data.Add(QStringLiteral("IFCCARTESIANPOINT((%1,%2,%3))").arg(Real(X), Real(Y), Real(Z)));
    }
    int Point2(double X, double Y)
    {
        return v_Data.Add(QStringLiteral("IFCCARTESIANPOINT((%1,%2))").arg(Real(X), Real(Y)));
    }
    int Direction(const TVec3& D)
    {
        return v_Data.Add(QStringLiteral("IFCDIRECTION((%1,%2,%3))").arg(Real(D.X), Real(D.Y), Real(D.Z)));
    }
    int Axis(const TVec3& At, const TVec3* Z = nullptr, const TVec3* X = nullptr)
    {
        const int p = Point(At.X, At.Y, At.Z);
        const QString z = Z ? Ref(Direction(*Z)) : QStringLiteral("$");
        const QString x = X ? Ref(Direction(*X)) : QStringLiteral("$");
        return v_Data.Add(QStringLiteral("IFCAXIS2PLACEMENT3D(%1,%2,%3)").arg(Ref(p), z, x));
    }
    int Placement(int RelativeTo, int AxisId)
    {
        return v_Data.Add(QStringLiteral("IFCLOCALPLACEMENT(%1,%2)")
                              .arg(RelativeTo ? Ref(RelativeTo) : QStringLiteral("$"), Ref(AxisId)));
    }
    // A shape of one extruded solid.
    int Shape(int Solid)
    {
        const int rep = v_Data.Add(
            QStringLiteral("IFCSHAPEREPRESENTATION(%1,'Body','SweptSolid',(%2))").arg(Ref(v_BodyContext), Ref(Solid)));
        return v_Data.Add(QStringLiteral("IFCPRODUCTDEFINITIONSHAPE($,$,(%1))").arg(Ref(rep)));
    }
    int Profile(const TBodyProfile& P);
    int Solid(const TDeviceBody& Body);
    int Property(const QString& Name, const QString& Type, const QString& Value)
    {
        return v_Data.Add(QStringLiteral("IFCPROPERTYSINGLEVALUE(%1,$,%2(%3),$)").arg(Str(Name), Type, Value));
    }
    int EnumProperty(const QString& Name, const QString& Value)
    {
        return v_Data.Add(QStringLiteral("IFCPROPERTYENUMERATEDVALUE(%1,$,(IFCLABEL(%2)),$)").arg(Str(Name), Str(Value)));
    }
    int PropertySet(const QString& GuidText, const QString& Name, const std::vector<int>& Props)
    {
        return v_Data.Add(QStringLiteral("IFCPROPERTYSET(%1,$,%2,$,%3)").arg(GuidText, Str(Name), Refs(Props)));
    }
    void DefineBy(const QString& GuidText, const std::vector<int>& Objects, int Definition)
    {
        v_Data.Add(QStringLiteral("IFCRELDEFINESBYPROPERTIES(%1,$,$,$,%2,%3)").arg(GuidText, Refs(Objects), Ref(Definition)));
    }
    void Aggregate(const QString& GuidText, int Whole, const std::vector<int>& Parts)
    {
        v_Data.Add(QStringLiteral("IFCRELAGGREGATES(%1,$,$,$,%2,%3)").arg(GuidText, Ref(Whole), Refs(Parts)));
    }

    void Header();
    // A storey's rooms as spaces placed relative to StoreyPlacement; their ids in Spaces.
    int AddSpace(Cls_Room& Room, int StoreyPlacement, double OffsetX, std::vector<int>& Terminals);
    void AddTerminals(Cls_Room& Room, int SpacePlacement, std::vector<int>& Terminals);
    int TerminalType(const TTypeKey& Key, const Cls_Product& Product, const Cls_SelSetting& Setting,
                     const TDeviceInfo& Info, double UnitAirflow);

    Cls_SimProject& v_Project;
    QString v_FileName;
    TStepData v_Data;
    int v_BodyContext = 0;
    int v_ProjectId = 0;
    std::map<TTypeKey, int> v_Types;
    std::map<int, std::vector<int>> v_TypeObjects; // type id -> its terminals
    std::set<QString> v_TypeNames;
    int v_TerminalCount = 0;
};

void TIfcBuilder::Header()
{
    // Units: SI throughout, temperatures in degrees Celsius as the project keeps them.
    const QStringList si{
        QStringLiteral("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)"),
        QStringLiteral("IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.)"),
        QStringLiteral("IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.)"),
        QStringLiteral("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)"),
        QStringLiteral("IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.)"),
        QStringLiteral("IFCSIUNIT(*,.PRESSUREUNIT.,$,.PASCAL.)"),
        QStringLiteral("IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.DEGREE_CELSIUS.)"),
    };
    std::vector<int> units;
    for (const QString& u : si)
        units.push_back(v_Data.Add(u));
    const int volume = units[2], length = units[0], time = units[4];
    auto derived = [&](int Numerator, const QString& Kind) {
        const int a = v_Data.Add(QStringLiteral("IFCDERIVEDUNITELEMENT(%1,1)").arg(Ref(Numerator)));
        const int b = v_Data.Add(QStringLiteral("IFCDERIVEDUNITELEMENT(%1,-1)").arg(Ref(time)));
        return v_Data.Add(QStringLiteral("IFCDERIVEDUNIT((%1,%2),.%3.,$)").arg(Ref(a), Ref(b), Kind));
    };
    units.push_back(derived(volume, QStringLiteral("VOLUMETRICFLOWRATEUNIT")));
    units.push_back(derived(length, QStringLiteral("LINEARVELOCITYUNIT")));
    const int assignment = v_Data.Add(QStringLiteral("IFCUNITASSIGNMENT(%1)").arg(Refs(units)));

    const TVec3 origin{0, 0, 0};
    const int world = Axis(origin);
    const int context = v_Data.Add(QStringLiteral("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,%1,$)").arg(Ref(world)));
    v_BodyContext = v_Data.Add(
        QStringLiteral("IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,%1,$,.MODEL_VIEW.,$)").arg(Ref(context)));
    v_ProjectId = v_Data.Add(QStringLiteral("IFCPROJECT(%1,$,%2,$,$,$,$,(%3),%4)")
                                 .arg(Guid(QStringLiteral("project"), v_Project.GetID()), Str(v_Project.GetName()),
                                      Ref(context), Ref(assignment)));
}

int TIfcBuilder::Profile(const TBodyProfile& P)
{
    switch (P.Kind) {
    case TBodyProfile::Rectangle: {
        const int at = Point2(P.CentreX, P.CentreY);
        const int axis = v_Data.Add(QStringLiteral("IFCAXIS2PLACEMENT2D(%1,$)").arg(Ref(at)));
        return v_Data.Add(QStringLiteral("IFCRECTANGLEPROFILEDEF(.AREA.,$,%1,%2,%3)")
                              .arg(Ref(axis), Real(P.SizeX), Real(P.SizeY)));
    }
    case TBodyProfile::Circle: {
        const int at = Point2(P.CentreX, P.CentreY);
        const int axis = v_Data.Add(QStringLiteral("IFCAXIS2PLACEMENT2D(%1,$)").arg(Ref(at)));
        return v_Data.Add(QStringLiteral("IFCCIRCLEPROFILEDEF(.AREA.,$,%1,%2)").arg(Ref(axis), Real(P.SizeX / 2)));
    }
    case TBodyProfile::Polygon:
        break;
    }
    std::vector<int> points;
    for (const auto& [x, y] : P.Outline)
        points.push_back(Point2(x, y));
    points.push_back(points.front());
    const int line = v_Data.Add(QStringLiteral("IFCPOLYLINE(%1)").arg(Refs(points)));
    return v_Data.Add(QStringLiteral("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,%1)").arg(Ref(line)));
}

int TIfcBuilder::Solid(const TDeviceBody& Body)
{
    const int profile = Profile(Body.Profile);
    const int position = Axis(TVec3{0, 0, Body.ExtrusionStart});
    const int up = Direction(TVec3{0, 0, 1});
    return v_Data.Add(QStringLiteral("IFCEXTRUDEDAREASOLID(%1,%2,%3,%4)")
                          .arg(Ref(profile), Ref(position), Ref(up), Real(Body.Extrusion)));
}

QByteArray TIfcBuilder::Build(const std::vector<Cls_Room*>& Rooms, TIfcResult& Result,
                              const TIfcExport::TProgress& Progress)
{
    Header();
    const std::set<const Cls_Room*> wanted(Rooms.begin(), Rooms.end());
    const int total = int(wanted.size());
    int done = 0;

    const int sitePlacement = Placement(0, Axis(TVec3{0, 0, 0}));
    const int site = v_Data.Add(QStringLiteral("IFCSITE(%1,$,'Site',$,$,%2,$,$,.ELEMENT.,$,$,$,$,$)")
                                    .arg(Guid(QStringLiteral("site"), v_Project.GetID()), Ref(sitePlacement)));
    Aggregate(Guid(QStringLiteral("project-site"), v_Project.GetID()), v_ProjectId, {site});
    std::vector<int> buildings;
    for (const auto& building : v_Project.GetAvailableBuildings(false)) {
        std::vector<int> storeys;
        const int buildingPlacement = Placement(sitePlacement, Axis(TVec3{0, 0, 0}));
        double elevation = 0;
        for (const auto& floor : building->GetAvailableFloors(false)) {
            // Every room of the storey takes its place, exported or not, so that a room stands at
            // the same place whichever part of the project is exported.
            double offset = 0;
            double highest = 0;
            std::vector<std::pair<Cls_Room*, double>> rooms;
            for (const auto& room : floor->GetAvailableRooms(false)) {
                if (wanted.count(room.get()))
                    rooms.emplace_back(room.get(), offset);
                offset += room->GetWidth() + kRoomGap;
                highest = std::max(highest, room->GetHeight());
            }
            const double storeyElevation = elevation;
            elevation += highest;
            if (rooms.empty())
                continue;
            const int storeyPlacement = Placement(buildingPlacement, Axis(TVec3{0, 0, storeyElevation}));
            const int storey = v_Data.Add(QStringLiteral("IFCBUILDINGSTOREY(%1,$,%2,$,$,%3,$,$,.ELEMENT.,%4)")
                                              .arg(Guid(QStringLiteral("storey"), floor->GetID()), Str(floor->GetName()),
                                                   Ref(storeyPlacement), Real(storeyElevation)));
            storeys.push_back(storey);
            std::vector<int> spaces;
            for (const auto& [room, at] : rooms) {
                std::vector<int> terminals;
                spaces.push_back(AddSpace(*room, storeyPlacement, at, terminals));
                ++done;
                if (Progress && !Progress(done, total)) {
                    Result.Cancelled = true;
                    return {};
                }
            }
            Aggregate(Guid(QStringLiteral("storey-spaces"), floor->GetID()), storey, spaces);
            Result.Spaces += int(spaces.size());
        }
        if (storeys.empty())
            continue;
        const int b = v_Data.Add(QStringLiteral("IFCBUILDING(%1,$,%2,$,$,%3,$,$,.ELEMENT.,$,$,$)")
                                     .arg(Guid(QStringLiteral("building"), building->GetID()), Str(building->GetName()),
                                          Ref(buildingPlacement)));
        Aggregate(Guid(QStringLiteral("building-storeys"), building->GetID()), b, storeys);
        buildings.push_back(b);
    }
    if (!buildings.empty())
        Aggregate(Guid(QStringLiteral("site-buildings"), v_Project.GetID()), site, buildings);
    for (const auto& [type, objects] : v_TypeObjects)
        v_Data.Add(QStringLiteral("IFCRELDEFINESBYTYPE(%1,$,$,$,%2,%3)")
                       .arg(Guid(QStringLiteral("type-objects/%1").arg(type)), Refs(objects), Ref(type)));
    Result.Terminals = v_TerminalCount;
    Result.Types = int(v_Types.size());

    // The report's time stamp: SOURCE_DATE_EPOCH when set, so that an export can be repeated.
    const QString stamp = TPDFReporting::CreationTime().toUTC().toString(Qt::ISODate);
    QString text = QStringLiteral("ISO-10303-21;\nHEADER;\n"
                                  "FILE_DESCRIPTION(('ViewDefinition [ReferenceView_V1.2]'),'2;1');\n");
    text += QStringLiteral("FILE_NAME(%1,%2,(''),(''),'Brisavent','Brisavent','');\n")
                .arg(Str(QFileInfo(v_FileName).fileName()), Str(stamp));
    text += QStringLiteral("FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n");
    text += v_Data.Text();
    text += QStringLiteral("ENDSEC;\nEND-ISO-10303-21;\n");
    // Only ASCII is left after the string encoding.
    QByteArray bytes = text.toLatin1();
    Result.Bytes = bytes.size();
    return bytes;
}

int TIfcBuilder::AddSpace(Cls_Room& Room, int StoreyPlacement, double OffsetX, std::vector<int>& Terminals)
{
    const double w = Room.GetWidth(), d = Room.GetDepth(), h = Room.GetHeight();
    const int placement = Placement(StoreyPlacement, Axis(TVec3{OffsetX, 0, 0}));
    TDeviceBody box;
    box.Profile.Kind = TBodyProfile::Rectangle;
    box.Profile.SizeX = w;
    box.Profile.SizeY = d;
    box.Profile.CentreX = w / 2;
    box.Profile.CentreY = d / 2;
    box.Extrusion = h;
    const int shape = Shape(Solid(box));
    const int space = v_Data.Add(QStringLiteral("IFCSPACE(%1,$,%2,$,$,%3,%4,%2,.ELEMENT.,.SPACE.,$)")
                                     .arg(Guid(QStringLiteral("space"), Room.GetID()), Str(Room.GetName()),
                                          Ref(placement), Ref(shape)));

    const int common = PropertySet(
        Guid(QStringLiteral("space-common"), Room.GetID()), QStringLiteral("Pset_SpaceCommon"),
        {Property(QStringLiteral("Reference"), QStringLiteral("IFCIDENTIFIER"), Str(Room.GetName())),
         Property(QStringLiteral("IsExternal"), QStringLiteral("IFCBOOLEAN"), QStringLiteral(".F.")),
         Property(QStringLiteral("NetPlannedArea"), QStringLiteral("IFCAREAMEASURE"), Real(w * d))});
    DefineBy(Guid(QStringLiteral("space-common-rel"), Room.GetID()), {space}, common);

    const int area = v_Data.Add(QStringLiteral("IFCQUANTITYAREA('NetFloorArea',$,$,%1,$)").arg(Real(w * d)));
    const int gross = v_Data.Add(QStringLiteral("IFCQUANTITYAREA('GrossFloorArea',$,$,%1,$)").arg(Real(w * d)));
    const int height = v_Data.Add(QStringLiteral("IFCQUANTITYLENGTH('Height',$,$,%1,$)").arg(Real(h)));
    const int volume = v_Data.Add(QStringLiteral("IFCQUANTITYVOLUME('NetVolume',$,$,%1,$)").arg(Real(w * d * h)));
    const int grossVolume = v_Data.Add(QStringLiteral("IFCQUANTITYVOLUME('GrossVolume',$,$,%1,$)").arg(Real(w * d * h)));
    const int quantities = v_Data.Add(QStringLiteral("IFCELEMENTQUANTITY(%1,$,'Qto_SpaceBaseQuantities',$,$,%2)")
                                          .arg(Guid(QStringLiteral("space-quantities"), Room.GetID()),
                                               Refs({gross, area, height, grossVolume, volume})));
    DefineBy(Guid(QStringLiteral("space-quantities-rel"), Room.GetID()), {space}, quantities);

    const int air = PropertySet(
        Guid(QStringLiteral("space-air"), Room.GetID()), QStringLiteral("Brisavent_SpaceAir"),
        {Property(QStringLiteral("SupplyAirFlowRate"), QStringLiteral("IFCVOLUMETRICFLOWRATEMEASURE"),
                  Real(Room.GetRoomSupplyAirflow() / 1000)),
         Property(QStringLiteral("ExhaustAirFlowRate"), QStringLiteral("IFCVOLUMETRICFLOWRATEMEASURE"),
                  Real(Room.GetSupplyAndExhaust() ? Room.GetRoomExhaustAirflow() / 1000 : 0)),
         Property(QStringLiteral("SummerRoomTemperature"), QStringLiteral("IFCTHERMODYNAMICTEMPERATUREMEASURE"),
                  Real(Room.GetRoomSummerTemp())),
         Property(QStringLiteral("SummerSupplyTemperature"), QStringLiteral("IFCTHERMODYNAMICTEMPERATUREMEASURE"),
                  Real(Room.GetJetSummerTemp())),
         Property(QStringLiteral("WinterRoomTemperature"), QStringLiteral("IFCTHERMODYNAMICTEMPERATUREMEASURE"),
                  Real(Room.GetRoomWinterTemp())),
         Property(QStringLiteral("WinterSupplyTemperature"), QStringLiteral("IFCTHERMODYNAMICTEMPERATUREMEASURE"),
                  Real(Room.GetJetWinterTemp())),
         Property(QStringLiteral("MaximumNR"), QStringLiteral("IFCREAL"), Real(Room.GetMaxNoiseRate()))});
    DefineBy(Guid(QStringLiteral("space-air-rel"), Room.GetID()), {space}, air);

    AddTerminals(Room, placement, Terminals);
    if (!Terminals.empty())
        v_Data.Add(QStringLiteral("IFCRELCONTAINEDINSPATIALSTRUCTURE(%1,$,$,$,%2,%3)")
                       .arg(Guid(QStringLiteral("space-terminals"), Room.GetID()), Refs(Terminals), Ref(space)));
    return space;
}

// The terminal type's predefined type and, for USERDEFINED, the name it stands for.
QString PredefinedType(int Category, QString& UserType)
{
    switch (Category) {
    case 1: // wall grille
    case 2: // false-ceiling grille
    case 4: // floor grille
        return QStringLiteral("GRILLE");
    case 3: case 5: case 6: case 7: case 8: case 9: case 11: case 12:
        return QStringLiteral("DIFFUSER");
    default: // ventilation inlets and displacement units have no predefined type of their own
        UserType = Cls_Product::Category2String(Category);
        return QStringLiteral("USERDEFINED");
    }
}

QString ShapeName(int Category, const TDeviceInfo& Info)
{
    if (Category == PC_Slot)
        return QStringLiteral("SLOT");
    if (Info.Diam > 0 && Info.Width <= 0)
        return QStringLiteral("ROUND");
    if (std::abs(Info.Length - Info.Width) < 1e-6)
        return QStringLiteral("SQUARE");
    return QStringLiteral("RECTANGULAR");
}

QString FaceType(int Category)
{
    switch (Category) {
    case 1: case 2: case 4: return QStringLiteral("LOUVERED");
    case 3: return QStringLiteral("FOURWAYPATTERN");
    case 12: return QStringLiteral("PERFORATED");
    default: return QStringLiteral("OTHER");
    }
}

QString FlowPattern(int Kind, int Category, const TDeviceInfo& Info)
{
    if (Kind == GK_Exhaust)
        return QStringLiteral("NOTKNOWN");
    switch (Category) {
    case 3: return QStringLiteral("LINEARFOURWAY");
    case 7: return QStringLiteral("SWIRL");
    case 8: {
        const int right = (Info.SlotDistribution >> 4) & 0xF;
        const int left = Info.SlotDistribution & 0xF;
        return right > 0 && left > 0 ? QStringLiteral("LINEARDOUBLE") : QStringLiteral("LINEARSINGLE");
    }
    case 9: return QStringLiteral("RADIAL");
    case PC_Displacement: return QStringLiteral("DISPLACMENT"); // the schema's own spelling
    case 1: case 2: case 4: case 6: case 11: return QStringLiteral("COMPACTJET");
    default: return QStringLiteral("OTHER");
    }
}

// Where the occurrence sits, by the surface it is on.
QString LocationName(int View, double Height, double RoomHeight, bool OnDuct)
{
    if (OnDuct)
        return QStringLiteral("OTHER");
    switch (View) {
    case 0: return QStringLiteral("CEILINGINTERIOR");
    case 5: return QStringLiteral("FLOOR");
    default: return Height >= RoomHeight / 2 ? QStringLiteral("SIDEWALLHIGH") : QStringLiteral("SIDEWALLLOW");
    }
}

int TIfcBuilder::TerminalType(const TTypeKey& Key, const Cls_Product& Product, const Cls_SelSetting& Setting,
                              const TDeviceInfo& Info, double UnitAirflow)
{
    if (const auto it = v_Types.find(Key); it != v_Types.end())
        return it->second;
    const int category = Product.GetCategory();
    QString userType;
    const QString predefined = PredefinedType(category, userType);
    // Two types of one range and size differ by their airflow: the later ones say it.
    QString name = Key.Size.isEmpty() ? Key.Range : Key.Range + QLatin1Char(' ') + Key.Size;
    if (v_TypeNames.count(name))
        name += QStringLiteral(" (%1 l/s)").arg(UnitAirflow, 0, 'f', 1);
    v_TypeNames.insert(name);

    std::vector<int> props{
        EnumProperty(QStringLiteral("Shape"), ShapeName(category, Info)),
        EnumProperty(QStringLiteral("FaceType"), FaceType(category)),
        EnumProperty(QStringLiteral("FlowPattern"), FlowPattern(Key.Kind, category, Info)),
        v_Data.Add(QStringLiteral("IFCPROPERTYBOUNDEDVALUE('AirFlowrateRange',$,$,$,$,IFCVOLUMETRICFLOWRATEMEASURE(%1))")
                       .arg(Real(UnitAirflow / 1000))),
        Property(QStringLiteral("EffectiveArea"), QStringLiteral("IFCAREAMEASURE"), Real(Setting.GetAk())),
    };
    if (Key.Kind == GK_Supply)
        props.push_back(Property(QStringLiteral("ThrowLength"), QStringLiteral("IFCLENGTHMEASURE"),
                                 Real(Product.GetX(UnitAirflow, Setting.GetAk(), kThrowVelocity))));
    if (category == PC_Slot && Info.Slots > 0) {
        props.push_back(Property(QStringLiteral("NumberOfSlots"), QStringLiteral("IFCCOUNTMEASURE"), Real(Info.Slots)));
        props.push_back(Property(QStringLiteral("SlotLength"), QStringLiteral("IFCPOSITIVELENGTHMEASURE"),
                                 Real(Setting.GetLength() / 1000.0)));
    }
    const QString key = QStringLiteral("type/%1/%2/%3/%4").arg(Key.Kind).arg(Key.Range, Key.Size).arg(Key.AirflowMl);
    const int common = PropertySet(Guid(key + QStringLiteral("/common")), QStringLiteral("Pset_AirTerminalTypeCommon"), props);
    const int type = v_Data.Add(QStringLiteral("IFCAIRTERMINALTYPE(%1,$,%2,$,$,(%3),$,$,%4,.%5.)")
                                    .arg(Guid(key), Str(name), Ref(common),
                                         userType.isEmpty() ? QStringLiteral("$") : Str(userType), predefined));
    v_Types.emplace(Key, type);
    v_TypeObjects[type];
    return type;
}

void TIfcBuilder::AddTerminals(Cls_Room& Room, int SpacePlacement, std::vector<int>& Terminals)
{
    for (const TDeviceGroup& g : PlacedDevices(Room)) {
        const Cls_SelSetting& setting = *g.Setting;
        const Cls_Product& product = *g.Product;
        const TTypeKey key{g.Kind, product.GetRange(), setting.GetSize(), qint64(std::llround(g.UnitAirflow * 1000))};
        const int type = TerminalType(key, product, setting, g.Info, g.UnitAirflow);
        const QString name = setting.GetSize().isEmpty() ? product.GetRange()
                                                         : product.GetRange() + QLatin1Char(' ') + setting.GetSize();
        QString userType;
        const QString predefined = PredefinedType(product.GetCategory(), userType);
        for (const TDeviceGroup::TPlaced& placed : g.Devices) {
            const Cls_Device& device = *placed.Device;
            const TDeviceBody& body = placed.Body;
            const int axis = Axis(body.At, &body.Axis, &body.RefDirection);
            const int placement = Placement(SpacePlacement, axis);
            const int shape = body.Extrusion > 0 ? Shape(Solid(body)) : 0;
            const int id = device.GetID();
            const int terminal = v_Data.Add(
                QStringLiteral("IFCAIRTERMINAL(%1,$,%2,$,%3,%4,%5,%6,.%7.)")
                    .arg(Guid(QStringLiteral("device"), id), Str(name),
                         userType.isEmpty() ? QStringLiteral("$") : Str(userType), Ref(placement),
                         shape ? Ref(shape) : QStringLiteral("$"), Str(QString::number(id)), predefined));
            Terminals.push_back(terminal);
            v_TypeObjects[type].push_back(terminal);
            ++v_TerminalCount;

            bool ductInColumns = false;
            double ductHeight = 0;
            const bool onDuct = device.GetDuctData(ductInColumns, ductHeight);
            const int occurrence = PropertySet(
                Guid(QStringLiteral("device-occurrence"), id), QStringLiteral("Pset_AirTerminalOccurrence"),
                {EnumProperty(QStringLiteral("AirflowType"),
                              g.Kind == GK_Supply ? QStringLiteral("SUPPLYAIR") : QStringLiteral("EXHAUSTAIR")),
                 Property(QStringLiteral("AirFlowRate"), QStringLiteral("IFCVOLUMETRICFLOWRATEMEASURE"),
                          Real(g.UnitAirflow / 1000)),
                 EnumProperty(QStringLiteral("Location"),
                              LocationName(placed.View, device.Get3D().Y, Room.GetHeight(), onDuct))});
            DefineBy(Guid(QStringLiteral("device-occurrence-rel"), id), {terminal}, occurrence);
            const int own = PropertySet(
                Guid(QStringLiteral("device-selection"), id), QStringLiteral("Brisavent_AirTerminal"),
                {Property(QStringLiteral("Range"), QStringLiteral("IFCLABEL"), Str(product.GetRange())),
                 Property(QStringLiteral("Size"), QStringLiteral("IFCLABEL"), Str(setting.GetSize())),
                 Property(QStringLiteral("OutletVelocity"), QStringLiteral("IFCLINEARVELOCITYMEASURE"),
                          Real(setting.GetUnitV0())),
                 Property(QStringLiteral("SoundPowerLevel"), QStringLiteral("IFCSOUNDPOWERLEVELMEASURE"),
                          Real(setting.GetUnitDBA())),
                 Property(QStringLiteral("NR"), QStringLiteral("IFCREAL"), Real(TAcoustic::DBAToNR(setting.GetUnitDBA()))),
                 Property(QStringLiteral("PressureDrop"), QStringLiteral("IFCPRESSUREMEASURE"), Real(setting.GetUnitPD()))});
            DefineBy(Guid(QStringLiteral("device-selection-rel"), id), {terminal}, own);
        }
    }
}

} // namespace

QByteArray TIfcExport::Build(Cls_SimProject& Project, const std::vector<Cls_Room*>& Rooms, const QString& FileName,
                             TIfcResult& Result, const TProgress& Progress)
{
    Result = TIfcResult{};
    TIfcBuilder builder(Project, FileName);
    return builder.Build(Rooms, Result, Progress);
}

bool TIfcExport::Write(Cls_SimProject& Project, const std::vector<Cls_Room*>& Rooms, const QString& Path,
                       TIfcResult& Result, const TProgress& Progress)
{
    const QByteArray data = Build(Project, Rooms, Path, Result, Progress);
    if (Result.Cancelled)
        return false;
    return SaveExportFile(Path, data, Result.ErrorText);
}

QString TIfcExport::GlobalId(const QString& Key)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    const QByteArray bytes = QUuid::createUuidV5(kIdNamespace, Key).toRfc4122();
    quint64 hi = 0, lo = 0;
    for (int i = 0; i < 8; ++i) {
        hi = (hi << 8) | quint8(bytes[i]);
        lo = (lo << 8) | quint8(bytes[i + 8]);
    }
    // 128 bits as 22 digits of base 64, the first holding the top two bits.
    QString out(22, QLatin1Char('0'));
    for (int i = 21; i >= 0; --i) {
        out[i] = QLatin1Char(kDigits[lo & 63]);
        lo = (lo >> 6) | (hi << 58);
        hi >>= 6;
    }
    return out;
}

QString TIfcExport::StepString(const QString& Text)
{
    // Runs of characters beyond printable ASCII: \X2\ with four hex digits each for the basic
    // plane, \X4\ with eight for the planes above; \X0\ ends a run.
    QString out = QStringLiteral("'");
    QString run;
    int runDigits = 0;
    auto flush = [&] {
        if (!run.isEmpty())
            out += (runDigits == 4 ? QStringLiteral("\\X2\\") : QStringLiteral("\\X4\\")) + run + QStringLiteral("\\X0\\");
        run.clear();
    };
    for (const char32_t c : Text.toUcs4()) {
        if (c < 0x20 || c > 0x7E) {
            const int digits = c > 0xFFFF ? 8 : 4;
            if (digits != runDigits)
                flush();
            runDigits = digits;
            run += QStringLiteral("%1").arg(quint32(c), digits, 16, QLatin1Char('0')).toUpper();
            continue;
        }
        flush();
        if (c == U'\'')
            out += QStringLiteral("''");
        else if (c == U'\\')
            out += QStringLiteral("\\\\");
        else
            out += QChar(char16_t(c));
    }
    flush();
    return out + QLatin1Char('\'');
}

QString TIfcExport::StepReal(double Value)
{
    if (!std::isfinite(Value))
        Value = 0;
    QString s = QString::number(Value, 'g', 15).toUpper();
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    if (!s.contains(QLatin1Char('.')))
        s.insert(e < 0 ? s.size() : e, QLatin1Char('.'));
    return s;
}

bool SaveExportFile(const QString& Path, const QByteArray& Data, QString& Error)
{
    if (!platform::IsRegularOrAbsent(Path)) {
        Error = QStringLiteral("%1 is not a regular file; give the name of a file to write").arg(Path);
        return false;
    }
    if (platform::IsLockedByOther(Path)) {
        Error = QStringLiteral("cannot replace %1: another program holds it open; close it there and try again").arg(Path);
        return false;
    }
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly)) {
        Error = QStringLiteral("cannot write %1: %2").arg(Path, file.errorString());
        return false;
    }
    if (file.write(Data) != Data.size() || !file.commit()) {
        Error = QStringLiteral("cannot write %1: %2").arg(Path, file.errorString());
        return false;
    }
    return true;
}

} // namespace brisavent
