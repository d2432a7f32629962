#pragma once
// The program's own messages (data/messages.txt, line n = message n; they follow the catalogue's
// 701 numbered texts) that code refers to by name. The parameters each one takes are given with it.

namespace brisavent {

// The program's update: the download, its checks, and an update that failed.
inline constexpr int kMsgDownloadNoAnswer = 702;     // $1 server
inline constexpr int kMsgDownloadRefused = 703;      // $1 status, $2 file
inline constexpr int kMsgDownloadNoChecksum = 704;   // $1 file
inline constexpr int kMsgDownloadIncomplete = 705;   // $1 file, $2 bytes received, $3 bytes announced
inline constexpr int kMsgDownloadChecksum = 706;     // $1 file
inline constexpr int kMsgDownloadNotProgram = 707;   // $1 file
inline constexpr int kMsgDownloadCannotWrite = 708;  // $1 path, $2 reason
inline constexpr int kMsgDownloadCancelled = 709;
inline constexpr int kMsgUpdateFailed = 710;         // $1 new file, $2 what the helper reported
inline constexpr int kMsgDownloadProgress = 711;     // $1 MB received, $2 MB in all
inline constexpr int kMsgHelperNotStarted = 712;     // $1 reason
inline constexpr int kMsgUpdateNotNewer = 713;       // $1 file
inline constexpr int kMsgUpdateByPackageManager = 784;  // $1 the new program version
// A project file given on the command line whose project the user does not have; $1 project, $2 file.
inline constexpr int kMsgProjectOfFileUnknown = 785;

// The servers' transport and answers; $1 the database's logical name.
inline constexpr int kMsgConnectionClosed = 714;  // closed before the answer was complete
inline constexpr int kMsgAnswerTooLarge = 715;
inline constexpr int kMsgAnswerTooSlow = 716;     // the request's deadline passed
inline constexpr int kMsgRedirectRefused = 717;   // sent on to another origin
inline constexpr int kMsgAnswerUnreadable = 718;  // not well-formed, nested too deeply, values that do not read
// A read the server answered with a refusal; $1 the table, $2 the database.
inline constexpr int kMsgReadRefused = 719;

// Store files; $1 the database's logical name, $2 the file name.
inline constexpr int kMsgNotRegularFile = 720;       // a folder, pipe or device, for reading or as a save target
inline constexpr int kMsgFileOfOtherDatabase = 721;  // $3 the database whose tables the file holds
inline constexpr int kMsgFileWithoutTables = 722;
inline constexpr int kMsgUnknownFileVersion = 723;   // $3 the file's version
inline constexpr int kMsgDamagedFile = 724;

// brisavent-server's own answers and complaints (it answers in English).
inline constexpr int kMsgStorageFailed = 725;          // a 500 answer; the cause goes to the log
inline constexpr int kMsgDatabaseDamaged = 726;        // $1 file, $2 what SQLite's check found
inline constexpr int kMsgAddressInUse = 727;           // $1 address:port
inline constexpr int kMsgTooManyLogins = 728;          // $1 seconds to wait
inline constexpr int kMsgPasswordControls = 729;
inline constexpr int kMsgFormNotUtf8 = 730;
inline constexpr int kMsgFieldTwice = 731;             // $1 field
inline constexpr int kMsgServerAnswerTooLarge = 732;   // $1 bytes
inline constexpr int kMsgServerBusy = 733;
inline constexpr int kMsgRequestTooSlow = 734;
inline constexpr int kMsgEncodingUnsupported = 735;
inline constexpr int kMsgVersionUnsupported = 736;
// The portal refuses logins for a while after too many wrong passwords.
inline constexpr int kMsgLoginThrottled = 761;

// The sizing of a range: candidate rows left out because a value is not a finite number; $1 how many.
inline constexpr int kMsgSizesNotComputed = 758;

// Its database (the SQLite file or a PostgreSQL database), at start.
inline constexpr int kMsgDatabaseNewer = 762;          // $1 database, $2 its layout version, $3 the server's
inline constexpr int kMsgColumnType = 763;             // $1 column, $2 table, $3 database, $4 its type, $5 the type needed
inline constexpr int kMsgDatabaseUnreachable = 764;    // $1 database address (no password), $2 why
inline constexpr int kMsgPasswordOnCommandLine = 765;
inline constexpr int kMsgDatabaseAddress = 766;
// Its database while it answers: silent too long (a 503 answer), and a stop that ends the waits.
inline constexpr int kMsgDatabaseSilent = 795;         // $1 seconds
inline constexpr int kMsgServerStopping = 796;
// A change based on a version of the record older than the stored one (a 409 answer).
inline constexpr int kMsgRecordChanged = 797;          // $1 the stored version
// The program: its change of a record on the server was refused, since someone else changed it.
inline constexpr int kMsgChangedByOthers = 798;

// What the screens and the shell say about files, a second start and the picture choosers.
namespace msg {

// A file chosen for import is no exchange file of this program at all.
constexpr int FileNotExchange = 737;
// "$1": the file's name. It begins like an exchange file but cannot be read to its end.
constexpr int FileDamaged = 738;
constexpr int FileMissing = 739;
// It exists but may not be opened (permissions, a folder).
constexpr int FileNotReadable = 740;
// It was written by a newer program.
constexpr int FileTooNew = 741;
constexpr int FileNotWritten = 742;
// "$1": the project's name. Its stored content cannot be read.
constexpr int ProjectContentDamaged = 743;
// A second start on the same data folder: shown by the running program, which came forward.
constexpr int StartedAgain = 744;
// Titles of the picture choosers: what is accepted and that larger pictures are made smaller.
constexpr int ChooseClientLogo = 745;
constexpr int ChooseOwnerLogo = 746;
constexpr int ChooseProjectPicture = 747;
// "$1": the file's name. A chosen picture that is neither PNG nor JPEG.
constexpr int NotAPicture = 748;
// Said by a second start on the same data folder, which then ends.
constexpr int AlreadyRunning = 749;

// The room data.
constexpr int NegativeComfortDistance = 750;  // a comfort zone distance below 0
constexpr int ReverberationTooShort = 751;    // $1: the shortest reverberation time of the room
constexpr int HoverRoomNoiseRate = 752;       // the room panel's maximum noise rating field
constexpr int HoverCloseExplanation = 753;    // the close button of the room type explanation
// The configuration tree: what a building and a storey hold.
constexpr int BuildingCounts = 754;           // $1 storeys, $2 rooms
constexpr int FloorCounts = 755;              // $1 rooms
// The reporting screen while a report of many rooms is built: $1 rooms done, $2 rooms in all.
constexpr int ReportProgress = 767;
// Room values: a text that is no number, and the bounds no room passes.
constexpr int NotANumber = 788;
constexpr int AirflowTooLarge = 789;          // $1 the largest airflow of the room
constexpr int RoomTooLarge = 790;             // $1 the largest width and depth, $2 the largest height
constexpr int NoiseRateRange = 791;           // $1 lowest, $2 highest rating
// Warnings: a supply on the wrong side of the room's temperature for its season.
constexpr int SummerSupplyWarm = 792;
constexpr int WinterSupplyCold = 793;
// A stored room refused on load: $1 the room, $2 the value's name, $3 the value.
constexpr int StoredRoomRefused = 794;

} // namespace msg

} // namespace brisavent
