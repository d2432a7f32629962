#pragma once
// The project report: collects the data of a project, its buildings, storeys and rooms into a
// document tree of headings, texts, tables and pictures, and renders that tree on screen (the
// reporting screen's preview) or into a PDF file.
//
// Chapters: the intro (logos, project title, intro picture, reference table), the global project
// data (totals and structure), and per room its selection (room and diffuser tables, 3D room
// picture, technical table, sound spectrum with the noise gauge), its positioning (the surfaces
// with devices) and its simulation per section, season and profile (3D and 2D pictures, result,
// sound pressure and draught tables with the draught gauge).
//
// Every table and picture is a placeholder (class id, object id) that PlaceHolders() resolves;
// object ids are plain ints, so a report of any size keeps one picture per placeholder.
//
// Building a report never changes the project: values it needs are computed on the records in
// memory, and the project database's changed mark is left as it was.

#include "PageSettings.h"
#include "PdfReporting.h"
#include "TableFormatting.h"
#include "TextMarkup.h"

#include <QDate>
#include <QImage>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace brisavent {

class Cls_Client;
class Cls_Project;
class Cls_Room;
class Cls_SimProject;
class Cls_SimSetting;
class Cls_User;
class TRepObject;
class TPictureEncoder;
class TRoomSimulation;

// Placeholder classes of the report's tables and pictures.
enum TReportObject : int {
    RO_ClientLogo = 1,
    RO_FrontLogo = 2,
    RO_LogoTable = 3,
    RO_ProjectPicture = 4,
    RO_IntroPicture = 5,
    RO_TitleTable = 6,
    RO_ReferenceTable = 7,
    RO_TotalsTable = 8,
    RO_RoomTable = 9,
    RO_DiffuserTable = 10,
    RO_SupplyPhoto = 11,
    RO_ExhaustPhoto = 12,
    RO_TechnicalTable = 13,
    RO_NoiseGauge = 14,
    RO_SoundTable = 15,
    RO_SimulationTable = 16,
    RO_DraughtGauge = 18,
    RO_DraughtTable = 19,
    RO_PositioningPicture = 20,
    RO_SimulationPicture = 21,
    RO_ContentsTable = 22,
    RO_SummaryTable = 23,
    RO_FigureTable = 24,      // pictures side by side, their captions above them
    RO_ComfortPicture = 25,   // the comfort map of a room and season
    RO_ComfortTable = 26,     // the comfort figures of a room and season, and the comfort summary
};

// What the report contains.
struct TReportSections {
    bool AddOverView = true;
    bool AddSelection = true;
    bool AddPositioning = true;
    bool AddSummerVelocity = true;
    bool AddSummerTemp = true;
    bool AddWinterVelocity = true;
    bool AddWinterTemp = true;
    bool AddJetIntersections = true;
    bool AddFrontView = false;
    bool AddLeftView = false;
    // The comfort of the occupied zone per room and season, and a summary line per room.
    bool AddComfort = false;
};

// The project's data shown in the intro.
struct TReportIntro {
    QString ProjectName;
    QString Description;
    QString Version;
    QString UserName;     // the engineer: the account that makes the report
    QString ClientName;
    QString Reference;    // the project's reference
    QString Address;      // the project's address
    QDate Created;
    QDate LastChange;
    QDate ReportDate;     // the day the report is made (today when not set)
    QImage ClientLogo;
    QImage ProjectPicture;
};

// Called after each room: rooms done, rooms in all. False cancels the report.
using TReportProgress = std::function<bool(int Done, int Total)>;

class TReporting {
public:
    // The records the report is about (not owned; user, client and project may be null).
    TReporting(const Cls_User* TheUser, const Cls_Client* TheClient, const Cls_Project* TheProject,
               Cls_SimProject* TheSimProject);
    TReporting(TReportIntro Intro, Cls_SimProject* TheSimProject);
    ~TReporting();
    TReporting(const TReporting&) = delete;
    TReporting& operator=(const TReporting&) = delete;

    // Discards the previous content and builds the report. MainObject: the simulation project,
    // building, storey or room the report is about; RoomList: the rooms, in order; MsgNr: the
    // introductory text of the structure chapter. False (and no report) when Progress cancelled.
    bool BuildReport(int MsgNr, const TRepObject* MainObject, const QImage& IntroLogo, const QImage& IntroImage,
                     const std::vector<Cls_Room*>& RoomList, const TReportSections& Sections,
                     const TReportProgress& Progress = {});
    bool HasReport() const { return v_Markup != nullptr; }

