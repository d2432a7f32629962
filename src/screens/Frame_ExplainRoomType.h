#pragma once
// A note over the room panel that tells where the acoustic data of the room types come from; it
// stays until it is closed ("Close" or Escape).

#include "ScreenKit.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace brisavent {

class TFrm_ExplainRoomType : public QWidget {
public:
    static constexpr int Width = 420;

    explicit TFrm_ExplainRoomType(QWidget* Parent);
    // Closed runs when the note is closed.
    void SetupUnit(std::function<void()> Closed, CB_Hover HoverControls);
    void DefineShortHelp();
    // Takes the height its text and button need at its width.
    void FitHeight();
    void Btn_CloseClick();
    QLabel* Text() const { return Lbl_Explanation; }

private:
    QLabel* Lbl_Explanation;
    QPushButton* Btn_Close;
    std::function<void()> v_Closed;
};

} // namespace brisavent
