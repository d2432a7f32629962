// brisavent-cli calc: closed-form calculations as JSON lines.
//
// Each input line is one request {"op": NAME, "args": {...}}, the arguments named as the
// operation's parameters. Each request gives one output line: {"result": ..., VAR: ...} with the
// result and every var parameter by its name, or {"error": TEXT} for a request that cannot be
// answered (not JSON, unknown operation, missing or mistyped argument, a result that is not a
// finite number). The operations come in groups (see CalcOperations); a new group is one more
// function in the list.

#include "Commands.h"

#include "Acoustic.h"
#include "AirProperties.h"
#include "AppMetaData.h"
#include "ClIndirectData.h"
#include "ClProduct.h"
#include "ClSelSetting.h"
#include "ClSimSetting.h"
#include "HumanMeasuringPoints.h"
#include "MetaException.h"
#include "RecordJson.h"
#include "ResidualData.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <cstdio>
#include <limits>

namespace brisavent::cli {

namespace {

// Usage text that UsageError prints when the command is given arguments, and that is registered
// together with the command in CalcCommands.
const QString kCalcUsage = QStringLiteral("calc   (JSON lines {\"op\": NAME, \"args\": {...}} on standard input)");
// Requests are small; a longer line is refused rather than read into memory whole.
constexpr qint64 kMaxLineBytes = 1 << 20;

// Thrown by the argument readers and by Var to abandon a request part way; Answer turns its
// message into the request's only reply, so nothing from a partly built reply is printed.
struct TCalcError {
    QString Message;
};

// One request: typed access to its arguments and the reply being built.
class TCalcRequest {
public:
    // Args is the request's "args" object; a request without "args" gets an empty object, and
    // every required argument then throws as missing.
    explicit TCalcRequest(QJsonObject Args)
        : v_Args(std::move(Args))
    {
    }

