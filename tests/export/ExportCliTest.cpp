// brisavent-cli export and the demo's exports, read back by independent readers: IFC files by
// web-ifc (the npm package, run by Node), DXF drawings by ezdxf (Debian's python3-ezdxf). Where
// scripts/test.sh runs the suite the readers must be there (BRISAVENT_TEST_READERS_REQUIRED);
// elsewhere a missing reader skips the test with the reason.

#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using brisavent::test::RunProgram;
using brisavent::test::TProcessRun;

namespace {

const QString kCli = QStringLiteral(BRISAVENT_CLI);
const QString kData = QStringLiteral(BRISAVENT_TEST_DATA);
const QString kScripts = QStringLiteral(BRISAVENT_SOURCE_DIR "/tests/export");

// Only whether the variable is set counts, not its value, so even an empty value turns a missing
// reader into a failure instead of a skip.
bool ReadersRequired() { return qEnvironmentVariableIsSet("BRISAVENT_TEST_READERS_REQUIRED"); }

// The folder of the web-ifc package: BRISAVENT_WEB_IFC_DIR, else the one the build prepared.
QString WebIfcDir()
{
    // qEnvironmentVariable gives an empty string both when the variable is unset and when it is
    // set to nothing, so either case falls back to the folder the build baked in.
    const QString given = qEnvironmentVariable("BRISAVENT_WEB_IFC_DIR");
    return given.isEmpty() ? QStringLiteral(BRISAVENT_WEB_IFC_DIR) : given;
}

// Why a reader cannot run here; empty when it can.
QString IfcReaderMissing()
{
    // Node on the PATH is checked before the package file, and the first thing missing is the one
    // reported, so a machine lacking both is told only about node.
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not installed (scripts/install-deps.sh installs it)");
    if (!QFileInfo::exists(WebIfcDir() + QStringLiteral("/web-ifc-api-node.js")))
        return QStringLiteral("web-ifc is not in %1 (scripts/install-deps.sh installs it)").arg(WebIfcDir());
    return {};
}

// The probe actually imports ezdxf with the fixed interpreter path; any nonzero exit code from
// that run counts as the reader being missing.
QString DxfReaderMissing()
{
    const TProcessRun probe = RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
    return probe.Code == 0 ? QString() : QStringLiteral("python3-ezdxf is not installed (scripts/install-deps.sh installs it)");
}

// The do/while(false) lets the macro stand as one statement after an if. It must be used directly
// in a test body, because FAIL and GTEST_SKIP return from the enclosing function; when readers are
// required, FAIL returns before the skip is reached.
#define REQUIRE_READER(Missing)                                                                                \
    do {                                                                                                       \
        const QString why = (Missing);                                                                         \
        if (!why.isEmpty()) {                                                                                  \
            if (ReadersRequired())                                                                             \
                FAIL() << why.toStdString();                                                                   \
            GTEST_SKIP() << why.toStdString();                                                                 \
        }                                                                                                      \
    } while (false)

// Runs read_ifc.js with the package folder and the file, then checks schema and schema faults with
// EXPECT rather than ASSERT. The JSON is returned even after a refusal, and output that is not a
// JSON object parses to an empty object, so later lookups yield defaults and fail their own
// checks.
QJsonObject ReadIfc(const QString& Path)
{
    const TProcessRun run = RunProgram(QStandardPaths::findExecutable(QStringLiteral("node")),
                                       {kScripts + QStringLiteral("/read_ifc.js"), WebIfcDir(), Path});
    EXPECT_EQ(run.Code, 0) << "web-ifc refused " << Path.toStdString() << ": " << run.Err.toStdString();
    const QJsonObject ifc = QJsonDocument::fromJson(run.Out).object();
    EXPECT_EQ(ifc.value(u"schema").toString(), u"IFC4");
    EXPECT_TRUE(ifc.value(u"schemaFaults").toArray().isEmpty())
        << QJsonDocument(ifc.value(u"schemaFaults").toArray()).toJson().toStdString();
    return ifc;
}

// Same pattern as ReadIfc, with read_dxf.py taking only the drawing path. The version, units and
// audit checks apply to every drawing read through it, plans and sections alike.
QJsonObject ReadDxf(const QString& Path)
{
    const TProcessRun run = RunProgram(QStringLiteral("/usr/bin/python3"), {kScripts + QStringLiteral("/read_dxf.py"), Path});
    EXPECT_EQ(run.Code, 0) << "ezdxf refused " << Path.toStdString() << ": " << run.Err.toStdString();
    const QJsonObject dxf = QJsonDocument::fromJson(run.Out).object();
    // Every drawing is an AutoCAD 2000 file in millimetres that ezdxf's audit finds no fault in.
    EXPECT_EQ(dxf.value(u"version").toString(), u"AC1015") << Path.toStdString();
    EXPECT_EQ(dxf.value(u"insunits").toInt(), 4) << Path.toStdString();
    EXPECT_TRUE(dxf.value(u"audit_errors").toArray().isEmpty())
        << Path.toStdString() << ": " << QJsonDocument(dxf.value(u"audit_errors").toArray()).toJson().toStdString();
    return dxf;
}

// Element Index of the array under Key, as a double; a missing key or index yields 0.0, because an
// undefined QJsonValue converts to 0.
double At(const QJsonObject& Frame, const char* Key, int Index)
{
    return Frame.value(QLatin1String(Key)).toArray().at(Index).toDouble();
}

// The terminal's point in its space (m): its absolute placement less the space's.
std::array<double, 3> InSpace(const QJsonObject& Terminal, const QJsonObject& Space)
{
    // Only the translations are subtracted; the space's axes are not applied, so the result is the
    // room-local point only while the space frame is unrotated. For example, a terminal at (12.5,
    // 4, 3) in a space placed at (10, 2, 0) gives (2.5, 2, 3).
    const QJsonObject t = Terminal.value(u"frame").toObject(), s = Space.value(u"frame").toObject();
    return {At(t, "at", 0) - At(s, "at", 0), At(t, "at", 1) - At(s, "at", 1), At(t, "at", 2) - At(s, "at", 2)};
}

// The first entry with that name wins. With no match, it records a non-fatal failure and returns
// an empty object, so the caller goes on and its own checks fail against default values.
QJsonObject FindByName(const QJsonArray& List, const QString& Name)
{
    for (const QJsonValue& v : List)
        if (v.toObject().value(u"name").toString() == Name)
            return v.toObject();
    ADD_FAILURE() << "nothing named " << Name.toStdString();
    return {};
}

// Walks psets, then the set, then the property; a missing level anywhere yields 0.0 rather than an
// error.
double Prop(const QJsonObject& Item, const char* Set, const char* Name)
{
    return Item.value(u"psets").toObject().value(QLatin1String(Set)).toObject().value(QLatin1String(Name)).toDouble();
}

// Enumerated values can arrive as an array, in which case only the first element is used;
// otherwise the value's string form is returned, and a missing property gives an empty string.
QString Label(const QJsonObject& Item, const char* Set, const char* Name)
{
    const QJsonValue v = Item.value(u"psets").toObject().value(QLatin1String(Set)).toObject().value(QLatin1String(Name));
    return v.isArray() ? v.toArray().at(0).toString() : v.toString();
}

// Each test gets a fresh temporary folder, used both for the exported files and as the XDG config
// and data homes of the CLI, and the CLI always runs under the C.UTF-8 locale whatever the
// machine's is.
class ExportCli : public ::testing::Test {
protected:
    // Dir must be declared before Env: members are initialised in declaration order, and Env's
    // initialiser calls Dir.path().
    QTemporaryDir Dir;
    QMap<QString, QString> Env{{QStringLiteral("XDG_CONFIG_HOME"), Dir.path()},
                               {QStringLiteral("XDG_DATA_HOME"), Dir.path()},
                               {QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}};

    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    // Prepends the export subcommand and always passes the fixture's environment.
    TProcessRun Export(const QStringList& Args) { return RunProgram(kCli, QStringList{QStringLiteral("export")} + Args, Env); }
    QString Fixture() const { return kData + QStringLiteral("/export/two-storeys.json"); }
    // Exports the fixture project (or a scope of it) and reads the file back.
    QJsonObject IfcOf(const QString& Name, const QStringList& Extra = {})
    {
        // Extra goes after the input file. ReadIfc is still called when the export fails, so a
        // failed export is reported both by this check and by the reader.
        const TProcessRun run = Export(QStringList{QStringLiteral("--ifc"), Path(Name), Fixture()} + Extra);
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        return ReadIfc(Path(Name));
    }
};

// The rooms of the fixture: name, size, devices (supply, exhaust), unit airflows (l/s).
struct TFixtureRoom {
    const char* Name;
    double W, D, H;
    int Supply, Exhaust;
    double SupplyUnit, ExhaustUnit;
    const char* Storey;
};
// Must agree with two-storeys.json. The counts sum to 4+2+3+2+2+0+8+0 = 21 terminals, ten of them
// on the first floor (Classroom 2, Hall 8).
const TFixtureRoom kRooms[] = {
    {"Office 1.12", 6, 5, 3, 4, 2, 50, 90, "Ground floor"},
    {"Salle de r\u00e9union \u03a9", 7, 5, 2.8, 3, 2, 30, 45, "Ground floor"},
    {"Classroom", 8, 7, 3.2, 2, 0, 150, 0, "First floor"},
    {"Hall", 20, 12, 4.5, 8, 0, 100, 0, "First floor"},
};

TEST_F(ExportCli, IfcHoldsTheSpatialTreeTheSpacesAndTheirTerminals)
{
    REQUIRE_READER(IfcReaderMissing());
    const QJsonObject ifc = IfcOf(QStringLiteral("p.ifc"));
    EXPECT_EQ(ifc.value(u"schema").toString(), u"IFC4");

    // Project > site > building > two storeys, the rooms as spaces in their storeys.
    const QJsonArray projects = ifc.value(u"tree").toArray();
    // ASSERT rather than EXPECT because the next line indexes the first project.
    ASSERT_EQ(projects.size(), 1);
    const QJsonObject project = projects[0].toObject();
    EXPECT_EQ(project.value(u"name").toString(), u"Quai des Brumes");
    // Only the first site and the first building are followed; the tree may hold more without this
    // test noticing.
    const QJsonObject site = project.value(u"children").toArray().at(0).toObject();
    EXPECT_EQ(site.value(u"type").toString(), u"IfcSite");
    const QJsonObject building = site.value(u"children").toArray().at(0).toObject();
    EXPECT_EQ(building.value(u"type").toString(), u"IfcBuilding");
    EXPECT_EQ(building.value(u"name").toString(), u"Riverside");
    const QJsonArray storeys = building.value(u"children").toArray();
    ASSERT_EQ(storeys.size(), 2);
    // Maps each space name to the name of its storey. The later lookup with operator[] inserts an
    // empty storey for an unplaced room, so a missing space shows up as a storey mismatch.
    std::map<QString, QString> storeyOf;
    for (const QJsonValue& s : storeys)
        for (const QJsonValue& space : s.toObject().value(u"children").toArray()) {
            EXPECT_EQ(space.toObject().value(u"type").toString(), u"IfcSpace");
            storeyOf[space.toObject().value(u"name").toString()] = s.toObject().value(u"name").toString();
        }
    // The first floor stands on the highest room of the ground floor.
    EXPECT_NEAR(FindByName(ifc.value(u"storeys").toArray(), QStringLiteral("First floor")).value(u"elevation").toDouble(),
                3.0, 1e-9);

    const QJsonArray spaces = ifc.value(u"spaces").toArray();
    const QJsonArray terminals = ifc.value(u"terminals").toArray();
    ASSERT_EQ(spaces.size(), 4);
    int total = 0;
    QSet<QString> guids;
    for (const TFixtureRoom& r : kRooms) {
        const QString name = QString::fromUtf8(r.Name);
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(storeyOf[name], QLatin1String(r.Storey));
        const QJsonObject space = FindByName(spaces, name);
        EXPECT_GT(space.value(u"mesh").toInt(), 0) << "the space has no body";
        // Office 1.12, for instance, expects 6 × 5 = 30 m² of floor and 30 × 3 = 90 m³ of volume.
        EXPECT_NEAR(Prop(space, "Qto_SpaceBaseQuantities", "NetFloorArea"), r.W * r.D, 1e-9);
        EXPECT_NEAR(Prop(space, "Qto_SpaceBaseQuantities", "Height"), r.H, 1e-9);
        EXPECT_NEAR(Prop(space, "Qto_SpaceBaseQuantities", "NetVolume"), r.W * r.D * r.H, 1e-9);
        EXPECT_EQ(Label(space, "Pset_SpaceCommon", "Reference"), name);
        guids.insert(space.value(u"guid").toString());

        int supply = 0, exhaust = 0;
        // Every terminal is scanned for each room and filtered by the name of its space.
        for (const QJsonValue& v : terminals) {
            const QJsonObject t = v.toObject();
            if (t.value(u"space").toString() != name)
                continue;
            // Any terminal not labelled SUPPLYAIR, including one with no label at all, is counted
            // as exhaust.
            const bool isSupply = Label(t, "Pset_AirTerminalOccurrence", "AirflowType") == u"SUPPLYAIR";
            (isSupply ? supply : exhaust)++;
            // The fixture's l/s are divided by 1000 to give m³/s: Office 1.12's supply devices at
            // 50 l/s expect 0.05.
            EXPECT_NEAR(Prop(t, "Pset_AirTerminalOccurrence", "AirFlowRate"),
                        (isSupply ? r.SupplyUnit : r.ExhaustUnit) / 1000, 1e-9);
            // Every terminal stands in its room with a body, typed by its range and size.
            const auto p = InSpace(t, space);
            // The 1e-6 margin lets devices lying exactly on a wall, the floor or the ceiling (a
            // coordinate of 0, W, D or H) pass.
            EXPECT_TRUE(p[0] >= -1e-6 && p[0] <= r.W + 1e-6 && p[1] >= -1e-6 && p[1] <= r.D + 1e-6 &&
                        p[2] >= -1e-6 && p[2] <= r.H + 1e-6)
                << p[0] << " " << p[1] << " " << p[2];
            EXPECT_GT(t.value(u"mesh").toInt(), 0) << "the terminal has no body";
            const QJsonObject type = t.value(u"type").toObject();
            EXPECT_TRUE(type.value(u"name").toString().startsWith(Label(t, "Brisavent_AirTerminal", "Range")));
            // The occurrence and its type must share the same predefined kind.
            EXPECT_EQ(type.value(u"predefined").toString(), t.value(u"predefined").toString());
            EXPECT_EQ(t.value(u"guid").toString().size(), 22);
            guids.insert(t.value(u"guid").toString());
        }
        EXPECT_EQ(supply, r.Supply);
        EXPECT_EQ(exhaust, r.Exhaust);
        total += supply + exhaust;
    }
    // The total equals the terminal count only if every terminal names one of the four fixture
    // rooms as its space.
    EXPECT_EQ(terminals.size(), total);
    // Four spaces plus 21 terminals give 25 identities; any duplicate shrinks the set below that.
    EXPECT_EQ(guids.size(), total + 4) << "identities must be unique";

    // What the types say by category: round ceiling diffusers, wall grilles, displacement units.
    struct TTypeCase {
        const char* Range;
        const char* Predefined;
        const char* Shape;
    };
    // A null Shape marks the user-defined case, where the type's elementType is checked instead of
    // a shape. The found flag makes each of the three ranges required to appear at least once.
    for (const TTypeCase& c : {TTypeCase{"TWR", "DIFFUSER", "ROUND"}, TTypeCase{"GWA", "GRILLE", "RECTANGULAR"},
                               TTypeCase{"DVS", "USERDEFINED", nullptr}}) {
        SCOPED_TRACE(c.Range);
        bool found = false;
        for (const QJsonValue& v : terminals) {
            const QJsonObject t = v.toObject();
            if (Label(t, "Brisavent_AirTerminal", "Range") != QLatin1String(c.Range))
                continue;
            found = true;
            const QJsonObject type = t.value(u"type").toObject();
            EXPECT_EQ(type.value(u"predefined").toString(), QLatin1String(c.Predefined));
            if (c.Shape)
                EXPECT_EQ(type.value(u"psets").toObject().value(u"Pset_AirTerminalTypeCommon").toObject().value(u"Shape")
                              .toArray().at(0).toString(),
                          QLatin1String(c.Shape));
            else
                EXPECT_FALSE(type.value(u"elementType").toString().isEmpty()) << "a user-defined type names itself";
        }
        EXPECT_TRUE(found);
    }
    // Ceiling diffusers face down from the ceiling; the wall grilles face into the room.
    const QJsonObject office = FindByName(spaces, QStringLiteral("Office 1.12"));
    for (const QJsonValue& v : terminals) {
        const QJsonObject t = v.toObject();
        if (t.value(u"space").toString() != u"Office 1.12")
            continue;
        // Office 1.12 is 3 m high, so its devices sit at the ceiling height.
        EXPECT_NEAR(InSpace(t, office)[2], 3.0, 1e-9);
        // The third component of the terminal's local z axis is -1, meaning the axis points
        // straight down.
        EXPECT_NEAR(At(t.value(u"frame").toObject(), "z", 2), -1.0, 1e-9);
    }
}

TEST_F(ExportCli, IfcIdentitiesStayTheSameFromOneExportToTheNext)
{
    REQUIRE_READER(IfcReaderMissing());
    // Spaces are keyed by name and terminals by "#" plus their tag. Comparing two such maps checks
    // both the same set of keys and the same identity for each.
    auto ids = [](const QJsonObject& Ifc) {
        std::map<QString, QString> out; // name or tag -> GlobalId
        for (const QJsonValue& v : Ifc.value(u"spaces").toArray())
            out[v.toObject().value(u"name").toString()] = v.toObject().value(u"guid").toString();
        for (const QJsonValue& v : Ifc.value(u"terminals").toArray())
            out[QStringLiteral("#") + v.toObject().value(u"tag").toString()] = v.toObject().value(u"guid").toString();
        return out;
    };
    const QJsonObject whole = IfcOf(QStringLiteral("a.ifc"));
    const auto first = ids(whole);
    // A second, independent export of the same fixture must reproduce every identity.
    EXPECT_EQ(ids(IfcOf(QStringLiteral("b.ifc"))), first);
    // One storey alone keeps the identities its spaces and terminals have in the whole project.
    const QJsonObject storey = IfcOf(QStringLiteral("c.ifc"), {QStringLiteral("--scope"), QStringLiteral("storey"),
                                                             QStringLiteral("first floor")});
    const auto part = ids(storey);
    EXPECT_EQ(storey.value(u"spaces").toArray().size(), 2);
    EXPECT_EQ(storey.value(u"terminals").toArray().size(), 10);
    // first.at throws if a key of the part is absent from the whole project, and gtest then
    // reports the test as failed.
    for (const auto& [key, guid] : part)
        EXPECT_EQ(first.at(key), guid) << key.toStdString();
    // ... and its place: the rooms left out keep theirs in the storey.
    for (const QJsonValue& v : storey.value(u"spaces").toArray()) {
        const QJsonObject space = v.toObject();
        const QJsonObject same = FindByName(whole.value(u"spaces").toArray(), space.value(u"name").toString());
        // The placement arrays are compared as JSON values, with no tolerance.
        EXPECT_EQ(space.value(u"frame").toObject().value(u"at"), same.value(u"frame").toObject().value(u"at"));
    }
}

TEST_F(ExportCli, DxfPlanHoldsTheRoomItsComfortZoneAndADeviceBlockPerDevice)
{
    REQUIRE_READER(DxfReaderMissing());
    // Devices is the room's supply plus exhaust count from the fixture: 4+2, 3+2 and 2+0.
    struct TCase {
        const char* Room; // as asked: letter case does not matter
        const char* Name;
        double W, D;
        int Devices;
    };
    for (const TCase& c : {TCase{"Office 1.12", "Office 1.12", 6, 5, 6},
                           TCase{"salle de r\u00e9union \u03c9", "Salle de r\u00e9union \u03a9", 7, 5, 5},
                           TCase{"Classroom", "Classroom", 8, 7, 2}}) {
        SCOPED_TRACE(c.Room);
        // Each case writes to the same file, overwriting the previous drawing.
        const QString out = Path(QStringLiteral("plan.dxf"));
        const TProcessRun run = Export({QStringLiteral("--dxf"), out, QStringLiteral("--room"), QString::fromUtf8(c.Room),
                                        QStringLiteral("--view"), QStringLiteral("plan"), Fixture()});
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        const QJsonObject dxf = ReadDxf(out);
        const QJsonObject layers = dxf.value(u"layers").toObject();
        for (const char* layer : {"WALLS", "COMFORT-ZONE", "DEVICES", "DEVICE-LABELS", "DIMENSIONS"})
            EXPECT_TRUE(layers.contains(QLatin1String(layer))) << layer;
        // The walls and the comfort zone in millimetres from the room's front-left corner.
        std::vector<QJsonArray> walls, comfort;
        for (const QJsonValue& v : dxf.value(u"polylines").toArray()) {
            const QJsonObject p = v.toObject();
            if (p.value(u"layer").toString() == u"WALLS")
                walls.push_back(p.value(u"points").toArray());
            if (p.value(u"layer").toString() == u"COMFORT-ZONE")
                comfort.push_back(p.value(u"points").toArray());
        }
        // ASSERT because walls[0] is indexed below; a plan with more than one wall outline stops
        // this case.
        ASSERT_EQ(walls.size(), 1u);
        // The room's name, beyond ASCII too, as a CAD program reads it.
        bool named = false;
        for (const QJsonValue& t : dxf.value(u"texts").toArray())
            named = named || t.toObject().value(u"text").toString() == QString::fromUtf8(c.Name);
        EXPECT_TRUE(named);
        EXPECT_EQ(comfort.size(), 1u);
        // Vertex 2 of the outline is the corner opposite the origin: a 6 m by 5 m room expects
        // (6000, 5000) mm within half a millimetre.
        EXPECT_NEAR(walls[0].at(2).toArray().at(0).toDouble(), c.W * 1000, 0.5);
        EXPECT_NEAR(walls[0].at(2).toArray().at(1).toDouble(), c.D * 1000, 0.5);
        // One block reference per device with its range, size and airflow, inside the room.
        const QJsonArray inserts = dxf.value(u"inserts").toArray();
        EXPECT_EQ(inserts.size(), c.Devices);
        for (const QJsonValue& v : inserts) {
            const QJsonObject i = v.toObject();
            EXPECT_EQ(i.value(u"layer").toString(), u"DEVICES");
            const QJsonObject attribs = i.value(u"attribs").toObject();
            EXPECT_FALSE(attribs.value(u"RANGE").toString().isEmpty());
            EXPECT_TRUE(attribs.contains(u"SIZE"));
            EXPECT_GT(attribs.value(u"AIRFLOW").toString().toDouble(), 0);
            // The attribute texts go on the label layer, while the insert itself stays on DEVICES.
            EXPECT_EQ(i.value(u"attrib_layers").toArray(), QJsonArray{QStringLiteral("DEVICE-LABELS")});
            // The block definition is looked up by the insert's block name; an unknown name gives
            // an empty object whose attdefs fail the comparison.
            const QJsonObject block = dxf.value(u"blocks").toObject().value(i.value(u"block").toString()).toObject();
            EXPECT_EQ(block.value(u"attdefs").toArray(),
                      (QJsonArray{QStringLiteral("RANGE"), QStringLiteral("SIZE"), QStringLiteral("AIRFLOW")}));
            // The insert point must lie within the room's outline, with a 0.5 mm margin on each
            // side.
            EXPECT_TRUE(i.value(u"x").toDouble() >= -0.5 && i.value(u"x").toDouble() <= c.W * 1000 + 0.5);
            EXPECT_TRUE(i.value(u"y").toDouble() >= -0.5 && i.value(u"y").toDouble() <= c.D * 1000 + 0.5);
        }
    }
}

TEST_F(ExportCli, DxfSectionDrawsTheContoursTheSimulationTraces)
{
    REQUIRE_READER(DxfReaderMissing());
    const QString room = kData + QStringLiteral("/rooms/swirl-office.json");
    for (const QString& profile : {QStringLiteral("velocity"), QStringLiteral("temperature")}) {
        SCOPED_TRACE(profile.toStdString());
        const QString out = Path(QStringLiteral("section.dxf"));
        // The section3 view here and --section 3 passed to simulate below are expected to describe
        // the same cut.
        const TProcessRun run = Export({QStringLiteral("--dxf"), out, QStringLiteral("--view"), QStringLiteral("section3"),
                                        QStringLiteral("--profile"), profile, room});
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        const QJsonObject dxf = ReadDxf(out);
        // The simulate command's own account of the same run.
        const TProcessRun sim = RunProgram(kCli, {QStringLiteral("simulate"), room, QStringLiteral("--section"),
                                                  QStringLiteral("3"), QStringLiteral("--profile"), profile},
                                           Env);
        ASSERT_EQ(sim.Code, 0) << sim.Err.toStdString();
        // The simulate command's output is parsed as JSON to get the traced zones and their
        // contours.
        const QJsonObject result = QJsonDocument::fromJson(sim.Out).object();
        // The primary zones' contours, each as one closed outline: side 1 out, side 2 back.
        std::vector<std::vector<std::pair<double, double>>> expected;
        for (const QJsonValue& z : result.value(u"zones").toArray())
            for (const QJsonValue& c : z.toObject().value(u"contours").toArray()) {
                const QJsonObject contour = c.toObject();
                // The contour value is read under the key matching the profile. A missing value
                // reads as 0, and !(value > 0) also rejects NaN, so only positive contours are
                // expected in the drawing.
                const double value = contour.value(profile == u"velocity" ? u"Velocity" : u"Temperature").toDouble();
                if (!(value > 0))
                    continue;
                std::vector<std::pair<double, double>> pts;
                // Side 1 is taken forward and side 2 backward, converting metres to millimetres,
                // to make one loop. For example, side1 (0,0),(1,0) and side2 (0,0.1),(1,0.1) give
                // (0,0),(1000,0),(1000,100),(0,100).
                for (const QJsonValue& p : contour.value(u"side1").toArray())
                    pts.emplace_back(p.toArray().at(0).toDouble() * 1000, p.toArray().at(1).toDouble() * 1000);
                const QJsonArray side2 = contour.value(u"side2").toArray();
                // The index is signed, so the loop ends after index 0; an empty side2 starts at -1
                // and adds nothing.
                for (qsizetype i = side2.size() - 1; i >= 0; --i)
                    pts.emplace_back(side2[i].toArray().at(0).toDouble() * 1000,
                                     side2[i].toArray().at(1).toDouble() * 1000);
                // Contours with fewer than two points are not expected to be drawn.
                if (pts.size() >= 2)
                    expected.push_back(pts);
            }
        ASSERT_FALSE(expected.empty());
        std::vector<std::vector<std::pair<double, double>>> drawn;
        QSet<int> colours;
        const QJsonObject layers = dxf.value(u"layers").toObject();
        for (const QJsonValue& v : dxf.value(u"polylines").toArray()) {
            const QJsonObject p = v.toObject();
            const QString layer = p.value(u"layer").toString();
            // Only polylines on layers with the profile's prefix are collected; everything else in
            // the drawing is ignored.
            if (!layer.startsWith(profile == u"velocity" ? u"JET-VELOCITY-" : u"JET-DELTA-T-"))
                continue;
            // The colour is taken from the layer table, not from the polyline entity.
            colours.insert(layers.value(layer).toObject().value(u"color").toInt());
            EXPECT_TRUE(p.value(u"closed").toBool());
            std::vector<std::pair<double, double>> pts;
            for (const QJsonValue& q : p.value(u"points").toArray())
                pts.emplace_back(q.toArray().at(0).toDouble(), q.toArray().at(1).toDouble());
            drawn.push_back(pts);
        }
        // Each traced contour is drawn, its points where the trace put them to the millimetre.
        for (const auto& e : expected) {
            bool match = false;
            for (const auto& d : drawn)
                if (d.size() == e.size()) {
                    match = true;
                    for (size_t i = 0; i < e.size() && match; ++i)
                        match = std::abs(d[i].first - e[i].first) < 0.5 && std::abs(d[i].second - e[i].second) < 0.5;
                    if (match)
                        break;
                }
            EXPECT_TRUE(match) << "a contour of " << e.size() << " points is not in the drawing";
        }
        EXPECT_GE(colours.size(), 2) << "the contour values keep the view's distinct colours";
        EXPECT_FALSE(colours.contains(7));
        const QJsonObject counts = dxf.value(u"counts").toObject();
        // The counts are grouped by layer, then by entity type.
        EXPECT_GT(counts.value(u"OCCUPANT").toObject().value(u"CIRCLE").toInt(), 0);
        EXPECT_GT(counts.value(u"DEVICES").toObject().value(u"INSERT").toInt(), 0);
    }
}

TEST_F(ExportCli, RefusesBadRequests)
{
    // The bad requests run against a copy, so the "output is the input" case can only touch the
    // copy.
    ASSERT_TRUE(QFile::copy(Fixture(), Path(QStringLiteral("in.json"))));
    // This folder gives the "output is a folder" case a real directory to name.
    QDir(Dir.path()).mkdir(QStringLiteral("folder"));
    struct TCase {
        const char* Name;
        QStringList Args;
        int Code;
        const char* Says;
    };
    const QString in = Path(QStringLiteral("in.json"));
    // Every case expects exit code 2. Says is a substring of stderr: the usage errors share the
    // "export --ifc" text, and the others name their own reason. The fixture has four rooms, so a
    // plan with no --room is ambiguous.
    const TCase cases[] = {
        {"no output", {in}, 2, "export --ifc"},
        {"both outputs", {QStringLiteral("--ifc"), Path(QStringLiteral("a.ifc")), QStringLiteral("--dxf"),
                          Path(QStringLiteral("a.dxf")), QStringLiteral("--view"), QStringLiteral("plan"), in}, 2, "export --ifc"},
        {"dxf without view", {QStringLiteral("--dxf"), Path(QStringLiteral("a.dxf")), in}, 2, "export --ifc"},
        {"unknown view", {QStringLiteral("--dxf"), Path(QStringLiteral("a.dxf")), QStringLiteral("--view"),
                          QStringLiteral("elevation"), in}, 2, "export --ifc"},
        {"output is the input", {QStringLiteral("--ifc"), in, in}, 2, "is the input"},
        {"output is a folder", {QStringLiteral("--ifc"), Path(QStringLiteral("folder")), in}, 2, "not a regular file"},
        {"several rooms, none named", {QStringLiteral("--dxf"), Path(QStringLiteral("a.dxf")), QStringLiteral("--view"),
                                       QStringLiteral("plan"), in}, 2, "name one with --room"},
        {"unknown room", {QStringLiteral("--dxf"), Path(QStringLiteral("a.dxf")), QStringLiteral("--room"),
                          QStringLiteral("Kitchen"), QStringLiteral("--view"), QStringLiteral("plan"), in}, 2, "no room named"},
        {"unknown storey", {QStringLiteral("--ifc"), Path(QStringLiteral("a.ifc")), QStringLiteral("--scope"),
                            QStringLiteral("storey"), QStringLiteral("Roof"), in}, 2, "no storey named \"Roof\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TProcessRun run = Export(c.Args);
        EXPECT_EQ(run.Code, c.Code);
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Says))) << run.Err.toStdString();
    }
    // Nothing was written, and the input is as it was.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("a.ifc"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("a.dxf"))));
    QFile original(Fixture()), copy(in);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    // The copy must be byte-for-byte the original fixture.
    EXPECT_EQ(original.readAll(), copy.readAll());
}

