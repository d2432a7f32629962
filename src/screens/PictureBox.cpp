// Pictures in forms: prepared, shown with upload and delete icons, asked for and cleared.
#include "PictureBox.h"

#include "FormKit.h"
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

QToolButton* IconButton(char Kind, const char* Name, QWidget* Parent)
{
    auto* b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setIcon(DrawnIcon(Kind));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    // Strong focus lets the icons be reached with the Tab key as well as clicked.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

QImage PreparePicture(const QImage& Source, double ControlWidth)
{
    if (Source.isNull())
        return {};
    // Example: a 400x300 source gives a 400x400 square with the picture drawn at (0, 50), centred
    // vertically.
    const int side = std::max(Source.width(), Source.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter p(&square);
        p.drawImage(QPoint((side - Source.width()) / 2, (side - Source.height()) / 2), Source);
    }
    // With ControlWidth 100 the limit is 300, so the 400 square becomes 300x300. A ControlWidth
    // that rounds to 0 or below disables the limit.
    const int limit = int(std::nearbyint(3 * ControlWidth));
    if (limit > 0 && side > limit)
        square = square.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return square;
}

QImage LoadPictureFile(const QString& FileName, double ControlWidth)
{
    // An empty name, a directory or a missing file gives a null picture without opening anything.
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return {};
    // The content decides, not the name: only what the filter offers is read.
    QImageReader reader(FileName);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // format() is empty for content that cannot be read, so such a file is refused here too.
    if (format != "png" && format != "jpeg")
        return {};
    return PreparePicture(reader.read(), ControlWidth);
}

TPictureBox::TPictureBox(QWidget* Parent, const char* ImageName, const char* UploadName, const char* DeleteName, int Side)
    : QWidget(Parent)
{
    Img_Picture = new QLabel(this);
    Img_Picture->setObjectName(QLatin1String(ImageName));
    Img_Picture->setFixedSize(Side, Side);
    Img_Picture->setAlignment(Qt::AlignCenter);
    Img_Picture->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #d0d8e4; background: white; }"));
    Img_Upload = IconButton('u', UploadName, this);
    Img_Delete = IconButton('x', DeleteName, this);
    auto* icons = new QVBoxLayout;
    icons->addWidget(Img_Upload);
    icons->addWidget(Img_Delete);
    icons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Img_Picture);
    row->addLayout(icons);
    row->addStretch();
    // Starting with no picture also hides the delete icon.
    SetPicture({});
}

void TPictureBox::SetPicture(const QImage& Picture)
{
    // The prepared picture is kept at full size for Control; only the shown pixmap is shrunk.
    v_Picture = Picture;
    if (Picture.isNull())
        Img_Picture->clear();
    else
        Img_Picture->setPixmap(QPixmap::fromImage(Picture.scaled(Img_Picture->size() - QSize(2, 2), Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation)));
    Img_Delete->setVisible(!Picture.isNull());
}

int TPictureBox::ControlWidth() const
{
    return Img_Picture->width();
}

TImageControl TPictureBox::Control() const
{
    TImageControl c;
    c.Bitmap = v_Picture;
    c.Width = Img_Picture->width();
    c.Height = Img_Picture->height();
    return c;
}

void UploadPicture(TPictureBox* Box, const TFileChooser& Chooser, int TitleMsg, double LimitWidth, QWidget* Owner,
                   TFrm_ShortMessage* Bar)
{
    const QString chosen = Chooser(Owner, TBaseMsg::GetUnicodeString(TitleMsg), PictureFileFilter());
    // A cancelled dialog leaves the picture and any shown error untouched.
    if (chosen.isEmpty())
        return;
    const QImage picture = LoadPictureFile(chosen, LimitWidth);
    if (picture.isNull()) {
        if (Bar)
            Bar->ShowErrorMessage(QFileInfo(chosen).isFile() ? msg::NotAPicture : msg::FileMissing, {QFileInfo(chosen).fileName()});
        return;
    }
    // A previous error is cleared only when a picture was actually loaded.
    ClearErrorBar(Bar);
    Box->SetPicture(picture);
}

void AskClearPicture(TPictureBox* Box, int QuestionMsg, const TManageCallbacks& Callbacks, QWidget* Screen)
{
    // Without a question callback, nothing is disabled and the picture stays.
    if (!Callbacks.SetupQuestion)
        return;
    Screen->setEnabled(false);
    // The shell closes the question when it is answered.
    QPointer<TPictureBox> box(Box);
    // Guarded pointers let the answer arrive after the box or screen was deleted; the steps for a
    // deleted one are skipped.
    QPointer<QWidget> screen(Screen);
    Callbacks.SetupQuestion(QuestionMsg, {}, [box, screen](bool yes) {
        if (yes && box)
            box->SetPicture({});
        if (screen)
            screen->setEnabled(true);
    });
}

} // namespace brisavent
