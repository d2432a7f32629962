// brisavent-cli demo OUT_FOLDER: a demo project made with what the program itself offers - the
// records of a client with a logo and a project with a picture, the catalogue served by the
// product server (a local one started for the command when none is configured), the sizing and
// placement of the products, the jet simulation of every room in both seasons - saved as a project
// file and as an exchange file, its report written as a PDF file, and its rooms exported as an
// IFC file with a DXF drawing per room and view beside it. The steps are MakeDemoProject,
// SimulateAll, SaveDemoFiles, WriteDemoReport and WriteDemoExports.

#include "Commands.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "BrisaventDB.h"
#include "ConnectRUZ.h"
#include "DreamFactory.h"
#include "DxfExport.h"
#include "FileDBAccess.h"
#include "IfcExport.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "ProductCatalogue.h"
#include "ReportArtwork.h"
#include "Reporting.h"
#include "RoomInput.h"
#include "RoomSimulation.h"
#include "ServerConfig.h"
#include "SimulationJson.h"

#include "ClBuilding.h"
#include "ClClient.h"
#include "ClContent.h"
#include "ClExportClient.h"
#include "ClFloor.h"
#include "ClImage.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "ClSimProject.h"
#include "ClSimSetting.h"
#include "ClUser.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryFile>

#include <cmath>

namespace brisavent::cli {

namespace {

const QString kDemoUsage = QStringLiteral("demo OUT_FOLDER");

const QString kProjectName = QStringLiteral("Riverside offices");
const QString kProjectFile = QStringLiteral("Riverside offices.bfs");
const QString kExchangeFile = QStringLiteral("Riverside offices.exp");
const QString kReportFile = QStringLiteral("Riverside offices.pdf");
const QString kIfcFile = QStringLiteral("Riverside offices.ifc");
// The demo account of a seeded server, whose client the demo project is.
const QString kDemoAccount = QStringLiteral("demo@example.com");
const QString kDemoPassword = QStringLiteral("demo1234");

// The rooms, as the simulate command reads them: ground floor, then first floor. Summer cooling
// with air 6 to 8 K below the room (5 K in the meeting room, whose wall jets run closest to the
// people), winter heating 8 K above it. Airflows in l/s. The meeting room's two linear grilles
// sit high on the back wall, 0.15 m below the ceiling: their jets cling to the ceiling across the
// room instead of falling onto the table, as a grille at the wall rule's height would.
struct TDemoRoom {
    int Storey; // 0 ground floor, 1 first floor
    const char* Json;
};

const TDemoRoom kRooms[] = {
    {0, R"({"room": {"Name": "Office 0.12", "Width": 6, "Depth": 5, "Height": 3, "ComfortHeight": 1.8,
                    "ComfortDistanceLeft": 0.5, "ComfortDistanceRight": 0.5, "ComfortDistanceFront": 0.5,
                    "ComfortDistanceBack": 0.5, "RoomSupplyAirflow": 200, "RoomExhaustAirflow": 200,
                    "RoomSummerTemp": 24, "JetSummerTemp": 16, "RoomWinterTemp": 20, "JetWinterTemp": 28},
            "range": "TWQ",
            "selSetting": {"Mounting": 1, "Quantity": 4, "Rows": 2}})"},
    {0, R"({"room": {"Name": "Meeting room 0.14", "Width": 7, "Depth": 5, "Height": 2.8, "ComfortHeight": 1.8,
                    "ComfortDistanceLeft": 0.5, "ComfortDistanceRight": 0.5, "ComfortDistanceFront": 1,
                    "ComfortDistanceBack": 0.5, "RoomSupplyAirflow": 55, "RoomExhaustAirflow": 55,
                    "RoomSummerTemp": 24, "JetSummerTemp": 19, "RoomWinterTemp": 20, "JetWinterTemp": 28},
            "range": "LWB",
            "selSetting": {"Mounting": 9, "Quantity": 2, "Rows": 1, "Length": 800, "Width": 100},
            "positions": {"FirstRow": 2.6},
            "exhaust": {"range": "XCG", "selSetting": {"Mounting": 1, "Quantity": 1, "Rows": 1, "Length": 400, "Width": 400}}})"},
    {1, R"({"room": {"Name": "Hall 1.01", "Width": 20, "Depth": 12, "Height": 4.5, "ComfortHeight": 1.8,
                    "ComfortDistanceLeft": 1, "ComfortDistanceRight": 1, "ComfortDistanceFront": 1,
                    "ComfortDistanceBack": 1, "RoomSupplyAirflow": 600, "RoomExhaustAirflow": 600,
                    "RoomSummerTemp": 24, "JetSummerTemp": 16, "RoomWinterTemp": 20, "JetWinterTemp": 28,
                    "RotatePosX": 15, "RotatePosY": 30},
            "range": "SLD",
            "selSetting": {"Mounting": 1, "Quantity": 8, "Rows": 2, "Length": 1500, "Width": 70, "Slots": 2}})"},
};

