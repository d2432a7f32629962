#pragma once
// The program's own messages (data/messages.txt, line n = message n; they follow the catalogue's
// 701 numbered texts) that code refers to by name. The parameters each one takes are given with it.

#include "MessageIds.h"

namespace brisavent {

// The program's update: the download, its checks, and an update that failed.
inline constexpr int kMsgDownloadNoAnswer = msg::TheNewVersionCouldNot;     // $1 server
inline constexpr int kMsgDownloadRefused = msg::TheNewVersionCouldNot703;      // $1 status, $2 file
inline constexpr int kMsgDownloadNoChecksum = msg::TheServerPublishesNoChecksum;   // $1 file
inline constexpr int kMsgDownloadIncomplete = msg::TheDownloadOfIsIncomplete;   // $1 file, $2 bytes received, $3 bytes announced
inline constexpr int kMsgDownloadChecksum = msg::TheDownloadedFileDoesNot;     // $1 file
inline constexpr int kMsgDownloadNotProgram = msg::TheDownloadedFileIsNot;   // $1 file
inline constexpr int kMsgDownloadCannotWrite = msg::TheNewVersionCouldNot708;  // $1 path, $2 reason
inline constexpr int kMsgDownloadCancelled = msg::TheDownloadOfTheNew;
inline constexpr int kMsgUpdateFailed = msg::TheUpdateToFailedThe;         // $1 new file, $2 what the helper reported
inline constexpr int kMsgDownloadProgress = msg::DownloadingTheNewVersionOf;     // $1 MB received, $2 MB in all
inline constexpr int kMsgHelperNotStarted = msg::TheUpdateHelperCouldNot;     // $1 reason
inline constexpr int kMsgUpdateNotNewer = msg::TheNewVersionWasInstalled;       // $1 file
inline constexpr int kMsgUpdateByPackageManager = msg::VersionOfBrisaventIsAvailable;  // $1 the new program version
inline constexpr int kMsgDownloadRedirected = msg::TheNewVersionCouldNot795;   // $1 server
inline constexpr int kMsgDownloadUnsigned = msg::TheServerPublishesNoSignature;     // $1 file
inline constexpr int kMsgDownloadBadSignature = msg::TheSignatureOfTheNew; // $1 file
inline constexpr int kMsgUpdateNoReleaseKey = msg::ThisProgramWasBuiltWithout;   // $1 file
// A project file given on the command line whose project the user does not have; $1 project, $2 file.
inline constexpr int kMsgProjectOfFileUnknown = msg::TheProjectOfTheFile;

// The servers' transport and answers; $1 the database's logical name.
inline constexpr int kMsgConnectionClosed = msg::TheServerOfDatabaseClosed;  // closed before the answer was complete
inline constexpr int kMsgAnswerTooLarge = msg::TheAnswerOfTheServer;
inline constexpr int kMsgAnswerTooSlow = msg::TheServerOfDatabaseDid;     // the request's deadline passed
inline constexpr int kMsgRedirectRefused = msg::TheServerOfDatabaseSent;   // sent on to another origin
inline constexpr int kMsgAnswerUnreadable = msg::TheAnswerOfTheServer718;  // not well-formed, nested too deeply, values that do not read
// A read the server answered with a refusal; $1 the table, $2 the database.
inline constexpr int kMsgReadRefused = msg::TheServerRefusedToRead;

// Store files; $1 the database's logical name, $2 the file name.
inline constexpr int kMsgNotRegularFile = msg::DatabaseFilenameIsNotA;       // a folder, pipe or device, for reading or as a save target
inline constexpr int kMsgFileOfOtherDatabase = msg::DatabaseFilenameHoldsTheTables;  // $3 the database whose tables the file holds
inline constexpr int kMsgFileWithoutTables = msg::DatabaseFilenameHoldsNoneOf;
inline constexpr int kMsgUnknownFileVersion = msg::DatabaseFilenameHasVersionWhich;   // $3 the file's version
inline constexpr int kMsgDamagedFile = msg::DatabaseFilenameIsDamagedIts;

// brisavent-server's own answers and complaints (it answers in English).
inline constexpr int kMsgStorageFailed = msg::TheServerCouldNotComplete;          // a 500 answer; the cause goes to the log
inline constexpr int kMsgDatabaseDamaged = msg::TheDatabaseIsDamagedAnd;        // $1 file, $2 what SQLite's check found
inline constexpr int kMsgAddressInUse = msg::TheAddressIsAlreadyIn;           // $1 address:port
inline constexpr int kMsgTooManyLogins = msg::TooManyFailedLoginsPlease;          // $1 seconds to wait
inline constexpr int kMsgPasswordControls = msg::ThePasswordMustNotContain;
inline constexpr int kMsgFormNotUtf8 = msg::TheFormContainsTextThat;
inline constexpr int kMsgFieldTwice = msg::TheFieldIsNamedMore;             // $1 field
inline constexpr int kMsgServerAnswerTooLarge = msg::TheAnswerWouldExceedThe;   // $1 bytes
inline constexpr int kMsgServerBusy = msg::TheServerIsBusyPlease;
inline constexpr int kMsgRequestTooSlow = msg::TheRequestDidNotArrive;
inline constexpr int kMsgEncodingUnsupported = msg::ThisTransferEncodingIsNot;
inline constexpr int kMsgVersionUnsupported = msg::ThisHttpVersionIsNot;
// The portal refuses logins for a while after too many wrong passwords.
inline constexpr int kMsgLoginThrottled = msg::TooManyFailedLoginsFor;

// The sizing of a range: candidate rows left out because a value is not a finite number; $1 how many.
inline constexpr int kMsgSizesNotComputed = msg::OfTheSizesFoundGive;

// Its database (the SQLite file or a PostgreSQL database), at start.
inline constexpr int kMsgDatabaseNewer = msg::TheDatabaseHasTheLayout;          // $1 database, $2 its layout version, $3 the server's
inline constexpr int kMsgColumnType = msg::TheColumnOfTheTable;             // $1 column, $2 table, $3 database, $4 its type, $5 the type needed
inline constexpr int kMsgDatabaseUnreachable = msg::CannotConnectToThePostgresql;    // $1 database address (no password), $2 why
inline constexpr int kMsgPasswordOnCommandLine = msg::ThePasswordInDatabaseCan;
inline constexpr int kMsgDatabaseAddress = msg::DatabaseTakesTheAddressOf;
// Its database while it answers: silent too long (a 503 answer), and a stop that ends the waits.
inline constexpr int kMsgDatabaseSilent = msg::TheDatabaseDidNotAnswer;         // $1 seconds
inline constexpr int kMsgServerStopping = msg::TheServerIsStoppingPlease;
// A change based on a version of the record older than the stored one (a 409 answer).
inline constexpr int kMsgRecordChanged = msg::SomeoneElseChangedThisRecord;          // $1 the stored version
// The program: its change of a record on the server was refused, since someone else changed it.
inline constexpr int kMsgChangedByOthers = msg::SomeoneElseChangedThisProject;

// What the screens and the shell say about files, a second start and the picture choosers.
namespace msg {

// A file chosen for import is no exchange file of this program at all.
constexpr int FileNotExchange = ThisFileIsNotA;
// "$1": the file's name. It begins like an exchange file but cannot be read to its end.
constexpr int FileDamaged = TheFileIsDamagedAnd;
constexpr int FileMissing = TheFileDoesNotExist;
// It exists but may not be opened (permissions, a folder).
constexpr int FileNotReadable = TheFileCannotBeOpened;
// It was written by a newer program.
constexpr int FileTooNew = TheFileComesFromA;
constexpr int FileNotWritten = TheFileCannotBeWritten;
// "$1": the project's name. Its stored content cannot be read.
constexpr int ProjectContentDamaged = TheContentOfTheProject;
// A second start on the same data folder: shown by the running program, which came forward.
constexpr int StartedAgain = BrisaventWasStartedAgainWith;
// Titles of the picture choosers: what is accepted and that larger pictures are made smaller.
constexpr int ChooseClientLogo = SelectTheClientLogoPng;
constexpr int ChooseOwnerLogo = SelectTheProjectOwnerLogo746;
constexpr int ChooseProjectPicture = SelectTheProjectPicturePng;
// "$1": the file's name. A chosen picture that is neither PNG nor JPEG.
constexpr int NotAPicture = TheFileIsNotA;
// Said by a second start on the same data folder, which then ends.
constexpr int AlreadyRunning = BrisaventIsAlreadyRunningWith;

// The room data.
constexpr int NegativeComfortDistance = AComfortZoneDistanceCannot;  // a comfort zone distance below 0
constexpr int ReverberationTooShort = AReverberationTimeMustBe;    // $1: the shortest reverberation time of the room
constexpr int HoverRoomNoiseRate = EnterTheMaximumNoiseRate;       // the room panel's maximum noise rating field
constexpr int HoverCloseExplanation = ClosesThisExplanationAndReturns;    // the close button of the room type explanation
// The configuration tree: what a building and a storey hold.
constexpr int BuildingCounts = StoreysRooms;           // $1 storeys, $2 rooms
constexpr int FloorCounts = Rooms;              // $1 rooms
// The reporting screen while a report of many rooms is built: $1 rooms done, $2 rooms in all.
constexpr int ReportProgress = BuildingTheReportRoomOf;
// Room values: a text that is no number, and the bounds no room passes.
constexpr int NotANumber = TheValueIsNotA;
constexpr int AirflowTooLarge = TheAirflowIsMoreThan;          // $1 the largest airflow of the room
constexpr int RoomTooLarge = ARoomIsAtMost;             // $1 the largest width and depth, $2 the largest height
constexpr int NoiseRateRange = TheMaximumNoiseRatingLies;           // $1 lowest, $2 highest rating
// Warnings: a supply on the wrong side of the room's temperature for its season.
constexpr int SummerSupplyWarm = TheSummerSupplyAirIs;
constexpr int WinterSupplyCold = TheWinterSupplyAirIs;
// A stored room refused on load: $1 the room, $2 the value's name, $3 the value.
constexpr int StoredRoomRefused = TheRoomHoldsAValue;

} // namespace msg

} // namespace brisavent
