#include "DxfExport.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSection.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "DeviceBodies.h"
#include "HumanMeasuringPoints.h"
#include "Projection2D.h"
#include "RoomSimulation.h"
#include "RoomTypes.h"
#include "SimProjection2D.h"
#include "ZoneOutline.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

namespace brisavent {

namespace {

constexpr double kMm = 1000;           // drawing units per metre
constexpr double kTextHeight = 100;    // mm
constexpr double kLabelHeight = 80;    // mm
constexpr double kThickness = 50;      // a device seen edge-on (mm), as the 3D view draws it
constexpr double kDimOffset = 400;     // dimension lines outside the room (mm)

QString Num(double V)
{
    if (!std::isfinite(V))
        V = 0;
    QString s = QString::number(V, 'f', 3);
    // "-0.000" reads back as 0 but looks odd.
    return s == QLatin1String("-0.000") ? QStringLiteral("0.000") : s;
}

// The standard AutoCAD colours 1..255 as RGB.
std::array<std::array<int, 3>, 256> AciPalette()
{
    std::array<std::array<int, 3>, 256> p{};
    const int basic[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                              {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 10; ++i)
        p[size_t(i)] = {basic[i][0], basic[i][1], basic[i][2]};
    // 10..249: 24 hues in steps of 15 degrees, five values, each full and a third saturated.
    const double values[5] = {255, 189, 129, 104, 79};
    for (int i = 10; i < 250; ++i) {
        const double hue = (i - 10) / 10 * 15.0;
        const int shade = (i - 10) % 10;
        const double v = values[shade / 2];
        const double s = shade % 2 == 0 ? 1.0 : 1.0 / 3;
        const double c = v * s;
        const double h = hue / 60;
        const double x = c * (1 - std::abs(std::fmod(h, 2) - 1));
        double r = 0, g = 0, b = 0;
        switch (int(h)) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
        }
        const double m = v - c;
        p[size_t(i)] = {int(std::lround(r + m)), int(std::lround(g + m)), int(std::lround(b + m))};
    }
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        p[size_t(250 + i)] = {greys[i], greys[i], greys[i]};
    return p;
}

// The parts of a DXF file: tables, blocks and entities, with handles given in order.
class TDxfFile {
public:
    QString Handle() { return QString::number(v_NextHandle++, 16).toUpper(); }

    void AddLayer(const QString& Name, int Aci)
    {
        if (std::find(v_LayerNames.begin(), v_LayerNames.end(), Name) == v_LayerNames.end()) {
            v_LayerNames.push_back(Name);
            v_LayerColors.push_back(Aci);
        }
    }
    bool HasBlock(const QString& Name) const { return v_BlockNames.contains(Name); }
    // Starts a block; the entities written until EndBlock belong to it.
    void BeginBlock(const QString& Name)
    {
        v_BlockNames << Name;
        v_BlockRecords << Handle();
        v_Owner = v_BlockRecords.last();
        v_Out = &v_Blocks;
        Group(0, QStringLiteral("BLOCK"));
        Group(5, Handle());
        Group(330, v_Owner);
        Group(100, QStringLiteral("AcDbEntity"));
        Group(8, QStringLiteral("0"));
        Group(100, QStringLiteral("AcDbBlockBegin"));
        Group(2, Name);
        Group(70, QStringLiteral("2"));
        Point(10, 0, 0);
        Group(3, Name);
        Group(1, QString());
    }
    void EndBlock()
    {
        Group(0, QStringLiteral("ENDBLK"));
        Group(5, Handle());
        Group(330, v_Owner);
        Group(100, QStringLiteral("AcDbEntity"));
        Group(8, QStringLiteral("0"));
        Group(100, QStringLiteral("AcDbBlockEnd"));
        v_Out = &v_Entities;
        v_Owner = v_ModelSpace;
    }