// The client's logo: a blue badge with three white vanes of a swirl and the client's initials.
QImage DrawLogo()
{
    QImage image(240, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x5F, 0x99));
    p.drawRoundedRect(QRectF(4, 4, 232, 112), 18, 18);
    p.setBrush(Qt::white);
    const QPointF centre(60, 60);
    for (int vane = 0; vane < 3; ++vane) {
        p.save();
        p.translate(centre);
        p.rotate(120.0 * vane);
        QPainterPath path;
        path.moveTo(0, -6);
        path.cubicTo(18, -34, 40, -20, 38, 0);
        path.cubicTo(28, -12, 14, -10, 0, 6);
        path.closeSubpath();
        p.drawPath(path);
        p.restore();
    }
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(104, 20, 124, 80), Qt::AlignCenter, QStringLiteral("NA"));
    return image;
}

// The project's picture: the building seen from the street, two storeys of windows.
QImage DrawPicture()
{
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(QColor(0xDD, 0xEE, 0xFA));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7A, 0xA8, 0x5C));
    p.drawRect(0, 170, 320, 30);
    p.setBrush(QColor(0xC9, 0x8B, 0x5A));
    p.drawRect(40, 50, 240, 120);
    p.setBrush(QColor(0x55, 0x55, 0x60));
    p.drawPolygon(QPolygonF({QPointF(30, 52), QPointF(160, 14), QPointF(290, 52)}));
    p.setBrush(QColor(0x9C, 0xC9, 0xEE));
    for (int storey = 0; storey < 2; ++storey)
        for (int column = 0; column < 5; ++column)
            if (!(storey == 0 && column == 2))
                p.drawRect(58 + column * 44, 66 + storey * 52, 28, 30);
    p.setBrush(QColor(0x4A, 0x32, 0x20));
    p.drawRect(148, 122, 24, 48);
    return image;
}

TImageControl Control(const QImage& Image)
{
    return TImageControl{Image, double(Image.width()), double(Image.height())};
}

// The catalogue of the product server, loaded as the program loads it; it stays loaded until
// TBrisaventDB::Shutdown. False with Error set.
bool LoadCatalogue(TAppMetaData& Meta, QString& Error)
{
    TServerConfig config;
    TLocalServer local;
    if (!ConnectServers(config, local, true, Error))
        return false;
    // The demo account's record (for its name) is read with its login's key; a server without
    // the demo account leaves the name "Demo".
    TORO_Connection portal(config.Portal);
    const bool loggedIn = portal.Login(kDemoAccount, kDemoPassword) == TLoginResult::Accepted;
    if (loggedIn)
        TRestProtocol::SetUserKey(portal.AccountKey());
    const TRestEndpoint end{config.ProductServer, config.ApiKey, 60000};
    TDreamFactory::AccessRegister(*Meta.GetDatabase(DB_ActiveUser), end);
    TDreamFactory::AccessRegister(*Meta.GetDatabase(DB_Products), end);
    TBrisaventDB::Setup(end);
    TBrisaventDB::LoadProductDB();
    const bool finished = TBrisaventDB::WaitLoaded(600000);
    const TLoadingState state = TBrisaventDB::GetLoadingState();
    if (!finished)
        Error = QStringLiteral("the catalogue did not load in time");
    else if (state.State != TLoadingState::Loaded)
        Error = TBaseMsg::GetUnicodeString(state.MsgNr, state.Params);
    else
        TProductCatalogue::StoreUsers(loggedIn ? TRepObject::GetRecords(Cls_User::TID) : TObjectList());
    return finished && state.State == TLoadingState::Loaded;
}