// The demo's project file, IFC file and drawings: one run of the demo (it starts a server of its
// own) for both readers.
class DemoExports : public ::testing::Test {
protected:
    // The demo runs once for the whole suite, in its own temporary home with out, data and config
    // subfolders. Every test reads its result through s_Run and Files.
    static void SetUpTestSuite()
    {
        s_Home = new QTemporaryDir;
        s_Run = new TProcessRun(RunProgram(
            kCli, {QStringLiteral("demo"), s_Home->filePath(QStringLiteral("out"))},
            {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
             {QStringLiteral("XDG_DATA_HOME"), s_Home->filePath(QStringLiteral("data"))},
             {QStringLiteral("XDG_CONFIG_HOME"), s_Home->filePath(QStringLiteral("config"))},
             {QStringLiteral("BRISAVENT_DATA_DIR"), QString()},
             {QStringLiteral("BRISAVENT_PRODUCT_SERVER"), QString()},
             {QStringLiteral("BRISAVENT_SERVER_PROGRAM"), QStringLiteral(BRISAVENT_SERVER)}},
            {}, {}, 300000));
    }
    // Frees what SetUpTestSuite allocated; deleting s_Home removes the demo's files.
    static void TearDownTestSuite()
    {
        delete s_Run;
        delete s_Home;
    }
    // Each test first asserts the demo succeeded, so a failed run stops every test before it reads
    // the files listed in the output.
    void SetUp() override { ASSERT_EQ(s_Run->Code, 0) << s_Run->Err.toStdString(); }
    // Parses the demo's standard output on each call and returns its "files" object, from which
    // the tests read the ifc, report, project and dxf entries.
    static QJsonObject Files() { return QJsonDocument::fromJson(s_Run->Out).object().value(u"files").toObject(); }

