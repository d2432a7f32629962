/*
 * Builds a white, bordered note with a title, a word-wrapped explanation and a Close button, and
 * keeps it hidden until its owner shows it. SetupUnit stores the callback that runs on closing and
 * routes hover help for the note's controls. Close and Escape both go through Btn_CloseClick,
 * which hides the note and then runs that callback. The width is fixed, so FitHeight has to be
 * called once the text is final, because the height is set to a fixed value rather than following
 * the layout.
 */
#include "Frame_ExplainRoomType.h"

#include "FormKit.h"
#include "MessageNumbers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace brisavent {

TFrm_ExplainRoomType::TFrm_ExplainRoomType(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("FExplainRoomType"));
    // Without this attribute a plain QWidget does not paint the background and border from its
    // style sheet.
    setAttribute(Qt::WA_StyledBackground);
    // The object-name selector limits the white background and border to the note itself, so the
    // labels and button inside keep their own look.
    setStyleSheet(QStringLiteral("QWidget#FExplainRoomType { background: white; border: 2px solid #006FAD; }"));
    // FitHeight computes the height for this same width, so the two stay in step.
    setFixedWidth(Width);
    QLabel* title = MakeLabel(QStringLiteral("Acoustic data"), "Lbl_Title", this, 17);
    SetTextColor(title, kSelectColor);
    Lbl_Explanation = MakeLabel(QStringLiteral("The data used are the average reverberation time and absorption factor depending on the "
                                               "destination of the room and its volume according to the decree and circular of April 25, "
                                               "2003 relating to the limitation of noise in health establishments, education "
                                               "establishments, hotels and buildings other than residential buildings."),
                                "Lbl_Explanation", this, 13);
    Lbl_Explanation->setWordWrap(true);
    Btn_Close = MakeButton(QStringLiteral("Close"), "Btn_Close", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(Lbl_Explanation);
    layout->addLayout(buttons);
    connect(Btn_Close, &QPushButton::clicked, this, [this] { Btn_CloseClick(); });
    // With WidgetWithChildrenShortcut, Escape only fires while the focus is on the note or one of
    // its children.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { Btn_CloseClick(); });
    hide();
}

void TFrm_ExplainRoomType::SetupUnit(std::function<void()> Closed, CB_Hover HoverControls)
{
    v_Closed = std::move(Closed);
    THoverRouter::RouteScreen(this, std::move(HoverControls));
}

void TFrm_ExplainRoomType::DefineShortHelp()
{
    SetHoverMessage(Btn_Close, msg::HoverCloseExplanation);
}

void TFrm_ExplainRoomType::FitHeight()
{
    // The larger of the word-wrapped height and the layout's minimum height is used. For example,
    // if the text needs 180 px at 420 px wide and the minimum is 150 px, the note becomes 180 px
    // tall.
    setFixedHeight(std::max(layout()->totalHeightForWidth(Width), layout()->totalMinimumSize().height()));
}

void TFrm_ExplainRoomType::Btn_CloseClick()
{
    // The note is hidden before the callback runs, so the callback already sees it closed.
    hide();
    if (v_Closed)
        v_Closed();
}

} // namespace brisavent
