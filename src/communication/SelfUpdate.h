#pragma once
// Renewing the program when the server's version record is ahead of it. All files live in the
// program's folder (the folder of the running executable):
//   brisavent            the program
//   brisavent_PV..._UDBV...   a downloaded version, named after the server's version record
//   brisavent-helper     the helper that swaps the files once the program has ended
//   brisavent_Old        the previous program, kept until the new one starts
// The program notes the downloaded and its own file name in the settings (section "Renew"),
// writes the helper from its resources, downloads the new file in the background, starts the
// helper with its process id and closes; the next start removes the helper and the old file.
// A downloaded version is installed only with a good signature of the release key (see
// ReleaseSignature.h). The helper starts the new version with BRISAVENT_UPDATE_MARKER naming a
// file the new version writes once it runs; a version that writes none in time is replaced by the
// previous one again. The steps of an update go to "update.log" in the data folder.

#include <QString>
#include <QStringList>

#include <optional>

namespace brisavent {

class Cls_Version;

// An update that the helper could not finish, noted in the settings for the next start.
struct TUpdateFailure {
    QString NewVersion;  // the downloaded file it tried to put in place
    QString Reason;      // an English text of the term table
};

class TSelfUpdate {
public:
    TSelfUpdate() = delete;

    static constexpr const char* ProgramFile = "brisavent";
    static constexpr const char* HelperFile = "brisavent-helper";
    static constexpr const char* OldProgramFile = "brisavent_Old";
    // Where the desktop program carries the helper.
    static constexpr const char* HelperResource = ":/update/brisavent-helper";

    // The folder and the full path of the running executable.
    static QString ProgramFolder();
    static QString RunningFile();
    // "brisavent" + the version record's file name part, for example brisavent_PV6.7_PDBV1.1_UDBV2.1.
    static QString NewProgramName(const Cls_Version& Version);

    // The public key (32 raw bytes) the program's downloads must be signed with; each desktop
    // program sets the one it was built with at its start. Without one nothing is installed. On
    // the user-interface thread only.
    static void SetReleaseKey(const QByteArray& PublicKey);
    static QByteArray ReleaseKey();

    // The variable through which the helper asks a new version to say that it started.
    static constexpr const char* StartedMarkerVariable = "BRISAVENT_UPDATE_MARKER";
    // At the program's start: a program the helper started writes the marker it asks for (and
    // leaves the files alone: the helper is still at work); any other start removes what an
    // update left behind (RemoveUpdateLeftovers).
    static void AtStart(const QString& Folder, const QString& Running);

    // Deletes the helper and the previous program in Folder; a file that is Running itself (the
    // previous program started by hand) is kept. A failing deletion is ignored. Returns the names
    // of the files deleted.
    static QStringList RemoveUpdateLeftovers(const QString& Folder, const QString& Running);
    // Notes the downloaded file's and the running file's names (no folder) for the helper.
    static void SaveRenewInfo(const QString& NewName, const QString& OldName);
    // Writes the helper program from Source into Folder (replacing an earlier one, mode 0755).
    static bool WriteHelper(const QString& Folder, const QString& Source, QString& Error);
    // Starts the helper of Folder, detached, telling it to wait for this process to end.
    static bool RunUpdateHelper(const QString& Folder, QString& Error);

    // The failure the helper noted for NewName's update, if any: that update is not tried again
    // by itself, only when the user asks.
    static std::optional<TUpdateFailure> FailureOf(const QString& NewName);
    // Forgets a noted failure.
    static void ClearFailure();
    // True when the helper already installed NewName: a program that is still outdated after that
    // got a file that does not bring the announced version, and must not install it again.
    static bool WasInstalled(const QString& NewName);

    // True when File belongs to the system's package manager and must not replace itself: its
    // folder may not be written by this user, or dpkg lists it among an installed package's files
    // (in $DPKG_ADMINDIR/info/*.list, /var/lib/dpkg by default).
    static bool IsInstalledByPackage(const QString& File);
};

} // namespace brisavent
