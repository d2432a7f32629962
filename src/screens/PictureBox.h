#pragma once
// Pictures in forms: a picture prepared for its control, the picture control with its upload and
// delete icons, and asking for a picture file or for clearing it.

#include "ClImage.h"
#include "FileChoosers.h"
#include "ManageCallbacks.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QToolButton;

namespace brisavent {

class TFrm_ShortMessage;

// The picture placed, centred and scaled to fit, on a transparent square whose side is the larger
// of its width and height; a square wider than three times ControlWidth (rounded) is scaled down
// to that. A null picture stays null.
QImage PreparePicture(const QImage& Source, double ControlWidth);

// A picture control with its upload and delete icons. The picture is what the user sees; the
// delete icon shows only while there is one.
class TPictureBox : public QWidget {
public:
    TPictureBox(QWidget* Parent, const char* ImageName, const char* UploadName, const char* DeleteName, int Side = 100);
    void SetPicture(const QImage& Picture);
    QImage Picture() const { return v_Picture; }
    // Shows the picture Owner keeps (Load: its loader), or none without an owner.
    template <class T>
    void ShowStored(T* Owner, bool (T::*Load)(TImageControl&));
    // The control as the records store it: the picture and the control's size.
    TImageControl Control() const;
    int ControlWidth() const;
    QLabel* Image() const { return Img_Picture; }
    QToolButton* Upload() const { return Img_Upload; }
    QToolButton* Delete() const { return Img_Delete; }

private:
    QLabel* Img_Picture;
    QToolButton* Img_Upload;
    QToolButton* Img_Delete;
    QImage v_Picture;
};

template <class T>
void TPictureBox::ShowStored(T* Owner, bool (T::*Load)(TImageControl&))
{
    TImageControl image = Control();
    image.Bitmap = QImage();
    if (Owner)
        (Owner->*Load)(image);
    SetPicture(image.Bitmap);
}

// Reads a picture file chosen by the user and prepares it for a control of width ControlWidth: a
// null picture when no file was chosen or it is no PNG or JPEG picture (whatever its name says).
QImage LoadPictureFile(const QString& FileName, double ControlWidth);

// Asks for a picture file (dialog titled TitleMsg) and shows it in Box, prepared for a control of
// width LimitWidth. Nothing changes when no file is chosen; a file that is no picture is said so
// in Bar.
void UploadPicture(TPictureBox* Box, const TFileChooser& Chooser, int TitleMsg, double LimitWidth, QWidget* Owner,
                   TFrm_ShortMessage* Bar);
// Asks QuestionMsg with Screen disabled; Yes clears the picture of Box. The question closes and
// Screen is enabled again whatever the answer.
void AskClearPicture(TPictureBox* Box, int QuestionMsg, const TManageCallbacks& Callbacks, QWidget* Screen);

} // namespace brisavent