    void Line(const QString& Layer, double X1, double Y1, double X2, double Y2)
    {
        Entity(QStringLiteral("LINE"), Layer);
        Group(100, QStringLiteral("AcDbLine"));
        Point(10, X1, Y1);
        Point(11, X2, Y2);
    }
    void Polyline(const QString& Layer, const std::vector<std::pair<double, double>>& Points, bool Closed)
    {
        if (Points.size() < 2)
            return;
        Entity(QStringLiteral("LWPOLYLINE"), Layer);
        Group(100, QStringLiteral("AcDbPolyline"));
        Group(90, QString::number(Points.size()));
        Group(70, Closed ? QStringLiteral("1") : QStringLiteral("0"));
        for (const auto& [x, y] : Points) {
            Group(10, Num(x));
            Group(20, Num(y));
        }
    }
    void Rectangle(const QString& Layer, double X1, double Y1, double X2, double Y2)
    {
        Polyline(Layer, {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}}, true);
    }
    void Circle(const QString& Layer, double X, double Y, double R)
    {
        Entity(QStringLiteral("CIRCLE"), Layer);
        Group(100, QStringLiteral("AcDbCircle"));
        Point(10, X, Y);
        Group(40, Num(R));
    }
    // Text with its reference point at (X, Y): horizontally 0 left, 1 centre, 2 right; vertically
    // 0 on the baseline, 2 middle.
    void Text(const QString& Layer, double X, double Y, double Height, const QString& Content, int HAlign = 0,
              int VAlign = 0, double Rotation = 0)
    {
        Entity(QStringLiteral("TEXT"), Layer);
        TextBody(X, Y, Height, Content, HAlign, Rotation);
        Group(100, QStringLiteral("AcDbText"));
        if (VAlign != 0)
            Group(73, QString::number(VAlign));
    }
    void AttributeDefinition(const QString& Layer, const QString& Tag, double X, double Y, double Height)
    {
        Entity(QStringLiteral("ATTDEF"), Layer);
        TextBody(X, Y, Height, QString(), 0, 0);
        Group(100, QStringLiteral("AcDbAttributeDefinition"));
        Group(3, Tag);
        Group(2, Tag);
        Group(70, QStringLiteral("0"));
    }
    // A block placed at (X, Y) turned by Rotation degrees, with its attributes (tag, value), the
    // first at (X + AttrX, Y + AttrY), the others one line below each other.
    void Insert(const QString& Block, const QString& Layer, double X, double Y, double Rotation,
                const std::vector<std::pair<QString, QString>>& Attributes, const QString& AttributeLayer,
                double AttrX, double AttrY)
    {
        Entity(QStringLiteral("INSERT"), Layer);
        const QString insert = v_LastHandle;
        Group(100, QStringLiteral("AcDbBlockReference"));
        Group(66, QStringLiteral("1"));
        Group(2, Block);
        Point(10, X, Y);
        Group(50, Num(Rotation));
        // The attributes stay upright beside the device, however the device is turned.
        double ay = AttrY;
        for (const auto& [tag, value] : Attributes) {
            Entity(QStringLiteral("ATTRIB"), AttributeLayer, insert);
            TextBody(X + AttrX, Y + ay, kLabelHeight, value, 0, 0);
            Group(100, QStringLiteral("AcDbAttribute"));
            Group(2, tag);
            Group(70, QStringLiteral("0"));
            ay -= kLabelHeight * 1.5;
        }
        Group(0, QStringLiteral("SEQEND"));
        Group(5, Handle());
        Group(330, insert);
        Group(100, QStringLiteral("AcDbEntity"));
        Group(8, Layer);
    }

    // The extents of what was drawn in model space, for the header and the view.
    void Extend(double X, double Y)
    {
        v_MinX = std::min(v_MinX, X);
        v_MinY = std::min(v_MinY, Y);
        v_MaxX = std::max(v_MaxX, X);
        v_MaxY = std::max(v_MaxY, Y);
    }

    QByteArray Finish();

private:
    void Group(int Code, const QString& Value)
    {
        *v_Out += QString::number(Code).rightJustified(3, QLatin1Char(' ')) + QLatin1Char('\n') + Value + QLatin1Char('\n');
    }
    void Point(int Code, double X, double Y)
    {
        Group(Code, Num(X));
        Group(Code + 10, Num(Y));
        Group(Code + 20, QStringLiteral("0.0"));
        if (v_Out == &v_Entities)
            Extend(X, Y);
    }
    void Entity(const QString& Type, const QString& Layer, const QString& Owner = QString())
    {
        Group(0, Type);
        v_LastHandle = Handle();
        Group(5, v_LastHandle);
        Group(330, Owner.isEmpty() ? v_Owner : Owner);
        Group(100, QStringLiteral("AcDbEntity"));
        Group(8, Layer);
    }
    void TextBody(double X, double Y, double Height, const QString& Content, int HAlign, double Rotation)
    {
        Group(100, QStringLiteral("AcDbText"));
        Point(10, X, Y);
        Group(40, Num(Height));
        Group(1, TDxfExport::DxfText(Content));
        if (Rotation != 0)
            Group(50, Num(Rotation));
        if (HAlign != 0) {
            Group(72, QString::number(HAlign));
            Point(11, X, Y);
        }
    }
    QString Table(const QString& Name, const QStringList& Entries, const QString& Extra = QString());