// The demo project in memory: its user, client (with a logo), project (with a picture) and the
// project file's records - one building, two storeys, three rooms with their products sized and
// placed. Only the project file's records are in Meta's simulation database.
struct TDemoProject {
    std::unique_ptr<Cls_User> User;
    Cls_Client* Client = nullptr;  // owned by User
    Cls_Project* Project = nullptr; // owned by Client
    std::unique_ptr<Cls_SimProject> SimProject;
    std::vector<Cls_Room*> Rooms;   // owned by their storeys
};

// Makes the demo project; the catalogue is loaded. False with Message set when a room is refused.
bool MakeDemoProject(TDemoProject& Demo, QString& Message)
{
    Demo.User = std::make_unique<Cls_User>();
    Demo.User->SetEmail(kDemoAccount);
    Demo.User->SetName(QStringLiteral("Demo"));
    if (const TObjectList* users = TProductCatalogue::GetUsers())
        for (const auto& user : *users)
            if (static_cast<const Cls_User*>(user.get())->GetEmail().compare(kDemoAccount, Qt::CaseInsensitive) == 0)
                Demo.User->SetName(static_cast<const Cls_User*>(user.get())->GetName());
    Demo.User->Insert();
    Demo.Client = Cls_Client::SaveClient(*Demo.User, nullptr, QStringLiteral("Northwind Architects"),
                                         QStringLiteral("+40 21 555 0100"),
                                         QStringLiteral("12 Quay Street, Bucharest"), Control(DrawLogo()));
    Demo.Project = Cls_Project::SaveProject(
        *Demo.Client, nullptr, double(QDate(2026, 1, 1).toJulianDay() - QDate(1899, 12, 30).toJulianDay()),
        kProjectName, QStringLiteral("NA-2026-014"), QStringLiteral("1"), QStringLiteral("Riverside 4, Bucharest"),
        QStringLiteral("Air diffusion of the offices, the meeting room and the hall"), Control(DrawPicture()));

    Demo.SimProject = std::make_unique<Cls_SimProject>();
    Demo.SimProject->SetName(kProjectName);
    Demo.SimProject->Insert();
    Cls_Building* building = Cls_Building::SaveBuilding(*Demo.SimProject, nullptr, QStringLiteral("Riverside 4"));
    Cls_Floor* storeys[2] = {Cls_Floor::SaveFloor(*building, nullptr, QStringLiteral("Ground floor")),
                             Cls_Floor::SaveFloor(*building, nullptr, QStringLiteral("First floor"))};
    for (const TDemoRoom& r : kRooms) {
        const QJsonObject document = QJsonDocument::fromJson(QByteArray(r.Json)).object();
        Cls_Room* room = nullptr;
        if (AddRoomFromJson(*storeys[r.Storey], document, room, Message) != TInputResult::Ok) {
            Message = QStringLiteral("%1: %2").arg(room ? room->GetName() : QStringLiteral("room"), Message);
            return false;
        }
        Demo.Rooms.push_back(room);
    }
    Demo.SimProject->UpdateCounts(Demo.Project);
    return true;
}

