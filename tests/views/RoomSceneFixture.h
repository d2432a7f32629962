#pragma once
// A room with its devices drawn into a scene, and the known scene that the software and the
// OpenGL pictures are checked on: a 5 m x 3 m x 4 m office with four ceiling discs, seen a little
// from below so that the discs show.

#include "../model/RoomFixture.h"

#include "MsgManager.h"
#include "Projection3D.h"
#include "SceneFrame.h"
#include "Units.h"

#include <cmath>

namespace brisavent::test {

class RoomSceneFixture : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        TBaseMsg::SetLoadFunction(&TMessageCatalogue::CurrentLanguageString);
        TLength::SetCurrentIndex(0);
    }
    void TearDown() override
    {
        TLength::SetCurrentIndex(0);
        TBaseMsg::SetLoadFunction(nullptr);
        RoomFixture::TearDown();
    }

    // Width x depth x height, four 0.6 m discs in two rows on the ceiling.
    Cls_Room* OfficeWithCeilingDiscs(double W = 5, double D = 4, double H = 3)
    {
        Cls_Room* room = NewRoom(W, D, H);
        Cls_SelSetting& s = Choose(*room, 1, kPlain, 1, 4, 2, 0, 0, 0);
        s.SetDiam(600);
        s.Update();
        Build(*room, 1);
        return room;
    }

    // The report's picture size, and the turn the positioning view starts with.
    static constexpr QSize kPictureSize{700, 350};
    static constexpr float kKnownTiltX = 0;
    static constexpr float kKnownTurnY = 30;

    // The known scene: the office drawn for positioning and turned to show the ceiling.
    Cls_Room* DrawKnownScene(T3DProjection& Projection)
    {
        Cls_Room* room = OfficeWithCeilingDiscs();
        Projection.DrawRoom(*room, true);
        Projection.SetAllRotations(kKnownTiltX, kKnownTurnY, 0);
        return room;
    }

    // The pixel of a point given in the room box's own coordinates.
    static QPoint PixelOf(const TScene3D& Scene, const TSceneNode& RoomBox, const QVector3D& P, QSize Size)
    {
        const QVector3D ndc = SceneViewProjection(Scene, Size.width(), Size.height()).map(RoomBox.SceneMatrix().map(P));
        return QPoint(int(std::floor((ndc.x() + 1) / 2 * Size.width())), int(std::floor((1 - ndc.y()) / 2 * Size.height())));
    }
};

} // namespace brisavent::test