    // Draws the report on Painter, Width wide, the window from YOffset down Height high;
    // returns the height of the whole report.
    double InterpretOnScreen(QPainter& Painter, double Width, double Height, double YOffset);
    // Writes the PDF file with the print logo in the running header. False when there is no
    // report or the file was not written (Result says why).
    bool InterpretForPdf(const QString& FileName, const QImage& PrintLogo, TPdfResult* Result = nullptr);

    // The resolver of the report's placeholders: pictures held compressed are handed out as they
    // are held (the layout needs only their size; the screen decodes those it shows).
    CB_GetPlaceHolder PlaceHolders() const;
    TTextMarkup* GetMarkup() const { return v_Markup.get(); }
    // The picture or table behind a placeholder; null when there is none. A picture held
    // compressed is decoded again: the pointer stays valid while a few other pictures are asked for.
    const QImage* GetPicture(int ClsId, int ObjId) const;
    TTableFormatting* GetTable(int ClsId, int ObjId) const;
    int PictureCount(int ClsId) const;
    // Bytes of decoded pictures the report holds: pictures kept decoded, pictures waiting to be
    // compressed, and pictures decoded again for the screen.
    qsizetype HeldPictureBytes() const;

    // "A" below 10 %, "B" below 20 %, "C" below 30 %, else "?".
    static QString DraughtClass(double DraughtRate);
    // An octave band level: "< 20" below 20 dB(A), else the whole number.
    static QString BandLevelText(double Level);
    // The titles of the draught gauge: the two zone limits and the rate with two decimals.
    static QString DraughtGaugeTitles(double DraughtRate);
    // The project's intro data from its records (any may be null).
    static TReportIntro IntroFromRecords(const Cls_User* TheUser, const Cls_Client* TheClient,
                                         const Cls_Project* TheProject, const Cls_SimProject* TheSimProject);

    // Noise rating above the room's maximum, draught rate beyond class C, velocity beyond the
    // range of the ISO 7730 draught model (0.5 m/s): what the results summary marks.
    static bool NROutside(double NR, double MaxNR) { return NR > MaxNR + 1e-9; }
    static bool DraughtOutside(double DraughtRate) { return !(DraughtRate < 30); }
    static bool VelocityOutside(double Velocity) { return !(Velocity <= 0.5); }
    // The energetic sum of octave band levels (dB); -inf for no band.
    static double LevelSum(const std::vector<double>& Levels);

    // The introductory texts of the structure chapter, one for each scope of a report.
    static constexpr int StructureMsgProject = 553;
    static constexpr int StructureMsgBuilding = 511;
    static constexpr int StructureMsgStorey = 551;
    static constexpr int StructureMsgRoom = 609;

    static constexpr int GaugeWidth = 320;
    static constexpr int GaugeHeight = 130;

private:

    void Clear();
    void SetupDocument();
    void AddIntro(const QImage& IntroLogo, const QImage& IntroImage);
    void AddContents();
    void MakeContents();
    void FillContents(const std::vector<TPdfOutlineEntry>& Outline);
    void AddOverview(int MsgNr, const TRepObject* MainObject, const std::vector<Cls_Room*>& Rooms);
    void FillSummary(const std::vector<Cls_Room*>& Rooms);
    // The rooms in the order of the project's tree (buildings, storeys, rooms as they were made);
    // rooms the tree does not hold follow in their given order.
    std::vector<Cls_Room*> TreeOrder(const std::vector<Cls_Room*>& RoomList) const;
    // The outline entries of a room's first paragraph: its building and storey when they change.
    void RoomBookmarks(TMarkupParagraph* First, Cls_Room& Room);
    void Bookmark(TMarkupParagraph* Paragraph, int Level, const QString& Title);
    // A picture with its caption above it, kept on one page together; returns the caption.
    TMarkupParagraph* Figure(int ClsId, QImage Picture, const QStringList& CaptionParts,
                             TMarkupParagraph** Placeholder = nullptr);
    // Pictures side by side in one row, each with its caption above it; returns the placeholder
    // of their table (null without pictures).
    TMarkupParagraph* FigureRow(int ClsId, const std::vector<std::pair<QImage, QStringList>>& Pictures);
    // "Figure n: " and the parts that are given, joined; numbers the figure.
    QString Caption(const QStringList& CaptionParts);
    // PageStart: the section begins a page (a room's first section, but for the first room's).
    void AddSelection(Cls_Room& Room, bool PageStart);
    void AddPositioning(Cls_Room& Room, bool PageStart);
    void AddSimulation(Cls_Room& Room, bool PageStart, const TReportSections& Sections);
    // Heading: the heading that goes with the season's first picture (none: nothing kept with it).
    void AddSeason(Cls_Room& Room, int View1, int View2, bool Summer, const TReportSections& Sections,
                   TMarkupParagraph* Heading);
    // The results of one view, season and profile; Done: its run when one was made already.
    void AddResultBlock(Cls_Room& Room, int View, bool Summer, bool Speed, const TReportSections& Sections,
                        double VelocityAirflow, std::shared_ptr<TRoomSimulation> Done = nullptr);

