/*
 * Draws a TSceneFrame with one shader program and one vertex buffer. Initialize compiles and links
 * the program in the current context, and Release frees the GL objects. Render builds the frame,
 * draws opaque triangles, then blends lines and translucent triangles. Triangles go in runs that
 * share a texture: Append interleaves each run into floats, and Draw uploads and draws it, binding
 * its texture through TextureOf. Textures are cached by QImage cache key across pictures, and
 * those a Render did not use are deleted at its end. RenderOffscreen wraps this in a temporary
 * context, offscreen surface and framebuffer object.
 */
#include "GLSceneRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

namespace brisavent {

namespace {

// Per vertex: clip position (4), added colour (3), texel weight (1), texture coordinate (2), alpha (1).
constexpr int kFloatsPerVertex = 11;

// Every attribute passes through unchanged: positions arrive already in clip space, so no matrix
// is applied here.
const char* const kVertexShader = R"(
attribute vec4 aClip;
attribute vec3 aAdd;
attribute float aMul;
attribute vec2 aUV;
attribute float aAlpha;
varying vec3 vAdd;
varying float vMul;
varying vec2 vUV;
varying float vAlpha;
void main()
{
    vAdd = aAdd;
    vMul = aMul;
    vUV = aUV;
    vAlpha = aAlpha;
    gl_Position = aClip;
}
)";

// Mode 0: no texture; 1: colour rows (nearest texel, a row boundary selects the row below it);
// 2: alpha mask (bilinear).
const char* const kFragmentShader = R"(
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D uTexture;
uniform int uMode;
uniform vec2 uSize;
varying vec3 vAdd;
varying float vMul;
varying vec2 vUV;
varying float vAlpha;
void main()
{
    vec3 colour = vAdd;
    float alpha = vAlpha;
    if (uMode == 1) {
        float col = clamp(floor(vUV.x * uSize.x), 0.0, uSize.x - 1.0);
        float row = clamp(floor(vUV.y * uSize.y + 0.001), 0.0, uSize.y - 1.0);
        vec4 texel = texture2D(uTexture, vec2((col + 0.5) / uSize.x, (row + 0.5) / uSize.y));
        colour += vMul * texel.rgb;
    } else if (uMode == 2) {
        alpha *= texture2D(uTexture, vUV).a;
    }
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), clamp(alpha, 0.0, 1.0));
}
)";

// The order written must match the attribute indices 0..4 and the sizes Draw binds;
// kFloatsPerVertex is their total.
void Append(std::vector<float>& Out, const TFrameVertex& V)
{
    Out.insert(Out.end(), {V.Clip.x(), V.Clip.y(), V.Clip.z(), V.Clip.w(), V.Add.x(), V.Add.y(), V.Add.z(), V.Mul,
                           V.UV.x(), V.UV.y(), V.Alpha});
}

} // namespace

TGLSceneRenderer::TGLSceneRenderer() = default;

TGLSceneRenderer::~TGLSceneRenderer() = default;

bool TGLSceneRenderer::Initialize(QString& Error)
{
    // A second call keeps the existing program. v_Program is set only after a successful link, so
    // a failed call can be retried.
    if (v_Program)
        return true;
    if (!QOpenGLContext::currentContext()) {
        Error = QStringLiteral("no current OpenGL context");
        return false;
    }
    // Resolves the GL entry points for the current context, which is why the context check comes
    // first.
    initializeOpenGLFunctions();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader)) {
        Error = program->log();
        return false;
    }
    // Locations are bound before linking so they match the fixed indices Draw enables.
    program->bindAttributeLocation("aClip", 0);
    program->bindAttributeLocation("aAdd", 1);
    program->bindAttributeLocation("aMul", 2);
    program->bindAttributeLocation("aUV", 3);
    program->bindAttributeLocation("aAlpha", 4);
    if (!program->link()) {
        Error = program->log();
        return false;
    }
    glGenBuffers(1, &v_Buffer);
    v_Program = std::move(program);
    return true;
}

void TGLSceneRenderer::Release()
{
    // Nothing exists to free before a successful Initialize.
    if (!v_Program)
        return;
    for (unsigned id : std::as_const(v_Textures))
        glDeleteTextures(1, &id);
    v_Textures.clear();
    glDeleteBuffers(1, &v_Buffer);
    v_Buffer = 0;
    v_Program.reset();
}

unsigned TGLSceneRenderer::TextureOf(const TFrameTexture& Texture)
{
    const qint64 key = Texture.Image.cacheKey();
    // Marked used even on a cache hit, so the sweep at the end of Render keeps it.
    v_UsedTextures.insert(key, true);
    if (const auto it = v_Textures.constFind(key); it != v_Textures.constEnd())
        return *it;
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Alpha masks are sampled bilinearly. Colour rows use nearest, so a row's colour never blends
    // into its neighbour, in line with the shader's mode 1.
    const GLint filter = Texture.Mode == TFrameTextureMode::AlphaMask ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of the image is texture row 0 (t = 0), as the software renderer reads it.
    const QImage& image = Texture.Image;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.constBits());
    v_Textures.insert(key, id);
    return id;
}

