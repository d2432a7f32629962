#pragma once
// The OpenGL renderer: draws the frame of SceneFrame.h, the same triangles, lines, colours and
// order as the software rasteriser, into the framebuffer bound in the current context. It keeps
// its shader, buffer and textures between pictures; Release frees them (with the context current).
//
// Only GLSL 1.10 and OpenGL 2.0 calls are used, so any desktop context does.

#include "SceneFrame.h"

#include <QHash>
#include <QOpenGLFunctions>
#include <QSize>
#include <QString>

#include <memory>

class QOpenGLShaderProgram;

namespace brisavent {

class TGLSceneRenderer : protected QOpenGLFunctions {
public:
    TGLSceneRenderer();
    ~TGLSceneRenderer();
    TGLSceneRenderer(const TGLSceneRenderer&) = delete;
    TGLSceneRenderer& operator=(const TGLSceneRenderer&) = delete;

    // With a current context: compiles the shader. False, with the reason, when it cannot.
    bool Initialize(QString& Error);
    bool IsInitialized() const { return v_Program != nullptr; }
    // Draws Scene on Width x Height pixels of the bound framebuffer.
    void Render(const TScene3D& Scene, int Width, int Height);
    // Frees the GL objects; the context they were made in must be current.
    void Release();

    // The scene drawn by OpenGL in a context and framebuffer of its own (no window shown); a null
    // image, with the reason, when no OpenGL context can be had on this platform.
    static QImage RenderOffscreen(const TScene3D& Scene, QSize Size, QString& Error);

private:
    void DrawTriangles(const std::vector<TFrameTriangle>& Triangles, const TSceneFrame& Frame);
    void DrawLines(const std::vector<TFrameLine>& Lines);
    // Uploads Vertices and draws them as Mode, the texture (or none) bound.
    void Draw(const std::vector<float>& Vertices, unsigned Mode, int Texture, const TSceneFrame& Frame);
    unsigned TextureOf(const TFrameTexture& Texture);

    std::unique_ptr<QOpenGLShaderProgram> v_Program;
    unsigned v_Buffer = 0;
    // Textures by the QImage cache key; those a picture did not use are freed after it.
    QHash<qint64, unsigned> v_Textures;
    QHash<qint64, bool> v_UsedTextures;
};

} // namespace brisavent
