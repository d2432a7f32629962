// The main window's message panel: questions and fatal errors over the work area, the connection
// line, and the explanation bar that hover texts fill.
#include "MainUI.h"
#include "MessageIds.h"

#include "AppMetaData.h"
#include "BrisaventDB.h"
#include "ProductCatalogue.h"
#include "ClClient.h"
#include "ClFloor.h"
#include "ClBuilding.h"
#include "ClProduct.h"
#include "ClProject.h"
#include "ClRoom.h"
#include "ClSimProject.h"
#include "ClUser.h"
#include "ClVersion.h"
#include "FileDBAccess.h"
#include "FormTranslation.h"
#include "MetaException.h"
#include "Frame_ClientOverview.h"
#include "Frame_Config.h"
#include "Frame_DimProduct.h"
#include "Frame_Reporting.h"
#include "Frame_EditProject.h"
#include "Frame_Intro.h"
#include "Frame_Product.h"
#include "Frame_ProjectOverview.h"
#include "Frame_RangeList.h"
#include "Frame_Msgs.h"
#include "Frame_Positioning.h"
#include "Frame_Simulation.h"
#include "Frame_ShortMessage.h"
#include "Frame_Colors.h"
#include "Frame_Preferences.h"
#include "Frame_Units.h"
#include "MsgManager.h"
#include "PreferenceStores.h"
#include "ScreenKit.h"
#include "SelfUpdate.h"
#include "ServerConfig.h"
#include "Translation.h"
#include "MessageNumbers.h"
#include "RecordLists.h"
#include "RegularFile.h"
#include "UndoHistory.h"
#include <QPushButton>
#include <QUndoStack>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <utility>
#include <cmath>

namespace brisavent {

namespace {

// Colour that ShowMessage gets for questions; kFatalColor is the one fatal errors get.
constexpr int kQuestionColor = 0xFF000000;
constexpr std::uint32_t kFatalColor = 0xFFDC143C;

} // namespace

// Shows and raises the panel over the screens and creates the message form inside it at first use
// only. It translates the form on every call, so the current language shows.
void TFrm_Brisavent::PrepareMessagePanel()
{
    Rect_Message->show();
    Rect_Message->raise();
    if (!v_FrmMessage) {
        v_FrmMessage = new TFrm_Message(Rect_Message);
        v_FrmMessage->SetupUnit();
    }
    FormToTranslate(v_FrmMessage, TPreferences::GetLanguageIndex());
}

// Must run after ShowMessage, so that adjustSize sees the new text. The panel is 8 pixels larger
// than the form on each side and sits in the middle of the window: a 300 × 120 form gives a 316 ×
// 136 panel at ((width − 316) / 2, (height − 136) / 2). resizeEvent calls this again while the
// panel shows.
void TFrm_Brisavent::CentreMessage()
{
    v_FrmMessage->adjustSize();
    Rect_Message->resize(v_FrmMessage->width() + 16, v_FrmMessage->height() + 16);
    v_FrmMessage->move(8, 8);
    Rect_Message->move((width() - Rect_Message->width()) / 2, (height() - Rect_Message->height()) / 2);
}

// Disables the step list until the answer comes. The answer callback first re-enables the list and
// hides the panel, then calls Answer, so an Answer that asks another question disables the list
// again and shows the panel anew. Returns the panel itself.
QWidget* TFrm_Brisavent::SetupQuestion(int MsgNr, const QStringList& Params, CB_Answer Answer)
{
    PrepareMessagePanel();
    EnableDisableCmds(false);
    // An empty parameter list is passed as null.
    const QString text = TBaseMsg::GetUnicodeString(MsgNr, Params.isEmpty() ? nullptr : &Params);
    v_FrmMessage->ShowMessage(text, TFrm_Message::Question, kQuestionColor, TFrm_Message::YesNo,
                              [this, Answer = std::move(Answer)](bool positive) {
                                  EnableDisableCmds(true);
                                  Rect_Message->hide();
                                  if (Answer)
                                      Answer(positive);
                              });
    CentreMessage();
    return Rect_Message;
}

// The step list stays disabled; OK ends the application with code 1 through v_Exit, when one is
// set.
void TFrm_Brisavent::ShowFatalError(const QString& Text)
{
    PrepareMessagePanel();
    EnableDisableCmds(false);
    v_FrmMessage->ShowMessage(Text, TFrm_Message::Error, kFatalColor, TFrm_Message::OkOnly, [this](bool) {
        if (v_Exit)
            v_Exit(1);
    });
    CentreMessage();
}

void TFrm_Brisavent::SetConnectionText(const QString& Text)
{
    // An empty text falls back to the translated Connection message, and that, when also empty, to
    // the literal word.
    const QString shown = Text.isEmpty() ? TBaseMsg::GetUnicodeString(msg::Connection) : Text;
    Lbl_Connection->setText(shown.isEmpty() ? QStringLiteral("Connection") : shown);
    // The label is exactly as wide as its text, rounded, plus 3 pixels.
    Lbl_Connection->setFixedWidth(int(std::nearbyint(Lbl_Connection->fontMetrics().horizontalAdvance(Lbl_Connection->text()))) + 3);
}

// Over the step list, the item under the cursor sets its step's hover text. Every sender, that one
// included, is then passed on to the explanation bar.
void TFrm_Brisavent::HoverControls(QObject* Sender)
{
    if (Sender == LB_Commands->viewport()) {
        const QPoint pos = LB_Commands->viewport()->mapFromGlobal(QCursor::pos());
        if (QListWidgetItem* item = LB_Commands->itemAt(pos)) {
            SetHoverMessage(Sender, StepInfo(TStep(LB_Commands->row(item))).HoverMsg);
        }
    }
    Frm_ShortExplain->HoverControls(Sender);
}

} // namespace brisavent