    int v_NextHandle = 0x20;
    QString v_LastHandle;
    QString v_ModelSpace = QStringLiteral("1F");
    QString v_PaperSpace = QStringLiteral("1E");
    QString v_Owner = v_ModelSpace;
    QString v_Entities;
    QString v_Blocks;
    QString* v_Out = &v_Entities;
    std::vector<QString> v_LayerNames{QStringLiteral("0")};
    std::vector<int> v_LayerColors{7};
    QStringList v_BlockNames;
    QStringList v_BlockRecords;
    double v_MinX = 1e300, v_MinY = 1e300, v_MaxX = -1e300, v_MaxY = -1e300;
};

QString Groups(std::initializer_list<std::pair<int, QString>> Pairs)
{
    QString out;
    for (const auto& [code, value] : Pairs)
        out += QString::number(code).rightJustified(3, QLatin1Char(' ')) + QLatin1Char('\n') + value + QLatin1Char('\n');
    return out;
}

QString TDxfFile::Table(const QString& Name, const QStringList& Entries, const QString& Extra)
{
    const QString handle = Handle();
    QString out = Groups({{0, QStringLiteral("TABLE")}, {2, Name}, {5, handle}, {330, QStringLiteral("0")},
                          {100, QStringLiteral("AcDbSymbolTable")}, {70, QString::number(Entries.size())}});
    out += Extra;
    for (const QString& e : Entries)
        out += QString(e).replace(QStringLiteral("@TABLE@"), handle);
    return out + Groups({{0, QStringLiteral("ENDTAB")}});
}

QByteArray TDxfFile::Finish()
{
    if (v_MinX > v_MaxX) {
        v_MinX = v_MinY = 0;
        v_MaxX = v_MaxY = 1000;
    }
    auto record = [](const QString& Type, const QString& Handle, const QString& Subclass, const QString& Name) {
        return Groups({{0, Type}, {5, Handle}, {330, QStringLiteral("@TABLE@")},
                       {100, QStringLiteral("AcDbSymbolTableRecord")}, {100, Subclass}, {2, Name}, {70, QStringLiteral("0")}});
    };
    const double cx = (v_MinX + v_MaxX) / 2, cy = (v_MinY + v_MaxY) / 2;
    const double height = std::max(v_MaxY - v_MinY, (v_MaxX - v_MinX) / 1.6) * 1.1;
    const QString vport = record(QStringLiteral("VPORT"), Handle(), QStringLiteral("AcDbViewportTableRecord"),
                                 QStringLiteral("*Active")) +
                          Groups({{10, QStringLiteral("0.0")}, {20, QStringLiteral("0.0")}, {11, QStringLiteral("1.0")},
                                  {21, QStringLiteral("1.0")}, {12, Num(cx)}, {22, Num(cy)}, {40, Num(height)},
                                  {41, QStringLiteral("1.6")}});
    QStringList ltypes;
    for (const QString& name : {QStringLiteral("ByBlock"), QStringLiteral("ByLayer"), QStringLiteral("Continuous")})
        ltypes << record(QStringLiteral("LTYPE"), Handle(), QStringLiteral("AcDbLinetypeTableRecord"), name) +
                      Groups({{3, name == u"Continuous" ? QStringLiteral("Solid line") : QString()},
                              {72, QStringLiteral("65")}, {73, QStringLiteral("0")}, {40, QStringLiteral("0.0")}});
    QStringList layers;
    for (size_t i = 0; i < v_LayerNames.size(); ++i)
        layers << record(QStringLiteral("LAYER"), Handle(), QStringLiteral("AcDbLayerTableRecord"),
                         TDxfExport::DxfText(v_LayerNames[i])) +
                      Groups({{62, QString::number(v_LayerColors[i])}, {6, QStringLiteral("Continuous")}});
    const QString style = record(QStringLiteral("STYLE"), Handle(), QStringLiteral("AcDbTextStyleTableRecord"),
                                 QStringLiteral("Standard")) +
                          Groups({{40, QStringLiteral("0.0")}, {41, QStringLiteral("1.0")}, {50, QStringLiteral("0.0")},
                                  {71, QStringLiteral("0")}, {42, QStringLiteral("2.5")}, {3, QStringLiteral("txt")},
                                  {4, QString()}});
    const QString appid =
        record(QStringLiteral("APPID"), Handle(), QStringLiteral("AcDbRegAppTableRecord"), QStringLiteral("ACAD"));
    const QString dimstyle = Groups({{0, QStringLiteral("DIMSTYLE")}, {105, Handle()}, {330, QStringLiteral("@TABLE@")},
                                     {100, QStringLiteral("AcDbSymbolTableRecord")},
                                     {100, QStringLiteral("AcDbDimStyleTableRecord")}, {2, QStringLiteral("Standard")},
                                     {70, QStringLiteral("0")}});
    QStringList records;
    records << record(QStringLiteral("BLOCK_RECORD"), v_ModelSpace, QStringLiteral("AcDbBlockTableRecord"),
                      QStringLiteral("*Model_Space"))
            << record(QStringLiteral("BLOCK_RECORD"), v_PaperSpace, QStringLiteral("AcDbBlockTableRecord"),
                      QStringLiteral("*Paper_Space"));
    for (qsizetype i = 0; i < v_BlockNames.size(); ++i)
        records << record(QStringLiteral("BLOCK_RECORD"), v_BlockRecords[i], QStringLiteral("AcDbBlockTableRecord"),
                          v_BlockNames[i]);

    QString tables = Groups({{0, QStringLiteral("SECTION")}, {2, QStringLiteral("TABLES")}});
    tables += Table(QStringLiteral("VPORT"), {vport});
    tables += Table(QStringLiteral("LTYPE"), ltypes);
    tables += Table(QStringLiteral("LAYER"), layers);
    tables += Table(QStringLiteral("STYLE"), {style});
    tables += Table(QStringLiteral("VIEW"), {});
    tables += Table(QStringLiteral("UCS"), {});
    tables += Table(QStringLiteral("APPID"), {appid});
    tables += Table(QStringLiteral("DIMSTYLE"), {dimstyle}, Groups({{100, QStringLiteral("AcDbDimStyleTable")}}));
    tables += Table(QStringLiteral("BLOCK_RECORD"), records);
    tables += Groups({{0, QStringLiteral("ENDSEC")}});

    // Model and paper space have their (empty) block definitions too.
    QString blocks = Groups({{0, QStringLiteral("SECTION")}, {2, QStringLiteral("BLOCKS")}});
    for (const auto& [name, owner] : {std::pair{QStringLiteral("*Model_Space"), v_ModelSpace},
                                      std::pair{QStringLiteral("*Paper_Space"), v_PaperSpace}})
        blocks += Groups({{0, QStringLiteral("BLOCK")}, {5, Handle()}, {330, owner}, {100, QStringLiteral("AcDbEntity")},
                          {8, QStringLiteral("0")}, {100, QStringLiteral("AcDbBlockBegin")}, {2, name},
                          {70, QStringLiteral("0")}, {10, QStringLiteral("0.0")}, {20, QStringLiteral("0.0")},
                          {30, QStringLiteral("0.0")}, {3, name}, {1, QString()}, {0, QStringLiteral("ENDBLK")},
                          {5, Handle()}, {330, owner}, {100, QStringLiteral("AcDbEntity")}, {8, QStringLiteral("0")},
                          {100, QStringLiteral("AcDbBlockEnd")}});
    blocks += v_Blocks + Groups({{0, QStringLiteral("ENDSEC")}});

    const QString root = Handle();
    const QString groups = Handle();
    const QString objects = Groups({{0, QStringLiteral("SECTION")}, {2, QStringLiteral("OBJECTS")},
                                    {0, QStringLiteral("DICTIONARY")}, {5, root}, {330, QStringLiteral("0")},
                                    {100, QStringLiteral("AcDbDictionary")}, {281, QStringLiteral("1")},
                                    {3, QStringLiteral("ACAD_GROUP")}, {350, groups},
                                    {0, QStringLiteral("DICTIONARY")}, {5, groups}, {330, root},
                                    {100, QStringLiteral("AcDbDictionary")}, {281, QStringLiteral("1")},
                                    {0, QStringLiteral("ENDSEC")}});

    QString header = Groups({{0, QStringLiteral("SECTION")}, {2, QStringLiteral("HEADER")},
                             {9, QStringLiteral("$ACADVER")}, {1, QStringLiteral("AC1015")},
                             {9, QStringLiteral("$DWGCODEPAGE")}, {3, QStringLiteral("ANSI_1252")},
                             {9, QStringLiteral("$INSBASE")}, {10, QStringLiteral("0.0")}, {20, QStringLiteral("0.0")},
                             {30, QStringLiteral("0.0")},
                             {9, QStringLiteral("$EXTMIN")}, {10, Num(v_MinX)}, {20, Num(v_MinY)}, {30, QStringLiteral("0.0")},
                             {9, QStringLiteral("$EXTMAX")}, {10, Num(v_MaxX)}, {20, Num(v_MaxY)}, {30, QStringLiteral("0.0")},
                             {9, QStringLiteral("$INSUNITS")}, {70, QStringLiteral("4")},
                             {9, QStringLiteral("$MEASUREMENT")}, {70, QStringLiteral("1")},
                             {9, QStringLiteral("$LUNITS")}, {70, QStringLiteral("2")},
                             {9, QStringLiteral("$HANDSEED")}, {5, QString::number(v_NextHandle + 1, 16).toUpper()},
                             {0, QStringLiteral("ENDSEC")},
                             {0, QStringLiteral("SECTION")}, {2, QStringLiteral("CLASSES")}, {0, QStringLiteral("ENDSEC")}});
    const QString entities = Groups({{0, QStringLiteral("SECTION")}, {2, QStringLiteral("ENTITIES")}}) + v_Entities +
                             Groups({{0, QStringLiteral("ENDSEC")}});
    const QString all = header + tables + blocks + entities + objects + Groups({{0, QStringLiteral("EOF")}});
    return all.toLatin1();
}

// Layers of the plan and the sections, in the colours of the views.
void StandardLayers(TDxfFile& F)
{
    // The views fill the walls white and draw their outline black: the outline's colour here.
    F.AddLayer(TDxfExport::WallLayer(), 7);
    F.AddLayer(TDxfExport::ComfortLayer(), TDxfExport::NearestAci(TColors::GetColor(TSimpleView::CL_Comfort)));
    F.AddLayer(TDxfExport::DeviceLayer(), TDxfExport::NearestAci(TColors::GetColor(TSimpleView::CL_SupplyDevice)));
    F.AddLayer(TDxfExport::LabelLayer(), 7);
    F.AddLayer(TDxfExport::DuctLayer(), TDxfExport::NearestAci(TColors::GetColor(TSimpleView::CL_Duct)));
    F.AddLayer(TDxfExport::DimensionLayer(), 7);
}

// A dimension drawn as lines and text: from (X1, Y1) to (X2, Y2) along x (Horizontal) or y, its
// line Offset away (mm, signed), the length in millimetres as its text.
void Dimension(TDxfFile& F, double X1, double Y1, double X2, double Y2, bool Horizontal, double Offset)
{
    const QString L = TDxfExport::DimensionLayer();
    const double tick = 60;
    if (Horizontal) {
        const double y = Y1 + Offset;
        F.Line(L, X1, Y1, X1, y + (Offset > 0 ? tick : -tick));
        F.Line(L, X2, Y2, X2, y + (Offset > 0 ? tick : -tick));
        F.Line(L, X1, y, X2, y);
        F.Line(L, X1 - tick, y - tick, X1 + tick, y + tick);
        F.Line(L, X2 - tick, y - tick, X2 + tick, y + tick);
        F.Text(L, (X1 + X2) / 2, y + kTextHeight / 2, kTextHeight, QString::number(std::lround(X2 - X1)), 1);
    } else {
        const double x = X1 + Offset;
        F.Line(L, X1, Y1, x + (Offset > 0 ? tick : -tick), Y1);
        F.Line(L, X2, Y2, x + (Offset > 0 ? tick : -tick), Y2);
        F.Line(L, x, Y1, x, Y2);
        F.Line(L, x - tick, Y1 - tick, x + tick, Y1 + tick);
        F.Line(L, x - tick, Y2 - tick, x + tick, Y2 + tick);
        F.Text(L, x - kTextHeight / 2, (Y1 + Y2) / 2, kTextHeight, QString::number(std::lround(Y2 - Y1)), 1, 0, 90);
    }
}

// A block name: letters, digits, "-", "_" and "." kept, everything else "_".
QString BlockName(const QString& Text)
{
    QString out;
    for (const QChar c : Text)
        out += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
    return out;
}

struct TDeviceLabel {
    QString Range;
    QString Size;
    QString Airflow;
};

// The block of a device outline (in mm about its point); made once per name.
void DeviceBlock(TDxfFile& F, const QString& Name, const std::function<void()>& Outline)
{
    if (F.HasBlock(Name))
        return;
    F.BeginBlock(Name);
    Outline();
    for (const char* tag : {"RANGE", "SIZE", "AIRFLOW"})
        F.AttributeDefinition(TDxfExport::LabelLayer(), QLatin1String(tag), 0, 0, kLabelHeight);
    F.EndBlock();
}

void PlaceDevice(TDxfFile& F, const QString& Block, double X, double Y, double Rotation, const TDeviceLabel& Label,
                 double LabelOffset)
{
    F.Insert(Block, TDxfExport::DeviceLayer(), X, Y, Rotation,
             {{QStringLiteral("RANGE"), Label.Range}, {QStringLiteral("SIZE"), Label.Size},
              {QStringLiteral("AIRFLOW"), Label.Airflow}},
             TDxfExport::LabelLayer(), LabelOffset, -LabelOffset);
}

TDeviceLabel LabelOf(const Cls_SelSetting& Setting, const Cls_Product& Product, double UnitAirflow)
{
    return {Product.GetRange(), Setting.GetSize(), QString::number(UnitAirflow, 'f', 1)};
}

// The outline of a body profile in mm, turned so that the frame's x axis lies at Angle (degrees)
// in the drawing, as a block: rectangles and polygons as closed polylines, circles as circles.
void ProfileOutline(TDxfFile& F, const TBodyProfile& P)
{
    const QString L = TDxfExport::DeviceLayer();
    switch (P.Kind) {
    case TBodyProfile::Rectangle:
        F.Rectangle(L, (P.CentreX - P.SizeX / 2) * kMm, (P.CentreY - P.SizeY / 2) * kMm,
                    (P.CentreX + P.SizeX / 2) * kMm, (P.CentreY + P.SizeY / 2) * kMm);
        break;
    case TBodyProfile::Circle: F.Circle(L, P.CentreX * kMm, P.CentreY * kMm, P.SizeX / 2 * kMm); break;
    case TBodyProfile::Polygon: {
        std::vector<std::pair<double, double>> pts;
        for (const auto& [x, y] : P.Outline)
            pts.emplace_back(x * kMm, y * kMm);
        F.Polyline(L, pts, true);
        break;
    }
    }
}

QString SizeKey(double A, double B) { return QStringLiteral("%1x%2").arg(std::lround(A)).arg(std::lround(B)); }

} // namespace