    // The section heading of a room: on a new page (PageStart) or kept together with its first
    // object (KeepWith).
    TMarkupParagraph* SectionHeading(const QString& Text, bool PageStart);
    void KeepWith(TMarkupParagraph* Heading, const TMarkupParagraph* Partner, bool PageStart);
    TMarkupParagraph* Text(const QString& TheText);
    TMarkupParagraph* NewLine();
    TMarkupParagraph* PlaceHolder(int ClsId, int ObjId, TTextAlign Align = AlignCentre);
    int AddPicture(int ClsId, QImage Picture);
    int AddTable(int ClsId, std::unique_ptr<TTableFormatting> Table);

    std::unique_ptr<TTableFormatting> NewTable(int Rows, int Cols) const;
    void TitleCell(TTableFormatting& T, int Row, int ColFrom, int ColTo, const QString& TheText) const;
    void PictureCell(TTableFormatting& T, int Row, int Col, int ClsId, const QImage& Picture);
    void LabelCell(TTableFormatting& T, int Row, int Col, const QString& TheText) const;
    void ValueCell(TTableFormatting& T, int Row, int Col, const QString& TheText,
                   TTextAlign Align = AlignTrailing) const;

    std::unique_ptr<TTableFormatting> RoomTable(Cls_Room& Room) const;
    TMarkupParagraph* AddDiffuserTable(Cls_Room& Room);
    std::unique_ptr<TTableFormatting> TechnicalTable(Cls_Room& Room) const;
    void AddSoundTable(Cls_Room& Room);
    // The comfort chapter (ReportComfort.cpp): a room's comfort page per season, then (Room null)
    // the summary of the rooms' comfort.
    void AddComfort(Cls_Room* Room, bool PageStart);
    void MakePageStructures(const QImage& PrintLogo);
    void MakeDocumentInfo();

    // The occupant's results of a room in one season, as the summary shows them.
    struct TSeasonResult {
        bool Valid = false;
        double Velocity = 0;
        double Temperature = 0;
        double DraughtRate = 0;
    };
    struct TRoomResults {
        TSeasonResult Season[2];   // summer, winter
    };
    TSeasonResult& ResultOf(const Cls_Room& Room, bool Summer) { return v_Results[&Room].Season[Summer ? 0 : 1]; }

    TReportIntro v_Intro;
    Cls_SimProject* v_SimProject;
    std::unique_ptr<TTextMarkup> v_Markup;
    std::map<int, std::vector<std::unique_ptr<TTableFormatting>>> v_Tables;
    // A picture of the report: decoded, or (most of them) held compressed by the encoder, which
    // lets its pixels go once they are compressed.
    struct TReportPicture {
        QImage Picture;
        const TStoredPicture* Stored = nullptr;
    };
    std::map<int, std::vector<TReportPicture>> v_Pictures;
    // The pictures last decoded again for the screen (most recent first), a few of them.
    mutable std::list<std::pair<std::pair<int, int>, QImage>> v_Decoded;
    // The pictures compressed for the PDF file while the report is built.
    std::unique_ptr<TPictureEncoder> v_Encoder;
    std::unique_ptr<TPageStructure> v_IntroHeader;
    std::unique_ptr<TPageStructure> v_IntroFooter;
    std::unique_ptr<TPageStructure> v_Header;
    std::unique_ptr<TPageStructure> v_Footer;
    std::map<const Cls_Room*, TRoomResults> v_Results;
    // A line of the comfort summary per room: name, ADPI, draught classes, PMV, head-to-ankle.
    std::vector<QStringList> v_ComfortSummary;
    // The outline entries in document order, and the rows of the contents table they fill.
    std::vector<TBookmark> v_Bookmarks;
    std::vector<int> v_ContentsRows;            // per entry: its row in the contents table, or -1
    TTableFormatting* v_Contents = nullptr;
    TTableFormatting* v_Summary = nullptr;
    int v_FigureCount = 0;
    Cls_Room* v_PendingRoom = nullptr;          // the room whose first heading is still to come
    const void* v_LastBuilding = nullptr;
    const void* v_LastFloor = nullptr;
    TColor v_TitleFG = 0xFFFFFFFF;
    TColor v_TitleBG = 0xFF006FAD;
    TColor v_TextTitleFG = 0xFF5781B9;
    TColor v_TextFG = 0xFF4A4A4A;
    TColor v_TextBG = 0xFFFFFFFF;
};

} // namespace brisavent
