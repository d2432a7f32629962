// The main window's part in the program's update: whether the package manager updates it, the
// download with its progress on the login screen, the helper that swaps the program file once
// this process has ended, and what the login screen says when a step fails.

#include "MainUI.h"

#include "BrisaventDB.h"
#include "ClVersion.h"
#include "Frame_Intro.h"
#include "MessageNumbers.h"
#include "PreferenceStores.h"
#include "SelfUpdate.h"
#include "Translation.h"

#include <QDir>
#include <QFileInfo>

namespace brisavent {

void TFrm_Brisavent::StartSelfUpdate()
{
    if (LeaveUpdateToPackageManager())
        return;
    const QString name = TSelfUpdate::NewProgramName(*v_CurrentVersion);
    v_UpdateFile = QDir(TSelfUpdate::ProgramFolder()).filePath(name);
    // The file was installed and the program is still behind: installing it again changes nothing.
    if (TSelfUpdate::WasInstalled(name)) {
        UpdateFailed(kMsgUpdateNotNewer, {name});
        return;
    }
    // An update that failed before is not tried again by itself: the user sees why and may try.
    if (const auto failure = TSelfUpdate::FailureOf(name)) {
        UpdateFailed(kMsgUpdateFailed, {name, TTranslation::TermFor(failure->Reason, 1, TPreferences::GetLanguageIndex())});
        return;
    }
    BeginDownload();
}

bool TFrm_Brisavent::LeaveUpdateToPackageManager()
{
    if (!TSelfUpdate::IsInstalledByPackage(TSelfUpdate::RunningFile()))
        return false;
    v_UpdateByPackage = true;
    v_UpdateMsg = kMsgUpdateByPackageManager;
    v_UpdateParams = {Cls_Version::Version2String(v_CurrentVersion->ProgramNumber())};
    if (v_FrmIntro)
        v_FrmIntro->UpdateByPackageManager(v_UpdateMsg, v_UpdateParams);
    return true;
}

void TFrm_Brisavent::BeginDownload()
{
    v_UpdateMsg = 0;
    v_UpdateParams.clear();
    TSelfUpdate::ClearFailure();
    const QString folder = TSelfUpdate::ProgramFolder();
    TSelfUpdate::SaveRenewInfo(QFileInfo(v_UpdateFile).fileName(), QFileInfo(TSelfUpdate::RunningFile()).fileName());
    QString error;
    if (!TSelfUpdate::WriteHelper(folder, QLatin1String(TSelfUpdate::HelperResource), error)) {
        UpdateFailed(kMsgDownloadCannotWrite, {QDir(folder).filePath(QLatin1String(TSelfUpdate::HelperFile)), error});
        return;
    }
    TBrisaventDB::DownloadVersion(
        v_UpdateFile,
        [this](qint64 received, qint64 total) {
            if (v_FrmIntro)
                v_FrmIntro->SetDownloadProgress(received, total);
        },
        [this](int msg, const QStringList& params) {
            if (msg != 0)
                UpdateFailed(msg, params);
            else
                RunUpdateHelper();
        });
}

void TFrm_Brisavent::RunUpdateHelper()
{
    QString error;
    if (!TSelfUpdate::RunUpdateHelper(TSelfUpdate::ProgramFolder(), error)) {
        UpdateFailed(kMsgHelperNotStarted, {error});
        return;
    }
    if (v_FrmIntro)
        v_FrmIntro->DownloadFinished();
    // The helper waits for this process to end before it swaps the files.
    close();
}

void TFrm_Brisavent::UpdateFailed(int MsgNr, const QStringList& Params)
{
    v_UpdateMsg = MsgNr;
    v_UpdateParams = Params;
    if (v_FrmIntro)
        v_FrmIntro->DownloadFailed(MsgNr, Params);
}

} // namespace brisavent
