#pragma once
// The message panel: a framed box with an icon, a message and answer buttons, for questions and
// fatal errors. The caller sizes and places its holder around it.

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace brisavent {

using CB_Answer = std::function<void(bool Positive)>;

class TFrm_Message : public QWidget {
public:
    enum MsgType { Information = 0, Warning = 1, Error = 2, Question = 3 };
    enum Buttons { NoButtons = 0, OkOnly = 1, CancelOnly = 2, YesNo = 3, OkCancel = 4 };

    static constexpr int DesignWidth = 340;
    static constexpr int AnswerRowHeight = 40;

    explicit TFrm_Message(QWidget* Parent = nullptr);

    // Puts the four buttons in the answer row and hides them.
    void SetupUnit();
    // Shows MsgText (parameters already filled) with the icon of MsgType and the buttons of
    // MsgButtons; Answer gets true for OK/Yes and false for Cancel/No. The panel takes the
    // height its text needs.
    void ShowMessage(const QString& MsgText, int MsgType, std::uint32_t MsgColor, int MsgButtons, CB_Answer Answer);
    void HideMessage();

    void Btn_PositiveClick();
    void Btn_NegativeClick();

    QString Text() const;
    bool AnswerRowVisible() const;

private:
    QWidget* Lay_Icon;
    QLabel* Img_Info;
    QLabel* Img_Warning;
    QLabel* Img_Error;
    QLabel* Img_Question;
    QWidget* Rect_Message;
    QLabel* Lbl_Message;
    QWidget* Lay_Answers;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Yes;
    QPushButton* Btn_No;
    CB_Answer v_Answer;
};

} // namespace brisavent