// The main figures of one room: its products and, for each season, the simulation of the section
// the simulation screen shows first. False with Message set when a room cannot be simulated.
bool SimulateRoom(Cls_Room& Room, QJsonObject& Out, QString& Message)
{
    QJsonArray products;
    for (int kind : {GK_Supply, GK_Exhaust}) {
        if (kind == GK_Exhaust && !Room.GetSupplyAndExhaust())
            break;
        const Cls_SelSetting* s = Room.FindSelSetting(kind);
        const Cls_Product* product = s ? s->GetProduct() : nullptr;
        if (!product)
            continue;
        products.append(QJsonObject{{QStringLiteral("kind"), kind == GK_Supply ? QStringLiteral("supply") : QStringLiteral("exhaust")},
                                    {QStringLiteral("range"), product->GetRange()},
                                    {QStringLiteral("size"), s->GetSize()},
                                    {QStringLiteral("quantity"), s->GetQuantity()},
                                    {QStringLiteral("v0"), s->GetUnitV0()},
                                    {QStringLiteral("pressureDrop"), s->GetUnitPD()},
                                    {QStringLiteral("soundPower"), s->GetUnitDBA()},
                                    {QStringLiteral("NR"), s->GetRoomNR()}});
    }
    Out.insert(QStringLiteral("name"), Room.GetName());
    Out.insert(QStringLiteral("devices"), Room.GetDeviceCount());
    Out.insert(QStringLiteral("products"), products);
    if (const int notReady = TRoomSimulation::CheckReady(Room)) {
        Message = TBaseMsg::GetUnicodeString(notReady);
        return false;
    }
    const int section = TRoomSimulation::FirstSimView(Room);
    for (bool summer : {true, false}) {
        Cls_SimSetting* setting = Room.FindSimSetting(section, summer, true);
        if (!setting) {
            Message = TBaseMsg::GetUnicodeString(msg::CannotFindASelectedSupply);
            return false;
        }
        TRoomSimulation::PrepareSetting(Room, *setting);
        TRoomSimulation simulation;
        if (const int notRun = simulation.Run(TSimulationInput::FromRoom(Room, section, summer, true))) {
            Message = TBaseMsg::GetUnicodeString(notRun);
            return false;
        }
        const QJsonObject result = SimulationToJson(simulation, false);
        const QJsonObject occupant = result.value(QStringLiteral("occupant")).toObject();
        const QJsonObject average = occupant.value(QStringLiteral("average")).toObject();
        Out.insert(summer ? QStringLiteral("summer") : QStringLiteral("winter"),
                   QJsonObject{{QStringLiteral("section"), section},
                               {QStringLiteral("zones"), result.value(QStringLiteral("zones")).toArray().size()},
                               {QStringLiteral("residualVelocity"),
                                result.value(QStringLiteral("residual")).toObject().value(QStringLiteral("average"))},
                               {QStringLiteral("velocity"), average.value(QStringLiteral("Velocity"))},
                               {QStringLiteral("temperature"), average.value(QStringLiteral("Temperature"))},
                               {QStringLiteral("draughtRate"), average.value(QStringLiteral("DraughtRate"))},
                               {QStringLiteral("NR"), occupant.value(QStringLiteral("soundHead")).toObject().value(QStringLiteral("NR"))}});
    }
    return true;
}

// Simulates every room of the demo in summer and in winter; the summary lists them in order.
bool SimulateAll(TDemoProject& Demo, QJsonArray& Rooms, QString& Message)
{
    for (Cls_Room* room : Demo.Rooms) {
        QJsonObject figures;
        if (!SimulateRoom(*room, figures, Message)) {
            Message = QStringLiteral("%1: %2").arg(room->GetName(), Message);
            return false;
        }
        Rooms.append(figures);
    }
    return true;
}

// Writes the project file and the exchange file (the client with its logo, the project with its
// picture and content) into Folder; their paths in Files.
void SaveDemoFiles(TAppMetaData& Meta, TDemoProject& Demo, const QDir& Folder, QJsonObject& Files)
{
    const QString projectPath = Folder.filePath(kProjectFile);
    TDatabase& simDB = *Meta.GetDatabase(DB_SimulationProject);
    simDB.SetSaveDBName(projectPath);
    simDB.SaveDB();
    QFile saved(projectPath);
    if (!saved.open(QIODevice::ReadOnly))
        TMetaDBException::MetaRaise(msg::DatabaseFilenameCannotOpenFor65, QStringLiteral("SimulationProject"), projectPath);
    const QByteArray content = saved.readAll();
    Cls_Content record;
    record.SetData(&content);
    record.Insert();
    Demo.Project->SetContent(&record);
    Demo.Project->Update();
    const QString exchangePath = Folder.filePath(kExchangeFile);
    Demo.Project->ExportSingleProject(exchangePath, *Demo.Client);
    Files.insert(QStringLiteral("project"), projectPath);
    Files.insert(QStringLiteral("exchange"), exchangePath);
}

