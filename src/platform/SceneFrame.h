#pragma once
// What both renderers draw: a scene turned into lit triangles and lines in clip space for one
// picture size. Making the frame once, here, gives the software rasteriser and the OpenGL view the
// same geometry, the same lighting and the same drawing order; the renderers only fill pixels.
//
// Lighting is worked out per vertex (Gouraud) with the head light as a point light and both sides
// of every surface lit: with n the unit normal turned towards the camera, l and h the unit vectors
// to the light and halfway between light and camera, d = DiffuseLevel x max(n.l, 0) and
// s = SpecularLevel x max(n.h, 0)^Shininess (TSceneLight):
//   colour = emissive + ambient x AmbientLevel + diffuse x d x light + specular x s x light,
// and with a texture, the texel takes the place of the diffuse colour. A vertex therefore carries
// an additive colour (Add), the weight of the texel (Mul) and the texture coordinate; a pixel is
// Add + Mul x texel, clamped to 1. Flat materials, lines and texts are unlit.

#include "Scene3D.h"

#include <QVector4D>

#include <array>
#include <vector>

namespace brisavent {

struct TFrameVertex {
    QVector4D Clip;     // clip-space position (OpenGL conventions: y up, visible -w <= z <= w)
    QVector3D Add;      // colour added, 0..1 per channel
    float Mul = 0;      // weight of the texel's colour
    QVector2D UV;       // texture coordinate
    float Alpha = 1;    // opacity
};

// How a texture is read. ColorRows: the nearest texel, rows selected as TSceneMaterial says, the
// texel's colour weighted by Mul. AlphaMask: bilinear, clamped at the edges; only its alpha counts,
// multiplying the vertex alpha (text glyphs).
enum class TFrameTextureMode { ColorRows, AlphaMask };

struct TFrameTexture {
    QImage Image;  // Format_RGBA8888
    TFrameTextureMode Mode = TFrameTextureMode::ColorRows;
};

struct TFrameTriangle {
    std::array<TFrameVertex, 3> V;
    int Texture = -1;  // index into TSceneFrame::Textures, -1 none
};

struct TFrameLine {
    std::array<TFrameVertex, 2> V;
};

// What a frame holds beside its triangles.
struct TFrameBase {
    int Width = 0;
    int Height = 0;
    QRgb Background = 0xFF000000;
    std::vector<TFrameTexture> Textures;
    std::vector<TFrameLine> Lines;
};

// Drawing order: Opaque triangles (depth test and write), then Lines (depth test and write), then
// Translucent triangles back to front (depth test, no depth write, blended "over").
struct TSceneFrame : TFrameBase {
    std::vector<TFrameTriangle> Opaque;
    std::vector<TFrameTriangle> Translucent;
};

// The same frame with every corner shaded once: triangles name their corners by index into
// Vertices, so that a mesh's shared corners are neither copied nor transformed again (what the
// software renderer draws from). Same order, same values.
struct TFrameFace {
    std::array<std::uint32_t, 3> V{};
    int Texture = -1;
};

struct TIndexedSceneFrame : TFrameBase {
    std::vector<TFrameVertex> Vertices;
    std::vector<TFrameFace> Opaque;
    std::vector<TFrameFace> Translucent;
};

// The projection and view of the scene's camera for a picture of Width x Height pixels.
QMatrix4x4 SceneViewProjection(const TScene3D& Scene, int Width, int Height);

// The frame of Scene for a picture of Width x Height pixels (both at least 1). Invisible nodes,
// fully transparent ones, inconsistent meshes and geometry with coordinates that are not finite
// give nothing.
TSceneFrame BuildSceneFrame(const TScene3D& Scene, int Width, int Height);
TIndexedSceneFrame BuildIndexedSceneFrame(const TScene3D& Scene, int Width, int Height);
// The same made in Frame, whose lists keep their memory.
void BuildIndexedSceneFrame(const TScene3D& Scene, int Width, int Height, TIndexedSceneFrame& Frame);

// The unit primitives of Scene3D.h as triangles with per-vertex normals (for the frame and tests).
struct TUnitGeometry {
    std::vector<TSceneVertex> Vertices;
    std::vector<std::uint32_t> Indices;
};
TUnitGeometry MakeUnitGeometry(TSceneKind Kind, int Subdivisions);

} // namespace brisavent
