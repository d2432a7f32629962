#pragma once
// The off-screen renderer: draws a scene into a QImage without a display or a GPU, so report
// pictures, command-line pictures and pixel tests come out the same on every machine.
//
// It fills the frame of SceneFrame.h as OpenGL would: pixel centres at half-integers, the top-left
// fill rule, a depth buffer with the "less" test, attributes interpolated perspective-correct,
// lines one pixel wide through the pixel centres along their major axis, translucent triangles
// blended "over" without writing depth. Colours are worked out in float and rounded to 8 bits.
//
// Every corner is projected once; each triangle is set up once (clipped where it leaves the guard
// band, dropped when its box holds no pixel centre) and listed in the strips of rows it touches;
// the cores then take strips in turn and draw in each every primitive in the frame's order, so
// every pixel sees the same writes as in one pass over the whole picture.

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
    static QImage RenderFrame(const TIndexedSceneFrame& Frame);
};

} // namespace brisavent
