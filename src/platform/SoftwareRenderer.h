#pragma once
// The off-screen renderer: draws a scene into a QImage without a display or a GPU, so report
// pictures, command-line pictures and pixel tests come out the same on every machine.
//
// It fills the frame of SceneFrame.h as OpenGL would: pixel centres at half-integers, the top-left
// fill rule, a depth buffer with the "less" test, attributes interpolated perspective-correct,
// lines one pixel wide through the pixel centres along their major axis, translucent triangles
// blended "over" without writing depth. Colours are worked out in float and rounded to 8 bits.

#include "SceneFrame.h"

#include <QImage>
#include <QSize>

namespace brisavent {

class TSoftwareRenderer {
public:
    // The scene as seen by its camera, Size pixels large (each side at least 1 and at most
    // 16384); Format_RGB32.
    static QImage Render(const TScene3D& Scene, QSize Size);
    // The same for a frame already made.
    static QImage RenderFrame(const TSceneFrame& Frame);
};

} // namespace brisavent
