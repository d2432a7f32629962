#pragma once
// The empty-state panel of the management screens: one line telling the user what to do first.

#include <QWidget>

class QLabel;

namespace brisavent {

class TFrm_NoData : public QWidget {
public:
    explicit TFrm_NoData(QWidget* Parent = nullptr);
    // Shows catalogue message MsgNr in English; the screen's translation brings it into the language.
    void SetupUnit(int MsgNr);
    QString Text() const;

private:
    QLabel* Lbl_NoData;
};

} // namespace brisavent
