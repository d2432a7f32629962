#pragma once
// The file dialogs of the screens (each opening in the folder last used for its kind of file),
// the file filters, and what the user is told when a chosen file cannot be used.

#include <QString>

#include <functional>

class QWidget;

namespace brisavent {

class TFrm_ShortMessage;
class TMetaDBException;

// Asks for a file: (owner, title, filter) -> the chosen file name, empty when cancelled. Screens
// keep one as a member so that tests can answer without a modal dialog.
using TFileChooser = std::function<QString(QWidget* Owner, const QString& Title, const QString& Filter)>;
// The file dialogs open in the folder last used for files of the same filter, and in the user's
// home folder the first time.
QString ChooseSaveFile(QWidget* Owner, const QString& Title, const QString& Filter);
QString ChooseOpenFile(QWidget* Owner, const QString& Title, const QString& Filter);
// The folder a dialog with Filter opens in, and the file chosen in the last one.
QString StartFolder(const QString& Filter);
void RememberFolder(const QString& Filter, const QString& Chosen);

// File filters of exchange files and of pictures, in the current language. The picture filter
// names every kind of picture that is read (PNG and JPEG).
QString ExportFileFilter();
QString PictureFileFilter();

// Tells the user, in the error bar, why a file chosen for import (Writing false) or export
// (Writing true) could not be used: in words the user can act on, naming only the file, never the
// store's insides. A failure of the server is shown with its own message.
void ShowFileError(TFrm_ShortMessage* Bar, const TMetaDBException& Error, const QString& FileName, bool Writing);
// The message ShowFileError shows for a file store failure (0: a server failure, shown as is).
int FileErrorMessage(const TMetaDBException& Error, const QString& FileName, bool Writing);

} // namespace brisavent