void TGLSceneRenderer::Draw(const std::vector<float>& Vertices, unsigned Mode, int Texture, const TSceneFrame& Frame)
{
    if (Vertices.empty())
        return;
    int mode = 0;
    // An index outside the frame's textures, or a null image, draws untextured in mode 0.
    if (Texture >= 0 && std::size_t(Texture) < Frame.Textures.size()) {
        const TFrameTexture& t = Frame.Textures[std::size_t(Texture)];
        if (!t.Image.isNull()) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureOf(t));
            v_Program->setUniformValue("uSize", QVector2D(float(t.Image.width()), float(t.Image.height())));
            // Every mode other than ColorRows is treated as an alpha mask.
            mode = t.Mode == TFrameTextureMode::ColorRows ? 1 : 2;
        }
    }
    v_Program->setUniformValue("uMode", mode);
    glBindBuffer(GL_ARRAY_BUFFER, v_Buffer);
    // The whole run is uploaded again for each draw call.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Vertices.size() * sizeof(float)), Vertices.data(), GL_STREAM_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[5] = {4, 3, 1, 2, 1};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        // The offset is a byte offset into the bound buffer, passed as a pointer as the GL 2.0
        // call takes it.
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += std::size_t(sizes[a]) * sizeof(float);
    }
    // One vertex per kFloatsPerVertex floats, e.g. 33 floats draw one triangle.
    glDrawArrays(Mode, 0, GLsizei(Vertices.size() / kFloatsPerVertex));
    // Arrays are disabled again so later GL code is not left with stale attribute state.
    for (GLuint a = 0; a < 5; ++a)
        glDisableVertexAttribArray(a);
}

void TGLSceneRenderer::DrawTriangles(const std::vector<TFrameTriangle>& Triangles, const TSceneFrame& Frame)
{
    // Runs of triangles with the same texture, in the frame's order.
    std::vector<float> vertices;
    std::size_t i = 0;
    while (i < Triangles.size()) {
        const int texture = Triangles[i].Texture;
        vertices.clear();
        // This inner loop stops at the first triangle with another texture, so alternating
        // textures give separate draws and keep the frame's order.
        for (; i < Triangles.size() && Triangles[i].Texture == texture; ++i)
            for (const TFrameVertex& v : Triangles[i].V)
                Append(vertices, v);
        Draw(vertices, GL_TRIANGLES, texture, Frame);
    }
}

void TGLSceneRenderer::DrawLines(const std::vector<TFrameLine>& Lines)
{
    std::vector<float> vertices;
    for (const TFrameLine& l : Lines)
        for (const TFrameVertex& v : l.V)
            Append(vertices, v);
    // Lines are never textured, so an empty frame serves for the index -1.
    static const TSceneFrame none;
    Draw(vertices, GL_LINES, -1, none);
}

void TGLSceneRenderer::Render(const TScene3D& Scene, int Width, int Height)
{
    // Nothing is drawn before Initialize succeeds, or on an empty size.
    if (!v_Program || Width <= 0 || Height <= 0)
        return;
    const TSceneFrame frame = BuildSceneFrame(Scene, Width, Height);
    // Cleared before drawing so the sweep below frees exactly the textures this picture did not
    // bind.
    v_UsedTextures.clear();

    glViewport(0, 0, Width, Height);
    const QRgb bg = frame.Background;
    glClearColor(float(qRed(bg)) / 255.0f, float(qGreen(bg)) / 255.0f, float(qBlue(bg)) / 255.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glLineWidth(1.0f);
    v_Program->bind();
    v_Program->setUniformValue("uTexture", 0);

    DrawTriangles(frame.Opaque, frame);
    // Lines and translucent triangles are blended. Destination alpha composites as As + Ad·(1−As).
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawLines(frame.Lines);
    // Translucent triangles are tested against the opaque depth but do not write it, so they never
    // hide one another.
    glDepthMask(GL_FALSE);
    DrawTriangles(frame.Translucent, frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    v_Program->release();

    // Textures no longer shown go.
    for (auto it = v_Textures.begin(); it != v_Textures.end();) {
        if (!v_UsedTextures.contains(it.key())) {
            // The stored id is deleted before its entry is erased.
            glDeleteTextures(1, &it.value());
            it = v_Textures.erase(it);
        } else {
            ++it;
        }
    }
}

QImage TGLSceneRenderer::RenderOffscreen(const TScene3D& Scene, QSize Size, QString& Error)
{
    if (Size.width() <= 0 || Size.height() <= 0) {
        Error = QStringLiteral("empty picture size");
        return {};
    }
    QOpenGLContext context;
    if (!context.create()) {
        Error = QStringLiteral("no OpenGL context on this platform");
        return {};
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        Error = QStringLiteral("the OpenGL context cannot be made current");
        return {};
    }
    QImage image;
    {
        // The framebuffer and renderer are scoped so they are destroyed while the context is still
        // current, before doneCurrent.
        QOpenGLFramebufferObject fbo(Size, QOpenGLFramebufferObject::Depth);
        TGLSceneRenderer renderer;
        if (fbo.isValid() && fbo.bind() && renderer.Initialize(Error)) {
            renderer.Render(Scene, Size.width(), Size.height());
            // Waits for drawing to finish before the pixels are read back.
            context.functions()->glFinish();
            image = fbo.toImage().convertToFormat(QImage::Format_RGB32);
            renderer.Release();
        } else if (Error.isEmpty()) {
            Error = QStringLiteral("no OpenGL framebuffer");
        }
        fbo.release();
    }
    context.doneCurrent();
    return image;
}

} // namespace brisavent