QString TDxfExport::ContourLayer(bool ForSpeed, double Value)
{
    return ForSpeed ? QStringLiteral("JET-VELOCITY-%1").arg(Value, 0, 'f', 2)
                    : QStringLiteral("JET-DELTA-T-%1").arg(Value, 0, 'f', 1);
}

int TDxfExport::NearestAci(TColor Color)
{
    static const auto palette = AciPalette();
    const int r = int((Color >> 16) & 0xFF), g = int((Color >> 8) & 0xFF), b = int(Color & 0xFF);
    // A grey stays a grey (the nearest colour of a light grey would be a pale yellow).
    const auto chroma = [](int R, int G, int B) { return std::max({R, G, B}) - std::min({R, G, B}); };
    const bool grey = chroma(r, g, b) < 16;
    int best = 1;
    long bestDistance = -1;
    // 7 is white or black by the background and 255 white: neither is chosen for a colour, so
    // that nothing vanishes on a white or a black background.
    for (int i = 1; i < 255; ++i) {
        const auto& c = palette[size_t(i)];
        if (i == 7 || (grey && chroma(c[0], c[1], c[2]) != 0))
            continue;
        const long d = long(c[0] - r) * (c[0] - r) + long(c[1] - g) * (c[1] - g) + long(c[2] - b) * (c[2] - b);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

QString TDxfExport::DxfText(const QString& Text)
{
    // \U+ takes the basic plane only: a character above it becomes the replacement character.
    QString out;
    for (const char32_t c : Text.toUcs4()) {
        if (c >= 0x20 && c < 0x7F)
            out += QChar(char16_t(c));
        else if (c >= 0x20)
            out += QStringLiteral("\\U+") +
                   QStringLiteral("%1").arg(quint32(c > 0xFFFF ? 0xFFFD : c), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += QLatin1Char(' ');
    }
    return out;
}

QByteArray TDxfExport::Plan(Cls_Room& Room)
{
    TDxfFile F;
    StandardLayers(F);
    const double w = Room.GetWidth() * kMm, d = Room.GetDepth() * kMm;
    F.Rectangle(WallLayer(), 0, 0, w, d);
    const TProjectionData plan = Room.GetProjectionData(0);
    F.Rectangle(ComfortLayer(), plan.Comfort.P1.X * kMm, plan.Comfort.P1.Y * kMm,
                (plan.Comfort.P1.X + plan.ComfortWidth) * kMm, (plan.Comfort.P1.Y + plan.ComfortHeight) * kMm);
    F.Text(WallLayer(), w / 2, d + kDimOffset * 1.8, kTextHeight * 1.5, Room.GetName(), 1);
    Dimension(F, 0, 0, w, 0, true, -kDimOffset);
    Dimension(F, 0, 0, 0, d, false, -kDimOffset);

    for (const TDeviceGroup& g : PlacedDevices(Room)) {
        const Cls_SelSetting* setting = g.Setting;
        const Cls_Product* product = g.Product;
        const TDeviceLabel label = LabelOf(*g.Setting, *g.Product, g.UnitAirflow);
        std::vector<const Cls_Section*> ducts;
        for (const TDeviceGroup::TPlaced& placed : g.Devices) {
            const Cls_Device* device = placed.Device;
            const TDeviceBody& body = placed.Body;
            if (body.Extrusion <= 0)
                continue;
            const double x = body.At.X * kMm, y = body.At.Y * kMm;
            QString block;
            double rotation = 0;
            if (std::abs(body.Axis.Z) > 0.5) {
                // Seen from above: the profile itself, turned with the frame's x axis.
                rotation = std::atan2(body.RefDirection.Y, body.RefDirection.X) * 180 / std::numbers::pi;
                const TBodyProfile& p = body.Profile;
                // One block per outline: the polygons of corner units differ by their corner.
                block = BlockName(QStringLiteral("%1_%2_PLAN_%3").arg(product->GetRange(), setting->GetSize(),
                                                                       SizeKey(p.SizeX * kMm, p.SizeY * kMm)));
                if (p.Kind == TBodyProfile::Polygon)
                    block += QStringLiteral("_%1_%2").arg(p.Outline.size()).arg(
                        std::lround(p.Outline.back().first * kMm + p.Outline[1].first * kMm));
                DeviceBlock(F, block, [&] { ProfileOutline(F, p); });
            } else {
                // On a wall or a duct's side: edge-on, the face towards the room.
                const bool upright = std::abs(body.RefDirection.Z) > 0.5;
                const TBodyProfile& p = body.Profile;
                const double along = (p.Kind == TBodyProfile::Circle ? p.SizeX : upright ? p.SizeY : p.SizeX) * kMm;
                rotation = std::atan2(body.Axis.Y, body.Axis.X) * 180 / std::numbers::pi - 90;
                block = BlockName(QStringLiteral("%1_%2_EDGE_%3").arg(product->GetRange(), setting->GetSize(),
                                                                       SizeKey(along, kThickness)));
                DeviceBlock(F, block, [&] { F.Rectangle(DeviceLayer(), -along / 2, 0, along / 2, kThickness); });
            }
            PlaceDevice(F, block, x, y, rotation, label, 150);
            if (const Cls_Section* col = device->GetColSection(); col && col->GetIsDuct())
                if (std::find(ducts.begin(), ducts.end(), col) == ducts.end())
                    ducts.push_back(col);
            if (const Cls_Section* row = device->GetRowSection(); row && row->GetIsDuct())
                if (std::find(ducts.begin(), ducts.end(), row) == ducts.end())
                    ducts.push_back(row);
        }
        // Ducts under the ceiling: a band of the duct's diameter along its line.
        for (const Cls_Section* duct : ducts) {
            const double p = duct->GetDistanceFromRefWall() * kMm, r = g.Info.DuctRadius * kMm;
            if (duct->GetIsRow())
                F.Rectangle(DuctLayer(), 0, p - r, w, p + r);
            else
                F.Rectangle(DuctLayer(), p - r, 0, p + r, d);
        }
    }
    return F.Finish();
}

QByteArray TDxfExport::Section(Cls_Room& Room, const TRoomSimulation& Simulation)
{
    const TSectionSimulation* shown = Simulation.ShownSection();
    if (!shown || !shown->Setting)
        return {};
    const Cls_SimSetting& setting = *shown->Setting;
    const bool forSpeed = Simulation.ForSpeed();
    TDxfFile F;
    StandardLayers(F);
    F.AddLayer(OccupantLayer(), 7);
    F.AddLayer(JetLabelLayer(), NearestAci(TColors::GetColor(TSimpleView::CL_JetEnd)));
    const TProjectionData& pr = shown->Projection;
    const double w = pr.ProjWidth * kMm, h = pr.ProjHeight * kMm;
    F.Rectangle(WallLayer(), 0, 0, w, h);
    F.Rectangle(ComfortLayer(), pr.Comfort.P1.X * kMm, pr.Comfort.P1.Y * kMm,
                (pr.Comfort.P1.X + pr.ComfortWidth) * kMm, (pr.Comfort.P1.Y + pr.ComfortHeight) * kMm);
    F.Text(WallLayer(), w / 2, h + kDimOffset * 1.8, kTextHeight * 1.5,
           QStringLiteral("%1 - section %2").arg(Room.GetName()).arg(shown->SimView), 1);
    F.Text(WallLayer(), 0, -kDimOffset * 2, kTextHeight, shown->Names.LeftStr, 0);
    F.Text(WallLayer(), w, -kDimOffset * 2, kTextHeight, shown->Names.RightStr, 2);
    Dimension(F, 0, 0, w, 0, true, -kDimOffset);
    Dimension(F, 0, 0, 0, h, false, -kDimOffset);

    // The contours, one layer per value, outermost first as the view draws them.
    const TSimVals values = forSpeed ? setting.GetSpeeds() : setting.GetDeltaTs();
    const TSimColors colors = setting.LoadColorTable(forSpeed);
    TSimData data;
    TakeSectionResults(*shown, std::shared_ptr<const void>(), data);
    std::function<void(const TSectionZone&, int, const QString&)> contour = [&](const TSectionZone& Zone, int K,
                                                                                 const QString& Layer) {
        const TContourOutline c = Zone.GetContour(K);
        if (c.Velocity > 0) {
            std::vector<std::pair<double, double>> pts;
            if (c.Side1)
                for (const TZonePoint& p : *c.Side1)
                    pts.emplace_back(p.X * kMm, p.Y * kMm);
            if (c.Side2)
                for (auto it = c.Side2->rbegin(); it != c.Side2->rend(); ++it)
                    pts.emplace_back(it->X * kMm, it->Y * kMm);
            F.Polyline(Layer, pts, true);
        }
        for (const TSectionZone* z : Zone.GetSecZone1())
            if (z)
                contour(*z, K, Layer);
        for (const TSectionZone* z : Zone.GetSecZone2())
            if (z)
                contour(*z, K, Layer);
    };
    for (int k = TSectionZone::ContourCount; k >= 1; --k) {
        if (!(values[size_t(k - 1)] > 0))
            continue;
        const QString layer = ContourLayer(forSpeed, values[size_t(k - 1)]);
        F.AddLayer(layer, NearestAci(colors[size_t(k - 1)]));
        for (const auto& zone : data.Zones)
            if (zone)
                contour(*zone, k, layer);
    }

    // The devices seen in the section, as outlines about their section point.
    for (const auto* list : {&shown->Diffusers, &shown->Exhausts}) {
        const int kind = list == &shown->Diffusers ? GK_Supply : GK_Exhaust;
        const Cls_SelSetting* sel = Room.GetSelSetting(kind);
        const Cls_Product* product = sel ? sel->GetProduct() : nullptr;
        if (!sel || !product)
            continue;
        const TDeviceInfo info = Room.GetDeviceInfo(kind);
        const TDeviceLabel label = LabelOf(*sel, *product, UnitAirflow(Room, *sel, kind));
        for (const TSimDevice& d : *list) {
            const double length = (info.Diam > 0 && info.Width <= 0 ? info.Diam : d.IsRotated ? info.Width : info.Length) * kMm;
            const double across = (info.Diam > 0 && info.Width <= 0 ? info.Diam : d.IsRotated ? info.Length : info.Width) * kMm;
            QString block;
            double rotation = 0;
            if (d.DevView == DV_Face) {
                block = BlockName(QStringLiteral("%1_%2_FACE_%3").arg(product->GetRange(), sel->GetSize(), SizeKey(length, across)));
                DeviceBlock(F, block, [&] { F.Rectangle(DeviceLayer(), -length / 2, -across / 2, length / 2, across / 2); });
            } else {
                block = BlockName(QStringLiteral("%1_%2_EDGE_%3").arg(product->GetRange(), sel->GetSize(),
                                                                       SizeKey(length, kThickness)));
                DeviceBlock(F, block, [&] { F.Rectangle(DeviceLayer(), -length / 2, 0, length / 2, kThickness); });
                // The block's face looks towards +y; the section sees it looking down, up, right or left.
                rotation = d.DevView == DV_Down ? 180 : d.DevView == DV_Up ? 0 : d.DevView == DV_Right ? 270 : 90;
            }
            PlaceDevice(F, block, d.SimX * kMm, d.SimY * kMm, rotation, label, 150);
        }
    }

    // The occupant: head, body and legs of the figure at its place in the comfort zone.
    {
        TSimProjectionView view(nullptr);
        THumanFigure* human = nullptr;
        const double left = view.SetupHumanFigure(setting, pr, human) * kMm;
        const double a = setting.GetHumanSize() / THumanMeasuringPoints::FigureHeight * kMm;
        const QString L = OccupantLayer();
        const double centre = left + THumanMeasuringPoints::CenterX * a;
        const double head = THumanFigure::HeadDiameter * a;
        F.Circle(L, centre, (THumanMeasuringPoints::FigureHeight * a) - head / 2, head / 2);
        const double bodyBottom = THumanFigure::BodyBottom * a;
        F.Rectangle(L, left, bodyBottom, left + THumanMeasuringPoints::FigureWidth * a,
                    bodyBottom + THumanFigure::BodyHeight * a);
        const double legs = THumanFigure::LegWidth * a;
        F.Rectangle(L, centre - legs / 2, 0, centre + legs / 2, bodyBottom);
        F.Line(L, centre, 0, centre, THumanFigure::LegSplit * a);
    }

    // The labels of the jet trace: a marker with its velocity and temperature.
    for (const TSectionLabel& l : data.SpeedData) {
        const double x = l.P.X * kMm, y = l.P.Y * kMm;
        F.Circle(JetLabelLayer(), x, y, 40);
        if (l.SpeedType == LT_JetEnd) {
            F.Circle(JetLabelLayer(), l.SpeedAtPoint * kMm, l.TempAtPoint * kMm, 40);
            continue;
        }
        if (l.SpeedType == LT_ExhaustOnFloor)
            continue;
        const int align = l.TextPos == AlignLeading ? 0 : l.TextPos == AlignTrailing ? 2 : 1;
        F.Text(JetLabelLayer(), x, y + 60, kLabelHeight,
               QStringLiteral("%1 m/s  %2 \u00B0C").arg(l.SpeedAtPoint, 0, 'f', 2).arg(l.TempAtPoint, 0, 'f', 1), align);
    }
    TSimProjectionView::ClearSimData(data);
    return F.Finish();
}

} // namespace brisavent