// Writes the report of the whole project with every chapter, as the Reporting step writes it;
// its page count in Pages. False with Message set when the file could not be written.
bool WriteDemoReport(TDemoProject& Demo, const QString& Path, int& Pages, QString& Message)
{
    std::vector<Cls_Room*> rooms;
    Demo.SimProject->CollectRooms(rooms);
    TReporting report(Demo.User.get(), Demo.Client, Demo.Project, Demo.SimProject.get());
    report.BuildReport(TReporting::StructureMsgProject, Demo.SimProject.get(), TReportArtwork::FrontLogo(),
                       TReportArtwork::IntroPicture(), rooms, TReportSections{});
    TPdfResult result;
    if (!report.InterpretForPdf(Path, TReportArtwork::PrintLogo(), &result)) {
        Message = result.ErrorText.isEmpty() ? QStringLiteral("the report %1 could not be written").arg(Path)
                                             : result.ErrorText;
        return false;
    }
    Pages = result.PageCount;
    return true;
}

// Whether the demo may write its output Path: nothing is there, or a regular file that is no
// link. A link is never written through (it may lead anywhere), and a pipe, device or folder is
// not replaced. False with Message set.
bool MayWriteOutput(const QString& Path, QString& Message)
{
    const QFileInfo info(Path);
    if (info.isSymLink())
        Message = QStringLiteral("%1 is a link: the demo writes only its own files, never through a link; remove it or give another folder")
                      .arg(Path);
    else if (info.exists() && !info.isFile())
        Message = QStringLiteral("%1 is not a regular file: it is not replaced; remove it or give another folder").arg(Path);
    else
        return true;
    return false;
}

// Writes the project's IFC file and, per room, the DXF drawings of its plan and of each section its
// layout can be simulated in (summer, velocity profile); their paths in Files. False with Message
// set when a file could not be written.
bool WriteDemoExports(TDemoProject& Demo, const QDir& Folder, QJsonObject& Files, QString& Message)
{
    std::vector<Cls_Room*> rooms;
    Demo.SimProject->CollectRooms(rooms);
    TIfcResult ifc;
    const QString ifcPath = Folder.filePath(kIfcFile);
    if (!TIfcExport::Write(*Demo.SimProject, rooms, ifcPath, ifc)) {
        Message = ifc.ErrorText;
        return false;
    }
    Files.insert(QStringLiteral("ifc"), ifcPath);
    QJsonArray drawings;
    for (Cls_Room* room : rooms) {
        const QString stem = QStringLiteral("%1 - %2 - ").arg(kProjectName, QString(room->GetName()).replace(u'/', u'_'));
        std::vector<std::pair<QString, QByteArray>> files{{stem + QStringLiteral("plan.dxf"), TDxfExport::Plan(*room)}};
        for (int view : TRoomSimulation::SimViews(*room)) {
            Cls_SimSetting* setting = room->FindSimSetting(view, true, true);
            TRoomSimulation simulation;
            if (!setting || simulation.Run(TSimulationInput::FromRoom(*room, view, true, true)) != 0)
                continue;
            files.emplace_back(stem + QStringLiteral("section %1.dxf").arg(view), TDxfExport::Section(*room, simulation));
        }
        for (const auto& [name, data] : files) {
            const QString path = Folder.filePath(name);
            if (!MayWriteOutput(path, Message) || !SaveExportFile(path, data, Message))
                return false;
            drawings.append(path);
        }
    }
    Files.insert(QStringLiteral("dxf"), drawings);
    return true;
}