    // The stored rows of a table of the project file, each as field name -> value.
    static std::vector<QJsonObject> Rows(const QJsonObject& Dump, const QString& Table)
    {
        std::vector<QJsonObject> rows;
        for (const QJsonValue& t : Dump.value(u"tables").toArray()) {
            const QJsonObject table = t.toObject();
            if (table.value(u"name").toString() != Table)
                continue;
            const QJsonArray fields = table.value(u"fields").toArray();
            for (const QJsonValue& r : table.value(u"rows").toArray()) {
                QJsonObject row;
                for (qsizetype i = 0; i < fields.size(); ++i)
                    row.insert(fields[i].toObject().value(u"name").toString(), r.toArray().at(i));
                rows.push_back(row);
            }
        }
        return rows;
    }

    // Each stored device's point in its room (m; x across the width, y across the depth, z up),
    // worked out from its wall, row and column as Positioning stored them; by device identity.
    struct TStored {
        QString Room;
        double X, Y, Z;
    };
    static std::map<int, TStored> StoredPositions(const QString& ProjectFile)
    {
        // Dumps the project file with the CLI's bfs dump command, passing no environment map.
        const TProcessRun dump = RunProgram(kCli, {QStringLiteral("bfs"), QStringLiteral("dump"), ProjectFile});
        EXPECT_EQ(dump.Code, 0) << dump.Err.toStdString();
        const QJsonObject d = QJsonDocument::fromJson(dump.Out).object();
        std::map<int, QJsonObject> rooms, walls;
        for (const QJsonObject& r : Rows(d, QStringLiteral("Tbl_Room")))
            rooms[r.value(u"Fld_ID").toInt()] = r;
        for (const QJsonObject& w : Rows(d, QStringLiteral("Tbl_Wall")))
            walls[w.value(u"Fld_ID").toInt()] = w;
        const std::vector<QJsonObject> sections = Rows(d, QStringLiteral("Tbl_Section"));
        // Finds the section on the given wall with the given orientation, row or column, and the
        // given supply flag and rank, and returns its distance from the reference wall. With no
        // such section it records a failure and returns 0.
        auto position = [&](int Wall, bool IsRow, bool Supply, int Rank) {
            for (const QJsonObject& s : sections)
                if (s.value(u"Fld_Wall_OBJ_REF").toInt() == Wall && s.value(u"Fld_IsRow").toBool() == IsRow &&
                    s.value(u"Fld_HasDiffusers").toBool() == Supply && s.value(u"Fld_Rank").toInt() == Rank) {
                    EXPECT_FALSE(s.value(u"Fld_IsDuct").toBool()) << "the demo has no ducts";
                    return s.value(u"Fld_DistanceFromRefWall").toDouble();
                }
            ADD_FAILURE() << "no section of rank " << Rank << " on wall " << Wall;
            return 0.0;
        };
        std::map<int, TStored> out;
        for (const QJsonObject& dev : Rows(d, QStringLiteral("Tbl_Device"))) {
            // operator[] inserts an empty object for an unknown wall or room identifier, so a
            // dangling reference yields zeros and an empty room name instead of a crash.
            const QJsonObject wall = walls[dev.value(u"Fld_Wall_OBJ_REF").toInt()];
            const QJsonObject room = rooms[wall.value(u"Fld_Room_OBJ_REF").toInt()];
            const bool supply = dev.value(u"Fld_IsDiffuser").toBool();
            // The column distance comes from a non-row section and the row distance from a row
            // section, each matched on the device's own supply flag.
            const double col = position(wall.value(u"Fld_ID").toInt(), false, supply, dev.value(u"Fld_ColNr").toInt());
            const double row = position(wall.value(u"Fld_ID").toInt(), true, supply, dev.value(u"Fld_RowNr").toInt());
            const double w = room.value(u"Fld_Width").toDouble(), dp = room.value(u"Fld_Depth").toDouble(),
                         h = room.value(u"Fld_Height").toDouble();
            TStored p{room.value(u"Fld_Name").toString(), 0, 0, 0};
            // View 0 puts the device at z = room height. Views 1 and 2 put it at x = 0 or x =
            // width, and views 3 and 4 at y = 0 or y = depth. Any other view puts it at z = 0. For
            // example, view 2 in a 6 m wide room with column 1.5 and row 2.7 gives (6, 1.5, 2.7).
            switch (wall.value(u"Fld_View").toInt()) {
            case 0: p.X = col; p.Y = row; p.Z = h; break;
            case 1: p.X = 0; p.Y = col; p.Z = row; break;
            case 2: p.X = w; p.Y = col; p.Z = row; break;
            case 3: p.X = col; p.Y = 0; p.Z = row; break;
            case 4: p.X = col; p.Y = dp; p.Z = row; break;
            default: p.X = col; p.Y = row; p.Z = 0; break;
            }
            // Keyed by device identifier; the IFC terminal's tag must parse to this same number to
            // be matched.
            out[dev.value(u"Fld_ID").toInt()] = p;
        }
        return out;
    }