    // Returns the raw JSON value. Only an absent key throws here; a key present with null passes
    // and is rejected afterwards by the typed readers.
    QJsonValue Value(const QString& Name) const
    {
        const auto it = v_Args.constFind(Name);
        if (it == v_Args.constEnd())
            throw TCalcError{QStringLiteral("missing argument \"%1\"").arg(Name)};
        return *it;
    }
    // Static so that readers of nested objects (points, intersections) check their values with the
    // same messages. Only a JSON number passes, so a numeric string such as "3" is refused, and so
    // is any non-finite value.
    static double NumberOf(const QJsonValue& Value, const QString& Name)
    {
        if (!Value.isDouble() || !std::isfinite(Value.toDouble()))
            throw TCalcError{QStringLiteral("argument \"%1\" must be a finite number").arg(Name)};
        return Value.toDouble();
    }
    double Number(const QString& Name) const { return NumberOf(Value(Name), Name); }
    // The default is used only when the key is absent; a key that is present but not a number
    // still throws instead of falling back.
    double NumberOr(const QString& Name, double Default) const
    {
        return v_Args.contains(Name) ? Number(Name) : Default;
    }
    int Integer(const QString& Name) const
    {
        const double v = Number(Name);
        // Fractions and values outside int's range are refused before the cast, because converting
        // such a double to int is undefined; for example 2.0 gives 2, while 2.5 and 3e10 throw.
        if (v != std::trunc(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw TCalcError{QStringLiteral("argument \"%1\" must be a whole number").arg(Name)};
        return int(v);
    }
    bool Boolean(const QString& Name) const
    {
        const QJsonValue v = Value(Name);
        if (!v.isBool())
            throw TCalcError{QStringLiteral("argument \"%1\" must be true or false").arg(Name)};
        return v.toBool();
    }
    static QJsonObject ObjectOf(const QJsonValue& Value, const QString& Name)
    {
        if (!Value.isObject())
            throw TCalcError{QStringLiteral("argument \"%1\" must be an object").arg(Name)};
        return Value.toObject();
    }
    // A point {"X": ..., "Y": ...}.
    static TZonePoint PointOf(const QJsonValue& Value, const QString& Name)
    {
        // The sub-object is wrapped in a temporary request so that X and Y get the same missing
        // and type checks; the error then names "X" or "Y", not the point's own argument.
        const TCalcRequest point(ObjectOf(Value, Name));
        return {point.Number(QStringLiteral("X")), point.Number(QStringLiteral("Y"))};
    }
    TZonePoint Point(const QString& Name) const { return PointOf(Value(Name), Name); }

    // The Result overloads write the reply key "result" through Var, so a later Var named "result"
    // would replace it.
    void Result(const QJsonValue& Value) { Var(QStringLiteral("result"), Value); }
    void Result(double Value) { Var(QStringLiteral("result"), Value); }
    void Result(int Value) { Var(QStringLiteral("result"), Value); }
    void Var(const QString& Name, const QJsonValue& Value) { v_Reply.insert(Name, Value); }
    void Var(const QString& Name, bool Value) { v_Reply.insert(Name, Value); }
    void Var(const QString& Name, int Value) { v_Reply.insert(Name, Value); }
    // Only this overload checks for finiteness, so an infinite or NaN output becomes an error
    // naming the key, for example "\"result\" is not a finite number for these arguments"; bool
    // and int values, and values given as a QJsonValue, are inserted unchecked.
    void Var(const QString& Name, double Value)
    {
        if (!std::isfinite(Value))
            throw TCalcError{QStringLiteral("\"%1\" is not a finite number for these arguments").arg(Name)};
        v_Reply.insert(Name, Value);
    }
    // Works on a copy, so v_Reply itself is left unchanged. An operation that sets only vars still
    // gets "result": null, so every successful reply holds the key.
    QJsonObject Reply() const
    {
        QJsonObject reply = v_Reply;
        if (!reply.contains(QStringLiteral("result")))
            reply.insert(QStringLiteral("result"), QJsonValue::Null);
        return reply;
    }

private:
    QJsonObject v_Args;
    QJsonObject v_Reply;
};

// One named operation as registered in CalcOperations; Run reads its arguments from the request
// and writes its result and vars back into it.
struct TCalcOp {
    QString Name;
    std::function<void(TCalcRequest&)> Run;
};

// --- Air properties: every operation of TAirProperties, at the altitude "altitude" (m, default 0).

TAirProperties Air(const TCalcRequest& R)
{
    // A new air object on every call, so each operation reads the altitude from its own request;
    // with no "altitude" it is 0.
    return TAirProperties(R.NumberOr(QStringLiteral("altitude"), 0));
}

using TAir1 = double (TAirProperties::*)(double) const;
using TAir2 = double (TAirProperties::*)(double, double) const;
using TStatic1 = double (*)(double);

// Binds a one-argument member of TAirProperties to the name of its argument. The lambda captures
// the name and the member pointer by value, so the op does not depend on the caller's strings.
TCalcOp AirOp(const QString& Name, const QString& P1, TAir1 F)
{
    return {Name, [=](TCalcRequest& R) { R.Result((Air(R).*F)(R.Number(P1))); }};
}

// The same binding for members of two arguments, read in the order P1, P2.
TCalcOp AirOp(const QString& Name, const QString& P1, const QString& P2, TAir2 F)
{
    return {Name, [=](TCalcRequest& R) { R.Result((Air(R).*F)(R.Number(P1), R.Number(P2))); }};
}

// For static functions of one number; these never build an air object, so "altitude" is not read.
TCalcOp StaticOp(const QString& Name, const QString& P1, TStatic1 F)
{
    return {Name, [=](TCalcRequest& R) { R.Result(F(R.Number(P1))); }};
}

// The short names hold argument keys shared by many operations, so each key is spelled once.
// Operations built with AirOp answer only with "result".
std::vector<TCalcOp> AirPropertyOps()
{
    using A = TAirProperties;
    const QString t = QStringLiteral("DryBulbTemp");
    const QString rh = QStringLiteral("RelHumidity");
    const QString w = QStringLiteral("AbsHumidity");
    const QString v = QStringLiteral("SpecVolume");
    const QString rho = QStringLiteral("Density");
    const QString wb = QStringLiteral("WetBulbTemp");
    const QString h = QStringLiteral("Enthalpy");
    const QString theH = QStringLiteral("TheEnthalpy");
    const QString volume = QStringLiteral("Volume");
    return {
        {QStringLiteral("GetTotalPressure"), [](TCalcRequest& R) { R.Result(Air(R).GetTotalPressure()); }},
        AirOp(QStringLiteral("StaticPressure"), t, &A::StaticPressure),
        AirOp(QStringLiteral("HumidityRatio1"), t, rh, &A::HumidityRatio1),
        AirOp(QStringLiteral("HumidityRatio2"), t, h, &A::HumidityRatio2),
        AirOp(QStringLiteral("HumidityRatio3"), t, v, &A::HumidityRatio3),
        AirOp(QStringLiteral("RelativeHumidity1"), t, w, &A::RelativeHumidity1),
        AirOp(QStringLiteral("RelativeHumidity2"), t, v, &A::RelativeHumidity2),
        AirOp(QStringLiteral("RelativeHumidity3"), t, rho, &A::RelativeHumidity3),
        AirOp(QStringLiteral("Enthalpy1"), t, w, &A::Enthalpy1),
        AirOp(QStringLiteral("SpecificVolume1"), t, w, &A::SpecificVolume1),
        AirOp(QStringLiteral("SpecificVolume2"), t, rh, &A::SpecificVolume2),
        AirOp(QStringLiteral("DryAirDensity"), t, &A::DryAirDensity),
        AirOp(QStringLiteral("AirDensity1"), t, w, &A::AirDensity1),
        AirOp(QStringLiteral("AirDensity2"), t, rh, &A::AirDensity2),
        AirOp(QStringLiteral("DewPoint"), w, &A::DewPoint),
        AirOp(QStringLiteral("WetBulb"), t, w, &A::WetBulb),
        AirOp(QStringLiteral("DryBulbTemp1"), w, rh, &A::DryBulbTemp1),
        AirOp(QStringLiteral("DryBulbTemp2"), w, theH, &A::DryBulbTemp2),
        AirOp(QStringLiteral("DryBulbTemp3"), rh, theH, &A::DryBulbTemp3),
        AirOp(QStringLiteral("DryBulbTemp4"), w, v, &A::DryBulbTemp4),
        AirOp(QStringLiteral("DryBulbTemp5"), rh, v, &A::DryBulbTemp5),
        AirOp(QStringLiteral("DryBulbTemp6"), w, rho, &A::DryBulbTemp6),
        AirOp(QStringLiteral("DryBulbTemp7"), rh, rho, &A::DryBulbTemp7),
        AirOp(QStringLiteral("DryBulbTemp8"), w, wb, &A::DryBulbTemp8),
        AirOp(QStringLiteral("DryBulbTemp9"), h, v, &A::DryBulbTemp9),
        AirOp(QStringLiteral("DryBulbTemp10"), v, wb, &A::DryBulbTemp10),
        AirOp(QStringLiteral("DryBulbTemp11"), h, rho, &A::DryBulbTemp11),
        AirOp(QStringLiteral("DryBulbTemp12"), rho, wb, &A::DryBulbTemp12),
        AirOp(QStringLiteral("ConvertDBWB2RH"), t, wb, &A::ConvertDBWB2RH),
        AirOp(QStringLiteral("ConvertDBRH2WB"), t, rh, &A::ConvertDBRH2WB),
        AirOp(QStringLiteral("ConvertWBRH2DB"), wb, rh, &A::ConvertWBRH2DB),
        {QStringLiteral("GetCondensWater"),
         [=](TCalcRequest& R) {
             // GetCondensWater answers through two out parameters, reported as the vars
             // RestAbsHumidity and H2O; the reply's "result" stays null.
             double rest = 0;
             double water = 0;
             Air(R).GetCondensWater(R.Number(QStringLiteral("TotalAbsHumidity")), R.Number(t), R.Number(volume), rest,
                                    water);
             R.Var(QStringLiteral("RestAbsHumidity"), rest);
             R.Var(QStringLiteral("H2O"), water);
         }},
        {QStringLiteral("GetLatentHeat"),
         [=](TCalcRequest& R) {
             R.Result(Air(R).GetLatentHeat(R.Number(QStringLiteral("DiffAbsHumidity")), R.Number(t), R.Number(volume)));
         }},
        {QStringLiteral("GetDiffHumidity"),
         [=](TCalcRequest& R) {
             R.Result(Air(R).GetDiffHumidity(R.Number(QStringLiteral("LatentHeat")), R.Number(t), R.Number(volume)));
         }},
        StaticOp(QStringLiteral("GetCondensflow"), QStringLiteral("LatentHeat"), &A::GetCondensflow),
        StaticOp(QStringLiteral("CondensFlowToLatentHeat"), QStringLiteral("CondensFlow"), &A::CondensFlowToLatentHeat),
        {QStringLiteral("AdiabaticMix"),
         [](TCalcRequest& R) {
             // In-out arguments: the resulting stream's airflow, temperature and humidity go in,
             // come back mixed with the added stream, and are reported under the same names they
             // were read from.
             double airflow = R.Number(QStringLiteral("ResultAirflow"));
             double temp = R.Number(QStringLiteral("ResultDbTemp"));
             double humidity = R.Number(QStringLiteral("ResultRH"));
             Air(R).AdiabaticMix(airflow, temp, humidity, R.Number(QStringLiteral("AddedAirflow")),
                                 R.Number(QStringLiteral("AddedDbTemp")), R.Number(QStringLiteral("AddedRH")));
             R.Var(QStringLiteral("ResultAirflow"), airflow);
             R.Var(QStringLiteral("ResultDbTemp"), temp);
             R.Var(QStringLiteral("ResultRH"), humidity);
         }},
        StaticOp(QStringLiteral("DynamicViscosity"), t, &A::DynamicViscosity),
        StaticOp(QStringLiteral("Conductivity"), t, &A::Conductivity),
        StaticOp(QStringLiteral("Prandtl"), t, &A::Prandtl),
        StaticOp(QStringLiteral("ThermalExpansion"), t, &A::ThermalExpansion),
    };
}

// --- Acoustics: the operations of TAcoustic that need no room or device record.

struct TRoomSize {
    double Width;
    double Depth;
    double Height;
};

// Reads the three room dimensions; any one missing throws before an acoustic function runs.
TRoomSize RoomSize(const TCalcRequest& R)
{
    return {R.Number(QStringLiteral("TheWidth")), R.Number(QStringLiteral("TheDepth")),
            R.Number(QStringLiteral("TheHeight"))};
}

// Reply shape shared by the two room checks: the text as result and the out-of-range flag as a
// bool var.
void ReverberationText(TCalcRequest& R, const QString& Text, bool OutOfRange)
{
    R.Result(Text);
    R.Var(QStringLiteral("RTimeOutOfRange"), OutOfRange);
}

std::vector<TCalcOp> AcousticOps()
{
    return {
        {QStringLiteral("GetSortedRoomsTypes"),
         [](TCalcRequest& R) {
             QJsonArray list;
             // Takes no arguments; each room type becomes an object {"Name", "Value"} in the order
             // GetSortedRoomsTypes returns.
             for (const TNameValue& e : TAcoustic::GetSortedRoomsTypes())
                 list.append(QJsonObject{{QStringLiteral("Name"), e.Name}, {QStringLiteral("Value"), e.Value}});
             R.Result(list);
         }},
        {QStringLiteral("GetDefaultRoomType"),
         [](TCalcRequest& R) {
             const TRoomSize s = RoomSize(R);
             R.Result(TAcoustic::GetDefaultRoomType(s.Width, s.Depth, s.Height));
         }},
        {QStringLiteral("AbsorptionFromRoomSelect"),
         [](TCalcRequest& R) {
             const TRoomSize s = RoomSize(R);
             const int type = R.Integer(QStringLiteral("RoomType"));
             // Checked here, so a type outside 0..RoomTypeCount - 1 gives an error reply naming
             // the allowed range instead of reaching AbsorptionFromRoomSelect.
             if (type < 0 || type >= TAcoustic::RoomTypeCount)
                 throw TCalcError{QStringLiteral("\"RoomType\" must be 0 to %1").arg(TAcoustic::RoomTypeCount - 1)};
             R.Result(TAcoustic::AbsorptionFromRoomSelect(s.Width, s.Depth, s.Height, type));
         }},
        {QStringLiteral("AbsorptionFromReverberation"),
         [](TCalcRequest& R) {
             const TRoomSize s = RoomSize(R);
             R.Result(TAcoustic::AbsorptionFromReverberation(s.Width, s.Depth, s.Height,
                                                              R.Number(QStringLiteral("Reverberation"))));
         }},
        {QStringLiteral("ReverberationFromAbsorption"),
         [](TCalcRequest& R) {
             const TRoomSize s = RoomSize(R);
             R.Result(TAcoustic::ReverberationFromAbsorption(s.Width, s.Depth, s.Height,
                                                              R.Number(QStringLiteral("Absorption"))));
         }},
        {QStringLiteral("CheckRoomType"),
         [](TCalcRequest& R) {
             const TRoomSize s = RoomSize(R);
             bool out = false;
             const QString text =
                 TAcoustic::CheckRoomType(s.Width, s.Depth, s.Height, R.Integer(QStringLiteral("RoomType")), out);
             ReverberationText(R, text, out);
         }},
        {QStringLiteral("CheckReverberationTime"),
         [](TCalcRequest& R) {
             const TRoomSize s = RoomSize(R);
             bool out = false;
             const QString text = TAcoustic::CheckReverberationTime(s.Width, s.Depth, s.Height,
                                                                    R.Number(QStringLiteral("Reverberation")),
                                                                    R.Boolean(QStringLiteral("IsSportHall")), out);
             ReverberationText(R, text, out);
         }},
        {QStringLiteral("AddDeviceSound"),
         [](TCalcRequest& R) {
             R.Result(TAcoustic::AddDeviceSound(R.Number(QStringLiteral("PowerSum")),
                                                R.Number(QStringLiteral("Reverberation")),
                                                R.Number(QStringLiteral("SoundPower")),
                                                R.Number(QStringLiteral("Directivity")),
                                                R.Number(QStringLiteral("Distance"))));
         }},
        StaticOp(QStringLiteral("GetSoundLevel"), QStringLiteral("PowerSum"), &TAcoustic::GetSoundLevel),
        StaticOp(QStringLiteral("DBAToNR"), QStringLiteral("DBAValue"), &TAcoustic::DBAToNR),
        StaticOp(QStringLiteral("ReduceNR"), QStringLiteral("NRValue"), &TAcoustic::ReduceNR),
        {QStringLiteral("DBAToString"),
         [](TCalcRequest& R) { R.Result(TAcoustic::DBAToString(R.Number(QStringLiteral("SoundValue")))); }},
        {QStringLiteral("NRToString"),
         [](TCalcRequest& R) { R.Result(TAcoustic::NRToString(R.Number(QStringLiteral("NoiseRate")))); }},
    };
}

// --- Simulation: draught rate, averages over measuring points, the residual grid.

TIntersections IntersectionsOf(const QJsonValue& Value)
{
    const QString name = QStringLiteral("Intersections");
    // A non-array, or an array longer than PointCount, is refused before any element is read; the
    // text of the message spells out the limit as 5.
    if (!Value.isArray() || Value.toArray().size() > THumanMeasuringPoints::PointCount)
        throw TCalcError{QStringLiteral("argument \"Intersections\" must be an array of at most 5 points")};
    // Value-initialised, so when fewer points are given the remaining entries stay zero.
    TIntersections points{};
    const QJsonArray list = Value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TCalcRequest p(TCalcRequest::ObjectOf(list[i], name));
        // The index stays below list.size(), which the check above keeps at most PointCount, so it
        // stays inside the array.
        TIntersection& point = points[size_t(i)];
        // A point given without its position is a set point at the figure's corner.
        if (list[i].toObject().contains(QStringLiteral("Humanpoint")))
            point.Humanpoint = p.Point(QStringLiteral("Humanpoint"));
        else
            point.Humanpoint = TZonePoint{0, 0};
        // Speed, temperature and draught rate are required for every point given; only the
        // position may be left out.
        point.SpeedAtPoint = p.Number(QStringLiteral("SpeedAtPoint"));
        point.TempAtPoint = p.Number(QStringLiteral("TempAtPoint"));
        point.DRAtPoint = p.Number(QStringLiteral("DRAtPoint"));
    }
    return points;
}

std::vector<TCalcOp> SimulationOps()
{
    return {
        {QStringLiteral("DraughtRate"),
         [](TCalcRequest& R) {
             R.Result(THumanMeasuringPoints::DraughtRate(R.Number(QStringLiteral("Velocity")),
                                                         R.Number(QStringLiteral("Temperature"))));
         }},
        {QStringLiteral("CalcAverages"),
         [](TCalcRequest& R) {
             // CalcAverages fills three out parameters, reported as vars; the result stays null.
             double velocity = 0;
             double temperature = 0;
             double draught = 0;
             THumanMeasuringPoints::CalcAverages(IntersectionsOf(R.Value(QStringLiteral("Intersections"))), velocity,
                                                 temperature, draught);
             R.Var(QStringLiteral("Velocity"), velocity);
             R.Var(QStringLiteral("Temperature"), temperature);
             R.Var(QStringLiteral("DraughtRate"), draught);
         }},
        {QStringLiteral("GetHumanSoundHeights"),
         [](TCalcRequest& R) {
             double head = 0;
             double chest = 0;
             // Both heights come back as vars from the single "HumanSize" argument.
             THumanMeasuringPoints::GetHumanSoundHeights(R.Number(QStringLiteral("HumanSize")), head, chest);
             R.Var(QStringLiteral("HeadY"), head);
             R.Var(QStringLiteral("ChestY"), chest);
         }},
        {QStringLiteral("ResidualGrid"),
         [](TCalcRequest& R) {
             // "Comfort" must be an object holding the points P1 and P2; "RoomTemp" is optional
             // and defaults to 20.
             const QString name = QStringLiteral("Comfort");
             const TCalcRequest comfort(TCalcRequest::ObjectOf(R.Value(name), name));
             const TResidualData grid({comfort.Point(QStringLiteral("P1")), comfort.Point(QStringLiteral("P2"))},
                                      R.NumberOr(QStringLiteral("RoomTemp"), 20));
             // Only the grid's scale, step, and column and row counts are reported; the result
             // stays null.
             R.Var(QStringLiteral("Scale"), grid.GetScale());
             R.Var(QStringLiteral("Step"), grid.GetStep());
             R.Var(QStringLiteral("Columns"), grid.GetColumnCount());
             R.Var(QStringLiteral("Rows"), grid.GetRowCount());
         }},
    };
}

// --- Products: the size, area, jet, sound and direction operations of Cls_Product on the records
// given as "product" and "indirectData" (members named by their field words, as in the catalogue
// files), the slot orientation code, and keeping a temperature difference.

// A size record linked to its performance record, both read from the request.
struct TRequestProduct {
    // Declared before Product, so Product is destroyed first, while the data it was given through
    // SetCalcData still exists.
    std::unique_ptr<Cls_IndirectData> Data;
    std::unique_ptr<Cls_Product> Product;
};

// Builds both records from the request's "indirectData" and "product" objects and links them;
// every product operation gets fresh records.
TRequestProduct ProductOf(const TCalcRequest& R)
{
    // The records need the application's tables; set up once, on the first product request.
    static const std::unique_ptr<TAppMetaData> meta = TAppMetaData::SetupMetaData();
    TRequestProduct p{std::make_unique<Cls_IndirectData>(), std::make_unique<Cls_Product>()};
    QString error;
    // indirectData is filled first, then product; the first record that fails ends the request
    // with an error led by its key, for example "product: ...".
    for (const QString& name : {QStringLiteral("indirectData"), QStringLiteral("product")}) {
        TRepObject& record = name == QLatin1String("product") ? static_cast<TRepObject&>(*p.Product)
                                                               : static_cast<TRepObject&>(*p.Data);
        if (!FillRecordFromJson(record, TCalcRequest::ObjectOf(R.Value(name), name), error))
            throw TCalcError{QStringLiteral("%1: %2").arg(name, error)};
    }
    // Slot counts above MaxSlots are refused here, before any operation reads them.
    if (p.Product->GetSlotMax() > Cls_Product::MaxSlots || p.Product->GetSlotMin() > Cls_Product::MaxSlots)
        throw TCalcError{QStringLiteral("product: a slot product has at most %1 slots").arg(Cls_Product::MaxSlots)};
    // Links the performance record into the size record; both stay owned by the returned value.
    p.Product->SetCalcData(p.Data.get());
    return p;
}

// Wraps an operation that needs records: each call rebuilds them from its own request, so nothing
// carries over from one line to the next.
TCalcOp ProductOp(const QString& Name, std::function<void(TCalcRequest&, const Cls_Product&)> Run)
{
    return {Name, [Run = std::move(Run)](TCalcRequest& R) {
                // p must stay alive while Run uses the product, because the product points at
                // p.Data.
                const TRequestProduct p = ProductOf(R);
                Run(R, *p.Product);
            }};
}

// Each table row becomes {Length, Width, Slots, Ak}, in the order of the table.
QJsonArray TableToJson(const TSelTable& Table)
{
    QJsonArray rows;
    for (const TSelProductDims& row : Table)
        rows.append(QJsonObject{{QStringLiteral("Length"), row.Length},
                                {QStringLiteral("Width"), row.Width},
                                {QStringLiteral("Slots"), row.Slots},
                                {QStringLiteral("Ak"), row.Ak}});
    return rows;
}

// Argument keys shared by several operations are spelled once, and P and R shorten the lambda
// signatures.
std::vector<TCalcOp> ProductOps()
{
    using P = const Cls_Product&;
    using R = TCalcRequest&;
    const QString airflow = QStringLiteral("UnitAirflow");
    const QString ak = QStringLiteral("Ak");
    const QString targetAk = QStringLiteral("TargetAk");
    const QString userLength = QStringLiteral("UserLength");
    const QString userWidth = QStringLiteral("UserWidth");
    // Reports three integers as vars; used for the out parameters of the size and angle queries.
    const auto vars3 = [](R Req, const char* A, int VA, const char* B, int VB, const char* C, int VC) {
        Req.Var(QLatin1String(A), VA);
        Req.Var(QLatin1String(B), VB);
        Req.Var(QLatin1String(C), VC);
    };
    return {
        // Sizes
        ProductOp(QStringLiteral("GetSlotWidth"), [](R Req, P Pr) { Req.Result(Pr.GetSlotWidth(Req.Integer(QStringLiteral("Slots")))); }),
        ProductOp(QStringLiteral("HasAutoLengths"), [](R Req, P Pr) { Req.Result(QJsonValue(Pr.HasAutoLengths())); }),
        ProductOp(QStringLiteral("GetProductLength"), [](R Req, P Pr) { Req.Result(Pr.GetProductLength()); }),
        ProductOp(QStringLiteral("CheckUserLength"), [=](R Req, P Pr) { Req.Result(Pr.CheckUserLength(Req.Integer(userLength))); }),
        ProductOp(QStringLiteral("CheckUserWidth"), [=](R Req, P Pr) { Req.Result(Pr.CheckUserWidth(Req.Integer(userWidth))); }),
        ProductOp(QStringLiteral("GetEffLength"), [=](R Req, P Pr) { Req.Result(Pr.GetEffLength(Req.Integer(userLength))); }),
        ProductOp(QStringLiteral("GetStitchSizes"),
                  [=](R Req, P Pr) {
                      int l = 0, w = 0, d = 0;
                      Pr.GetStitchSizes(l, w, d);
                      vars3(Req, "Length", l, "Width", w, "Diam", d);
                  }),
        ProductOp(QStringLiteral("GetInstallOffsets"),
                  [=](R Req, P Pr) {
                      int l = 0, w = 0, d = 0;
                      Pr.GetInstallOffsets(l, w, d);
                      vars3(Req, "LengthInstall", l, "WidthInstall", w, "DiamInstall", d);
                  }),
        ProductOp(QStringLiteral("GetDiffuserDimensions"),
                  [=](R Req, P Pr) {
                      int lMin = 0, lMax = 0, wMin = 0, wMax = 0, dMin = 0, dMax = 0;
                      // The function's own return value becomes the result, and all six bounds
                      // become vars in two vars3 calls, minimums then maximums.
                      Req.Result(Pr.GetDiffuserDimensions(lMin, lMax, wMin, wMax, dMin, dMax));
                      vars3(Req, "LengthMin", lMin, "WidthMin", wMin, "DiamMin", dMin);
                      vars3(Req, "LengthMax", lMax, "WidthMax", wMax, "DiamMax", dMax);
                  }),
        // Directions and angles
        ProductOp(QStringLiteral("BlowsPerpendicular"), [](R Req, P Pr) { Req.Result(QJsonValue(Pr.BlowsPerpendicular())); }),
        ProductOp(QStringLiteral("GetSimDirections"), [](R Req, P Pr) { Req.Result(Pr.GetSimDirections()); }),
        ProductOp(QStringLiteral("GetAirDisplacementDirections"),
                  [](R Req, P Pr) { Req.Result(Pr.GetAirDisplacementDirections()); }),
        ProductOp(QStringLiteral("GetAngleCount"), [](R Req, P Pr) { Req.Result(Pr.GetAngleCount()); }),
        ProductOp(QStringLiteral("HasAngleRange"),
                  [=](R Req, P Pr) {
                      int lo = 0, hi = 0, step = 0;
                      // "Rotation" selects which angle range is asked for; the bool return is the
                      // result, and the range comes back as MinAngle, MaxAngle and StepAngle.
                      Req.Result(QJsonValue(Pr.HasAngleRange(Req.Boolean(QStringLiteral("Rotation")), lo, hi, step)));
                      vars3(Req, "MinAngle", lo, "MaxAngle", hi, "StepAngle", step);
                  }),
        ProductOp(QStringLiteral("HasButterflyBlow"), [](R Req, P Pr) { Req.Result(QJsonValue(Pr.HasButterflyBlow())); }),
        ProductOp(QStringLiteral("GetSegment"), [](R Req, P Pr) { Req.Result(Pr.GetSegment()); }),
        {QStringLiteral("Category2String"),
         [](R Req) { Req.Result(Cls_Product::Category2String(Req.Integer(QStringLiteral("Category")))); }},
        // Areas
        ProductOp(QStringLiteral("GetAkType"), [](R Req, P Pr) { Req.Result(Pr.GetAkType()); }),
        ProductOp(QStringLiteral("GetIsFullAk"),
                  [](R Req, P Pr) {
                      double area = 0;
                      // The area computed alongside the bool answer comes back as the var Ak.
                      Req.Result(QJsonValue(Pr.GetIsFullAk(
                          Req.Number(QStringLiteral("RoomAirflow")), Req.Number(QStringLiteral("MaxSoundPower")),
                          Req.Integer(QStringLiteral("Quantity")), Req.Integer(QStringLiteral("AkType")), area)));
                      Req.Var(QStringLiteral("Ak"), area);
                  }),
        ProductOp(QStringLiteral("GetCalcLWAk"),
                  [=](R Req, P Pr) {
                      Req.Result(TableToJson(Pr.GetCalcLWAk(Req.Number(targetAk), Req.Boolean(QStringLiteral("IsSquare")))));
                  }),
        ProductOp(QStringLiteral("GetCalcLWL"), [=](R Req, P Pr) { Req.Result(TableToJson(Pr.GetCalcLWL(Req.Number(targetAk)))); }),
        ProductOp(QStringLiteral("GetCalcSlotLAk"),
                  [=](R Req, P Pr) { Req.Result(TableToJson(Pr.GetCalcSlotLAk(Req.Number(targetAk)))); }),
        ProductOp(QStringLiteral("GetUserAkLW"),
                  [=](R Req, P Pr) { Req.Result(Pr.GetUserAkLW(Req.Integer(userLength), Req.Integer(userWidth))); }),
        ProductOp(QStringLiteral("GetUserAkL"),
                  [=](R Req, P Pr) { Req.Result(Pr.GetUserAkL(Req.Integer(userLength), Req.Integer(userWidth))); }),
        ProductOp(QStringLiteral("GetUserAkLSlots"),
                  [=](R Req, P Pr) {
                      Req.Result(Pr.GetUserAkLSlots(Req.Integer(userLength), Req.Integer(QStringLiteral("UserSlots"))));
                  }),
        ProductOp(QStringLiteral("GetStitchArea"), [](R Req, P Pr) { Req.Result(Pr.GetStitchArea()); }),
        ProductOp(QStringLiteral("GetArea"), [=](R Req, P Pr) { Req.Result(Pr.GetArea(Req.Number(ak))); }),
        // Jet and pressure
        ProductOp(QStringLiteral("GetVk"), [=](R Req, P Pr) { Req.Result(Pr.GetVk(Req.Number(airflow), Req.Number(ak))); }),
        ProductOp(QStringLiteral("GetX"),
                  [=](R Req, P Pr) {
                      Req.Result(Pr.GetX(Req.Number(airflow), Req.Number(ak), Req.Number(QStringLiteral("Vt"))));
                  }),
        ProductOp(QStringLiteral("GetVt"),
                  [=](R Req, P Pr) {
                      Req.Result(Pr.GetVt(Req.Number(airflow), Req.Number(ak), Req.Number(QStringLiteral("X"))));
                  }),
        ProductOp(QStringLiteral("GetDeltaP"), [](R Req, P Pr) { Req.Result(Pr.GetDeltaP(Req.Number(QStringLiteral("Vk")))); }),
        ProductOp(QStringLiteral("GetK1"), [](R Req, P Pr) { Req.Result(Pr.GetK1()); }),
        // Sound
        ProductOp(QStringLiteral("GetLwA"),
                  [=](R Req, P Pr) { Req.Result(Pr.GetLwA(Req.Number(airflow), Req.Number(QStringLiteral("Surface")))); }),
        {QStringLiteral("GetIncrLwA"),
         [](R Req) { Req.Result(Cls_Product::GetIncrLwA(Req.Integer(QStringLiteral("Quantity")))); }},
        ProductOp(QStringLiteral("GetSoundData"),
                  [](R Req, P Pr) {
                      QJsonArray bands;
                      // Each band level is checked here, because the array goes into the reply
                      // through the QJsonValue overload of Result, which does not check for
                      // finiteness.
                      for (double level : Pr.GetSoundData(Req.Number(QStringLiteral("UnitDBA")))) {
                          if (!std::isfinite(level))
                              throw TCalcError{QStringLiteral("\"result\" is not a finite number for these arguments")};
                          bands.append(level);
                      }
                      Req.Result(bands);
                  }),
        // Slot orientation and temperatures
        {QStringLiteral("EncodeSlotOrientation"),
         [](R Req) {
             Req.Result(Cls_SelSetting::EncodeSlotOrientation(Req.Integer(QStringLiteral("Slots")),
                                                              Req.Integer(QStringLiteral("LeftSlots"))));
         }},
        {QStringLiteral("DecodeSlotOrientation"),
         [](R Req) {
             int left = 0;
             int right = 0;
             Cls_SelSetting::DecodeSlotOrientation(Req.Integer(QStringLiteral("Encoding")), left, right);
             Req.Var(QStringLiteral("LeftSlots"), left);
             Req.Var(QStringLiteral("RightSlots"), right);
         }},
        {QStringLiteral("CheckTemps"),
         [](R Req) {
             // Both temperatures are in-out: they are read, possibly changed by CheckTemps, and
             // reported under the same names.
             double room = Req.Number(QStringLiteral("RoomTemp"));
             double jet = Req.Number(QStringLiteral("JetTemp"));
             Cls_SimSetting::CheckTemps(Req.Boolean(QStringLiteral("ForSummer")), Req.Number(QStringLiteral("ReqDeltaT")),
                                        room, jet);
             Req.Var(QStringLiteral("RoomTemp"), room);
             Req.Var(QStringLiteral("JetTemp"), jet);
         }},
    };
}

// Every operation of the calc command, by name.
const QHash<QString, std::function<void(TCalcRequest&)>>& CalcOperations()
{
    // Built once by the lambda on the first call; later calls reuse the same table.
    static const auto ops = [] {
        QHash<QString, std::function<void(TCalcRequest&)>> all;
        // Groups are merged in this order, and QHash::insert replaces an existing key, so an
        // operation name repeated in a later group would win.
        for (auto group : {&AirPropertyOps, &AcousticOps, &SimulationOps, &ProductOps})
            for (TCalcOp& op : group())
                all.insert(op.Name, std::move(op.Run));
        return all;
    }();
    return ops;
}

QJsonObject ErrorReply(const QString& Message)
{
    return QJsonObject{{QStringLiteral("error"), Message}};
}

// Turns one trimmed request line into its reply. The shape of the request is checked before the
// operation runs; only TCalcError and TMetaDBException become error replies, and any other
// exception leaves Answer.
QJsonObject Answer(const QByteArray& Line)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(Line, &parseError);
    // Valid JSON that is not an object, such as an array or a number, is refused the same way as
    // text that does not parse.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return ErrorReply(QStringLiteral("a request must be one JSON object {\"op\": NAME, \"args\": {...}}"));
    const QJsonObject request = doc.object();
    const QJsonValue op = request.value(QStringLiteral("op"));
    if (!op.isString())
        return ErrorReply(QStringLiteral("missing \"op\""));
    const auto& ops = CalcOperations();
    // Operation names are case-sensitive keys of the table.
    const auto it = ops.constFind(op.toString());
    if (it == ops.constEnd())
        return ErrorReply(QStringLiteral("unknown operation \"%1\"").arg(op.toString()));
    const QJsonValue args = request.value(QStringLiteral("args"));
    // "args" may be left out, and toObject then gives an empty object; an explicit null is not
    // undefined and is refused.
    if (!args.isUndefined() && !args.isObject())
        return ErrorReply(QStringLiteral("\"args\" must be an object"));
    try {
        TCalcRequest r(args.toObject());
        (*it)(r);
        return r.Reply();
    } catch (const TCalcError& e) {
        return ErrorReply(e.Message);
    } catch (const TMetaDBException& e) {
        return ErrorReply(e.Message());
    }
}

// Reads requests until the end of standard input and writes one compact JSON line for each
// non-blank line, flushing after each so that a caller piping requests can read every reply as it
// arrives. Returns 1 if any reply was an error, otherwise 0.
int Calc(const QStringList& args)
{
    if (!args.isEmpty())
        return UsageError(kCalcUsage);
    QFile in;
    // QFile wraps the already open stdin handle; no file is opened by name.
    if (!in.open(stdin, QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read standard input"));
    bool anyError = false;
    while (!in.atEnd()) {
        // readLine with a maximum reads at most kMaxLineBytes - 1 bytes, so a line of that size
        // without a newline has been cut.
        QByteArray line = in.readLine(kMaxLineBytes);
        QJsonObject reply;
        // A cut line has the rest of it read and dropped up to its newline, so the next request
        // starts cleanly, and one error reply stands for the whole line. A final line of exactly
        // that size with no newline is also treated as too long.
        if (line.size() >= kMaxLineBytes - 1 && !line.endsWith('\n')) {
            while (!in.atEnd() && !in.readLine(kMaxLineBytes).endsWith('\n')) {
            }
            reply = ErrorReply(QStringLiteral("a request line may hold at most %1 bytes").arg(kMaxLineBytes));
        } else {
            // Blank or whitespace-only lines get no reply at all and do not affect the exit
            // status.
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            reply = Answer(line);
        }
        // Any error reply, including one for a line that is too long, sets the exit status to 1,
        // but reading goes on with the next line.
        anyError = anyError || reply.contains(QStringLiteral("error"));
        Print(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        std::fflush(stdout);
    }
    return anyError ? 1 : 0;
}

} // namespace

// Registers the calc command with its usage text and its handler.
std::vector<TCommand> CalcCommands()
{
    return {{QStringLiteral("calc"), kCalcUsage, Calc}};
}

} // namespace brisavent::cli