// The output folder, made when missing. 0 when it may be written; 1 with Message set when it
// cannot be, 2 when it holds, under one of the demo's file names, something the demo does not
// replace.
int PrepareFolder(const QString& Path, QDir& Folder, QString& Message)
{
    const QFileInfo info(Path);
    if (info.exists() && !info.isDir()) {
        Message = QStringLiteral("%1 is a file, not a folder; give a folder for the demo project").arg(Path);
        return 1;
    }
    if (!QDir().mkpath(Path)) {
        Message = QStringLiteral("cannot make the folder %1; give a folder you may write to").arg(Path);
        return 1;
    }
    Folder = QDir(QFileInfo(Path).absoluteFilePath());
    // Every output's name begins with the project's name; other files of the folder are not the
    // demo's and are left alone.
    const QStringList outputs = Folder.entryList({kProjectName + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::Hidden);
    for (const QString& name : outputs)
        if (!MayWriteOutput(Folder.filePath(name), Message))
            return 2;
    // A file of a name of its own, made new (never one that exists), and removed again.
    QTemporaryFile probe(Folder.filePath(QStringLiteral(".brisavent-demo-XXXXXX")));
    if (!probe.open()) {
        Message = QStringLiteral("cannot write into the folder %1 (%2); give a folder you may write to")
                      .arg(Folder.path(), probe.errorString());
        return 1;
    }
    return 0;
}

int Demo(const QStringList& Args)
{
    if (Args.size() != 1 || Args[0].isEmpty() || Args[0].startsWith(QLatin1String("--")))
        return UsageError(kDemoUsage);
    QDir folder;
    QString message;
    if (const int refused = PrepareFolder(Args[0], folder, message))
        return Fail(message, refused);
    try {
        std::unique_ptr<TAppMetaData> meta = TAppMetaData::SetupMetaData();
        struct TUnload {
            ~TUnload() { TBrisaventDB::Shutdown(); }
        } unload;
        if (!LoadCatalogue(*meta, message))
            return Fail(message);
        // The user's records stay in memory; the project file's records go to the files.
        for (int db : {DB_ActiveUser, DB_ExportImport, DB_SimulationProject}) {
            TBinFileDBAccess::AccessRegister(*meta->GetDatabase(db));
            TBinFileDBAccess::SaveRegister(*meta->GetDatabase(db));
        }
        TProductCatalogue::SetupUserProducts(2);
        TDemoProject demo;
        if (!MakeDemoProject(demo, message))
            return Fail(message);
        QJsonArray rooms;
        if (!SimulateAll(demo, rooms, message))
            return Fail(message);
        QJsonObject files;
        SaveDemoFiles(*meta, demo, folder, files);
        const QString reportPath = folder.filePath(kReportFile);
        int pages = 0;
        if (!WriteDemoReport(demo, reportPath, pages, message))
            return Fail(message);
        files.insert(QStringLiteral("report"), reportPath);
        files.insert(QStringLiteral("report_pages"), pages);
        if (!WriteDemoExports(demo, folder, files, message))
            return Fail(message);
        const QJsonObject summary{{QStringLiteral("client"), demo.Client->GetName()},
                                  {QStringLiteral("project"), demo.Project->GetName()},
                                  {QStringLiteral("buildings"), demo.Project->GetBuildings()},
                                  {QStringLiteral("storeys"), demo.Project->GetFloors()},
                                  {QStringLiteral("devices"), demo.Project->GetDiffusers()},
                                  {QStringLiteral("files"), files},
                                  {QStringLiteral("rooms"), rooms}};
        Print(QString::fromUtf8(QJsonDocument(summary).toJson(QJsonDocument::Indented)).trimmed());
        return 0;
    } catch (const TMetaDBException& e) {
        return Fail(QStringLiteral("%1 (message %2)").arg(e.Message()).arg(e.HelpContext()));
    }
}

} // namespace

std::vector<TCommand> DemoCommands()
{
    // Draws the client's logo and the project's picture.
    return {{QStringLiteral("demo"), kDemoUsage, Demo, true}};
}

} // namespace brisavent::cli