    static QTemporaryDir* s_Home;
    static TProcessRun* s_Run;
};
QTemporaryDir* DemoExports::s_Home = nullptr;
TProcessRun* DemoExports::s_Run = nullptr;

TEST_F(DemoExports, TheTerminalsAndTheDrawnDevicesStandWherePositioningPutThem)
{
    REQUIRE_READER(IfcReaderMissing());
    REQUIRE_READER(DxfReaderMissing());
    // The demo names its IFC after the project and writes it in the report's folder.
    const QString ifcPath = Files().value(u"ifc").toString();
    EXPECT_TRUE(ifcPath.endsWith(u"/Riverside offices.ifc"));
    EXPECT_EQ(QFileInfo(ifcPath).dir(), QFileInfo(Files().value(u"report").toString()).dir());
    const QJsonObject ifc = ReadIfc(ifcPath);
    const std::map<int, TStored> stored = StoredPositions(Files().value(u"project").toString());
    const QJsonArray terminals = ifc.value(u"terminals").toArray();
    // Every stored device must be exported as exactly one terminal, no more and no fewer.
    ASSERT_EQ(size_t(terminals.size()), stored.size());
    ASSERT_EQ(stored.size(), 15u); // 4 + 2 + 1 + 8 devices
    for (const QJsonValue& v : terminals) {
        const QJsonObject t = v.toObject();
        // A tag that is not a number parses to 0, which then fails the lookup below.
        const int id = t.value(u"tag").toString().toInt();
        ASSERT_TRUE(stored.count(id)) << "terminal " << id << " is no stored device";
        const TStored& s = stored.at(id);
        SCOPED_TRACE(s.Room.toStdString());
        EXPECT_EQ(t.value(u"space").toString(), s.Room);
        const auto p = InSpace(t, FindByName(ifc.value(u"spaces").toArray(), s.Room));
        EXPECT_NEAR(p[0], s.X, 1e-6);
        EXPECT_NEAR(p[1], s.Y, 1e-6);
        EXPECT_NEAR(p[2], s.Z, 1e-6);
    }

    // Every room has a plan and at least one section, the plan's devices where they are stored.
    const QJsonArray drawings = Files().value(u"dxf").toArray();
    // Drawings are grouped by file name prefix; a name ending in "plan.dxf" counts as the plan,
    // and any other name with the prefix counts as a section.
    for (const char* room : {"Office 0.12", "Meeting room 0.14", "Hall 1.01"}) {
        int plans = 0, sections = 0;
        for (const QJsonValue& d : drawings) {
            const QString name = QFileInfo(d.toString()).fileName();
            if (!name.startsWith(QStringLiteral("Riverside offices - %1 - ").arg(QLatin1String(room))))
                continue;
            (name.endsWith(u"plan.dxf") ? plans : sections)++;
        }
        EXPECT_EQ(plans, 1) << room;
        EXPECT_GE(sections, 1) << room;
    }
    for (const QJsonValue& d : drawings) {
        SCOPED_TRACE(d.toString().toStdString());
        const QJsonObject dxf = ReadDxf(d.toString());
        // Sections are only checked for an OCCUPANT layer; the checks below apply to plans alone.
        if (!d.toString().endsWith(u"plan.dxf")) {
            EXPECT_TRUE(dxf.value(u"counts").toObject().contains(u"OCCUPANT"));
            continue;
        }
        // The plan's devices stand at the stored positions, to the millimetre.
        const QString room = QFileInfo(d.toString()).fileName().section(QStringLiteral(" - "), 1, 1);
        std::vector<std::pair<double, double>> expected;
        for (const auto& [id, s] : stored)
            if (s.Room == room)
                expected.emplace_back(s.X * 1000, s.Y * 1000);
        const QJsonArray inserts = dxf.value(u"inserts").toArray();
        // The plan must hold exactly as many inserts as the room has stored devices.
        EXPECT_EQ(size_t(inserts.size()), expected.size());
        // Matching is by position alone, within 0.5 mm on each axis; which insert matches which
        // device is not checked.
        for (const auto& [x, y] : expected) {
            bool found = false;
            for (const QJsonValue& i : inserts)
                found = found || (std::abs(i.toObject().value(u"x").toDouble() - x) < 0.5 &&
                                  std::abs(i.toObject().value(u"y").toDouble() - y) < 0.5);
            EXPECT_TRUE(found) << "no device at " << x << ", " << y;
        }
    }
}

} // namespace
