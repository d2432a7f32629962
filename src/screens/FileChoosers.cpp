// The file dialogs, filters and file errors of the screens.
#include "FileChoosers.h"
#include "MessageIds.h"

#include "ClClient.h"
#include "ClImage.h"
#include "ClProject.h"
#include "DateTimeNumber.h"
#include "FormTranslation.h"
#include "Frame_NoData.h"
#include "FileDBAccess.h"
#include "Frame_ShortMessage.h"
#include "MetaData.h"
#include "MetaException.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "MessageNumbers.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <cmath>
#include <map>

namespace brisavent {

namespace {

// The folder each kind of file was last chosen in, for the dialogs of this session.
std::map<QString, QString>& LastFolders()
{
    static std::map<QString, QString> folders;
    return folders;
}

// Whether the file begins with the header of this program's files.
bool CarriesSignature(const QString& FileName)
{
    QFile file(FileName);
    TMetaData* meta = TMetaData::GetMetaStructure();
    if (!meta || !file.open(QIODevice::ReadOnly))
        return false;
    try {
        TBinFileReader reader(file, QString(), FileName);
        reader.ReadHeader(meta->GetSignature(), std::numeric_limits<int>::max());
        return true;
    } catch (const TMetaDBException& e) {
        // Past the signature only the version can be refused; a header cut short is no header.
        return e.HelpContext() != 87 && e.HelpContext() != kMsgDamagedFile;
    }
}

} // namespace

QString StartFolder(const QString& Filter)
{
    const auto at = LastFolders().find(Filter);
    if (at != LastFolders().end() && QFileInfo(at->second).isDir())
        return at->second;
    return QDir::homePath();
}

void RememberFolder(const QString& Filter, const QString& Chosen)
{
    if (!Chosen.isEmpty())
        LastFolders()[Filter] = QFileInfo(Chosen).absolutePath();
}

QString ChooseSaveFile(QWidget* Owner, const QString& Title, const QString& Filter)
{
    const QString chosen = QFileDialog::getSaveFileName(Owner, Title, StartFolder(Filter), Filter);
    RememberFolder(Filter, chosen);
    return chosen;
}

QString ChooseOpenFile(QWidget* Owner, const QString& Title, const QString& Filter)
{
    const QString chosen = QFileDialog::getOpenFileName(Owner, Title, StartFolder(Filter), Filter);
    RememberFolder(Filter, chosen);
    return chosen;
}

QString ExportFileFilter()
{
    return TBaseMsg::GetUnicodeString(msg::ExportedFiles) + QStringLiteral(" (*.exp)");
}

QString PictureFileFilter()
{
    return TBaseMsg::GetUnicodeString(msg::PictureFiles) + QStringLiteral(" (*.png *.jpg *.jpeg)");
}

int FileErrorMessage(const TMetaDBException& Error, const QString& FileName, bool Writing)
{
    if (dynamic_cast<const TMetaServerException*>(&Error))
        return 0;
    if (Writing)
        return msg::FileNotWritten;
    const QFileInfo info(FileName);
    if (!info.exists())
        return msg::FileMissing;
    QFile file(FileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return msg::FileNotReadable;
    if (Error.HelpContext() == 88)
        return msg::FileTooNew;
    if (Error.HelpContext() == kMsgNotRegularFile)
        return msg::FileNotReadable;
    // A file of the program's other kind (a project file chosen for an import).
    if (Error.HelpContext() == kMsgFileOfOtherDatabase)
        return msg::FileNotExchange;
    // The store refuses a file for its header or for its content: one that does not even begin
    // like this program's files is another kind of file; one that does is damaged.
    return CarriesSignature(FileName) ? msg::FileDamaged : msg::FileNotExchange;
}

void ShowFileError(TFrm_ShortMessage* Bar, const TMetaDBException& Error, const QString& FileName, bool Writing)
{
    if (!Bar)
        return;
    const int nr = FileErrorMessage(Error, FileName, Writing);
    if (nr == 0)
        Bar->ShowMessageText(Error.Message());
    else
        Bar->ShowErrorMessage(nr, {QFileInfo(FileName).fileName()});
}

} // namespace brisavent
