/*
 * Turns a TScene3D into the frame that both renderers draw: it builds the unit primitives, walks
 * the node tree and lights each corner once. TFrameBuilder works in passes that must run in order.
 * Visit records pieces, each holding pointers to a vertex and an index list, a matrix, a look and
 * a base offset into the frame's vertex list; wire boxes go straight to Lines. ShadeVertices then
 * transforms and lights every corner into Frame.Vertices. MakeFaces and SortTranslucent turn the
 * index lists into opaque faces and back-to-front translucent faces. BuildSceneFrame expands the
 * indexed frame into triangles that carry copies of their corners.
 */
#include "SceneFrame.h"

#include "CoreParts.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace brisavent {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Frames of fewer vertices are shaded on one core.
constexpr std::size_t kParallelVertices = 16 * 1024;

// Maps each 0..255 channel to 0..1 and drops alpha, since opacity travels separately in
// TFrameVertex::Alpha.
QVector3D ColorOf(QRgb Color)
{
    return QVector3D(float(qRed(Color)), float(qGreen(Color)), float(qBlue(Color))) / 255.0f;
}

// A corner with an infinite or NaN clip component would poison rasterisation, so lines and faces
// touching one are dropped.
bool Finite(const QVector4D& V)
{
    return std::isfinite(V.x()) && std::isfinite(V.y()) && std::isfinite(V.z()) && std::isfinite(V.w());
}

// Two triangles sharing the diagonal A–C, wound the same way as A, B, C, D.
void AddQuad(TUnitGeometry& G, std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D)
{
    G.Indices.insert(G.Indices.end(), {A, B, C, A, C, D});
}

// Four vertices per face (24 in all, 36 indices), so corners are not shared and each face keeps
// its own flat normal.
TUnitGeometry MakeBox()
{
    TUnitGeometry g;
    // Each face: its normal and two axes spanning it.
    const QVector3D faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        const auto base = std::uint32_t(g.Vertices.size());
        const QVector3D c = f[0] * 0.5f;
        for (const auto& [s, t] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
            g.Vertices.push_back({c + f[1] * s + f[2] * t, f[0], {}});
        AddQuad(g, base, base + 1, base + 2, base + 3);
    }
    return g;
}

// A disc of the unit cylinder or cone at height Y, facing Normal.
void AddCap(TUnitGeometry& G, int N, float Y, const QVector3D& Normal)
{
    // The fan has N + 2 vertices: the centre, then N + 1 rim points, the last at angle 2π
    // repeating the first. Triangle i can therefore use centre + 2 + i without wrapping around.
    // For N = 16 that is 18 vertices and 16 triangles.
    const auto centre = std::uint32_t(G.Vertices.size());
    G.Vertices.push_back({{0, Y, 0}, Normal, {}});
    for (int i = 0; i <= N; ++i) {
        const float a = 2 * kPi * float(i) / float(N);
        G.Vertices.push_back({{0.5f * std::cos(a), Y, 0.5f * std::sin(a)}, Normal, {}});
    }
    for (int i = 0; i < N; ++i)
        G.Indices.insert(G.Indices.end(), {centre, centre + 1 + std::uint32_t(i), centre + 2 + std::uint32_t(i)});
}

TUnitGeometry MakeCylinder(int N)
{
    TUnitGeometry g;
    // The side has its own 2(N + 1) vertices with horizontal radial normals, kept apart from the
    // caps' axial normals so the rim edges stay sharp. For N = 16 this gives 34 side vertices plus
    // 2 × 18 for the caps, 70 in all.
    for (int i = 0; i <= N; ++i) {
        const float a = 2 * kPi * float(i) / float(N);
        const QVector3D radial(std::cos(a), 0, std::sin(a));
        g.Vertices.push_back({radial * 0.5f + QVector3D(0, -0.5f, 0), radial, {}});
        g.Vertices.push_back({radial * 0.5f + QVector3D(0, 0.5f, 0), radial, {}});
    }
    for (int i = 0; i < N; ++i) {
        const auto k = std::uint32_t(2 * i);
        // Vertices 2i and 2i + 1 are the bottom and top of column i, so the quad runs bottom i,
        // top i, top i + 1, bottom i + 1.
        AddQuad(g, k, k + 1, k + 3, k + 2);
    }
    AddCap(g, N, -0.5f, {0, -1, 0});
    AddCap(g, N, 0.5f, {0, 1, 0});
    return g;
}

TUnitGeometry MakeCone(int N)
{
    TUnitGeometry g;
    // The side: one apex vertex per facet, with the normal of the facet's middle.
    for (int i = 0; i < N; ++i) {
        const float a0 = 2 * kPi * float(i) / float(N);
        const float a1 = 2 * kPi * float(i + 1) / float(N);
        const float am = (a0 + a1) / 2;
        // The side runs from the apex (radius 0, y = -0.5) to the rim (radius 0.5, y = 0.5), a
        // slope of (0.5, 1) in (radial, y). Its perpendicular is (1, -0.5), hence the -0.5 before
        // normalising.
        auto normal = [](float A) { return QVector3D(std::cos(A), -0.5f, std::sin(A)).normalized(); };
        const auto base = std::uint32_t(g.Vertices.size());
        // Each facet gets its own apex vertex because its normal differs by facet, and no one apex
        // normal would suit them all.
        g.Vertices.push_back({{0, -0.5f, 0}, normal(am), {}});
        g.Vertices.push_back({{0.5f * std::cos(a0), 0.5f, 0.5f * std::sin(a0)}, normal(a0), {}});
        g.Vertices.push_back({{0.5f * std::cos(a1), 0.5f, 0.5f * std::sin(a1)}, normal(a1), {}});
        g.Indices.insert(g.Indices.end(), {base, base + 1, base + 2});
    }
    AddCap(g, N, 0.5f, {0, 1, 0});
    return g;
}

TUnitGeometry MakeSphere(int N)
{
    TUnitGeometry g;
    // For N = 16 there are 8 rings, so 9 rows of 17 vertices, 153 in all. t runs from 0 to π and y
    // = -cos t, so row 0 is the pole at y = -0.5, which is up on screen.
    const int rings = std::max(2, N / 2);
    for (int r = 0; r <= rings; ++r) {
        const float t = kPi * float(r) / float(rings);
        // Column N repeats the angle of column 0, so the seam closes with its own vertices. At the
        // poles every vertex of a row sits on the same point, so the quads there collapse to
        // triangles.
        for (int i = 0; i <= N; ++i) {
            const float a = 2 * kPi * float(i) / float(N);
            const QVector3D unit(std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a));
            g.Vertices.push_back({unit * 0.5f, unit, {}});
        }
    }
    const auto row = std::uint32_t(N + 1);
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < N; ++i) {
            const auto k = std::uint32_t(r) * row + std::uint32_t(i);
            AddQuad(g, k, k + row, k + row + 1, k + 1);
        }
    return g;
}

TUnitGeometry MakeTextQuad()
{
    TUnitGeometry g;
    const QVector3D n(0, 0, -1);
    // UV (0, 0) sits at x = -0.5, y = -0.5, the top left on screen, so the glyph image's first row
    // is the text's top, as Scene3D.h describes.
    g.Vertices = {{{-0.5f, -0.5f, 0}, n, {0, 0}},
                  {{0.5f, -0.5f, 0}, n, {1, 0}},
                  {{0.5f, 0.5f, 0}, n, {1, 1}},
                  {{-0.5f, 0.5f, 0}, n, {0, 1}}};
    AddQuad(g, 0, 1, 2, 3);
    return g;
}

// The cofactor matrix of the upper 3 x 3 of M: it carries normals as the inverse transpose does,
// up to a factor, and still gives the right normals of a node flattened to zero along one axis.
struct TNormalMatrix {
    // The entries are cofactors of M's upper 3 × 3 and equal det × inverse transpose. For M =
    // diag(2, 1, 1), C = diag(1, 2, 2), which is twice the inverse transpose diag(0.5, 1, 1). For
    // diag(0, 1, 1) there is no inverse, yet C = diag(1, 0, 0) still keeps an x normal. A y normal
    // maps to zero, and Shade turns a zero normal towards the camera.
    float C[3][3];
    explicit TNormalMatrix(const QMatrix4x4& M)
    {
        auto m = [&](int R, int K) { return M(R, K); };
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) {
                const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
                C[r][k] = m(r1, k1) * m(r2, k2) - m(r1, k2) * m(r2, k1);
            }
    }
    QVector3D Map(const QVector3D& N) const
    {
        return {C[0][0] * N.x() + C[0][1] * N.y() + C[0][2] * N.z(), C[1][0] * N.x() + C[1][1] * N.y() + C[1][2] * N.z(),
                C[2][0] * N.x() + C[2][1] * N.y() + C[2][2] * N.z()};
    }
};

class TFrameBuilder {
public:
    // The frame is made in Frame; its lists keep their memory.
    TFrameBuilder(const TScene3D& Scene, int Width, int Height, TIndexedSceneFrame& Frame)
        : v_Scene(Scene)
        , v_ViewProjection(SceneViewProjection(Scene, Width, Height))
        , v_Camera(Scene.Camera.Position)
        , v_Light(Scene.Camera.Position + Scene.Light.Offset)
        , v_LightColor(ColorOf(Scene.Light.Color))
        , v_Frame(Frame)
    {
        // Clearing rather than reassigning keeps each vector's capacity, so rebuilding into the
        // same Frame each picture avoids reallocating.
        v_Frame.Width = Width;
        v_Frame.Height = Height;
        v_Frame.Background = Scene.Background;
        v_Frame.Textures.clear();
        v_Frame.Lines.clear();
        v_Frame.Vertices.clear();
        v_Frame.Opaque.clear();
        v_Frame.Translucent.clear();
    }

    void Build()
    {
        // The root is not drawn itself, but its matrix and opacity apply to every top node. Its
        // opacity is passed unclamped.
        const TSceneNode& root = v_Scene.Root();
        if (root.Visible)
            for (int i = 0; i < root.GetChildCount(); ++i)
                Visit(*root.GetChild(i), root.LocalMatrix(), root.Opacity);
        // Shading needs the final vertex count, faces need v_Finite from shading, and sorting
        // needs the shaded clip w, so these three calls keep this order.
        ShadeVertices();
        MakeFaces();
        SortTranslucent();
    }

private:
    struct TLook {
        QVector3D Emissive, Ambient, Diffuse, Specular;
        bool Lit = true;
        // An index into Frame.Textures; -1 means no texture.
        int Texture = -1;
        float Alpha = 1;
    };

    // Triangles met while visiting the scene: their corners are shaded into Vertices[Base ..]
    // once the whole scene is visited.
    struct TPiece {
        const std::vector<TSceneVertex>* Vertices = nullptr;
        const std::vector<std::uint32_t>* Indices = nullptr;
        QMatrix4x4 M;
        TLook Look;
        bool Translucent = false;
        // The offset of this piece's first corner in Frame.Vertices. Pieces are appended with
        // increasing Base, which ShadeVertices relies on for its binary search.
        std::size_t Base = 0;
    };

    void Visit(const TSceneNode& Node, const QMatrix4x4& ParentMatrix, float ParentOpacity)
    {
        if (!Node.Visible)
            return;
        // A NaN opacity stays NaN through the clamp and fails the test below, so it hides the node
        // just as zero does. Either way the children are skipped too.
        const float opacity = ParentOpacity * std::clamp(Node.Opacity, 0.0f, 1.0f);
        if (!(opacity > 0))
            return;
        // Children receive this matrix, and each drawable applies its Width, Height and Depth
        // scale to a copy, so sizes never reach the children.
        const QMatrix4x4 matrix = ParentMatrix * Node.LocalMatrix();
        switch (Node.GetKind()) {
        case TSceneKind::Group:
            break;
        case TSceneKind::WireBox:
            AddWireBox(static_cast<const TSceneWireBox&>(Node), matrix, opacity);
            break;
        case TSceneKind::Box:
        case TSceneKind::Cylinder:
        case TSceneKind::Cone:
        case TSceneKind::Sphere: {
            // Each shape node gets its own geometry. v_Made is a deque, so earlier elements stay
            // in place as it grows, and the pointers stored in v_Pieces remain valid until
            // shading.
            const TUnitGeometry& g =
                v_Made.emplace_back(MakeUnitGeometry(Node.GetKind(), static_cast<const TSceneShape&>(Node).Subdivisions));
            QMatrix4x4 m = matrix;
            m.scale(Node.Width, Node.Height, Node.Depth);
            AddTriangles(g.Vertices, g.Indices, m, LookOf(Node, opacity));
            break;
        }
        case TSceneKind::Text:
            AddText(static_cast<const TSceneText&>(Node), matrix, opacity);
            break;
        case TSceneKind::Mesh:
            AddMesh(static_cast<const TSceneMesh&>(Node), matrix, opacity);
            break;
        }
        for (int i = 0; i < Node.GetChildCount(); ++i)
            Visit(*Node.GetChild(i), matrix, opacity);
    }

    TLook LookOf(const TSceneNode& Node, float Opacity)
    {
        TLook look;
        look.Alpha = Opacity;
        const TSceneMaterial* m = Node.Material.get();
        // With no material the ambient and emissive terms stay zero, so such a surface shows only
        // the diffuse light.
        if (!m) {
            // No material: a plain white surface, lit.
            look.Diffuse = QVector3D(1, 1, 1);
            return look;
        }
        if (m->Kind == TSceneMaterial::TKind::Flat) {
            look.Lit = false;
            look.Emissive = ColorOf(m->Color);
            return look;
        }
        look.Emissive = ColorOf(m->Emissive);
        look.Ambient = ColorOf(m->Ambient);
        look.Diffuse = ColorOf(m->Diffuse);
        look.Specular = ColorOf(m->Specular);
        if (!m->Texture.isNull())
            look.Texture = TextureIndex(m->Texture, TFrameTextureMode::ColorRows);
        return look;
    }

    int TextureIndex(const QImage& Image, TFrameTextureMode Mode)
    {
        // Keyed by cacheKey, so one image shared by several nodes is converted and stored once per
        // frame, and all those nodes share one texture index.
        const qint64 key = Image.cacheKey();
        const auto it = v_TextureKeys.constFind(key);
        if (it != v_TextureKeys.constEnd())
            return *it;
        v_Frame.Textures.push_back({Image.convertToFormat(QImage::Format_RGBA8888), Mode});
        const int index = int(v_Frame.Textures.size()) - 1;
        v_TextureKeys.insert(key, index);
        return index;
    }

    TFrameVertex Shade(const QVector3D& P, QVector3D N, const QVector2D& UV, const TLook& Look) const
    {
        TFrameVertex out;
        out.Clip = v_ViewProjection * QVector4D(P, 1);
        out.UV = UV;
        out.Alpha = Look.Alpha;
        if (!Look.Lit) {
            out.Add = Look.Emissive;
            return out;
        }
        // Both sides are lit: a normal facing away from the camera is flipped, and a zero normal,
        // such as one from a node flattened along an axis, is taken to face the camera.
        const QVector3D toCamera = (v_Camera - P).normalized();
        N.normalize();
        if (N.isNull())
            N = toCamera;
        if (QVector3D::dotProduct(N, toCamera) < 0)
            N = -N;
        float d = 0, s = 0;
        if (v_Scene.Light.Enabled) {
            const QVector3D toLight = (v_Light - P).normalized();
            // With the default levels, a surface facing the light head-on gets d = 0.65 × 1, and
            // ambient adds 0.35, so it shows exactly its diffuse colour.
            d = v_Scene.Light.DiffuseLevel * std::max(QVector3D::dotProduct(N, toLight), 0.0f);
            const QVector3D half = (toLight + toCamera).normalized();
            s = v_Scene.Light.SpecularLevel
                * std::pow(std::max(QVector3D::dotProduct(N, half), 0.0f), v_Scene.Light.Shininess);
        }
        out.Add = Look.Emissive + Look.Ambient * v_Scene.Light.AmbientLevel + Look.Specular * v_LightColor * s;
        // With a texture, the diffuse weight moves into Mul, and the renderer multiplies it by the
        // texel in place of the diffuse colour.
        if (Look.Texture >= 0)
            out.Mul = d;
        else
            out.Add += Look.Diffuse * v_LightColor * d;
        // A texel is lit by the light's colour as the diffuse colour would be.
        out.Add = QVector3D(std::min(out.Add.x(), 1.0f), std::min(out.Add.y(), 1.0f), std::min(out.Add.z(), 1.0f));
        // Mul is a single weight, so a coloured light can only dim the texel by the light's mean.
        // A light of (1, 0.5, 0) gives Mul × 0.5.
        if (Look.Texture >= 0 && v_LightColor != QVector3D(1, 1, 1))
            out.Mul *= (v_LightColor.x() + v_LightColor.y() + v_LightColor.z()) / 3;
        return out;
    }

    // Vertices and Indices stay in place until the frame is built.
    void AddTriangles(const std::vector<TSceneVertex>& Vertices, const std::vector<std::uint32_t>& Indices,
                      const QMatrix4x4& M, const TLook& Look, bool ForceTranslucent = false)
    {
        // Text passes ForceTranslucent, because its glyph alpha must blend even at full opacity.
        v_Pieces.push_back({&Vertices, &Indices, M, Look, ForceTranslucent || Look.Alpha < 1, v_VertexCount});
        v_VertexCount += Vertices.size();
    }

    // Every piece's corners, shaded in consecutive parts of the vertex list, one part per core.
    void ShadeVertices()
    {
        // Every part writes only the indices in its own range. v_Finite holds bytes rather than
        // vector<bool> bits, so concurrent writes to neighbouring elements never share storage.
        v_Frame.Vertices.resize(v_VertexCount);
        v_Finite.resize(v_VertexCount);
        const int parts = v_VertexCount < kParallelVertices ? 1 : CoreParts();
        RunParts(parts, [&](int Part) {
            // With 50000 vertices and 4 parts, part 1 covers 12500 .. 25000. The integer division
            // makes the last part end exactly at v_VertexCount.
            const std::size_t begin = v_VertexCount * std::size_t(Part) / std::size_t(parts);
            const std::size_t end = v_VertexCount * std::size_t(Part + 1) / std::size_t(parts);
            // The last piece starting at or before begin.
            auto piece = std::upper_bound(v_Pieces.begin(), v_Pieces.end(), begin,
                                          [](std::size_t B, const TPiece& P) { return B < P.Base; });
            if (piece != v_Pieces.begin())
                --piece;
            for (; piece != v_Pieces.end() && piece->Base < end; ++piece) {
                const TNormalMatrix normals(piece->M);
                const std::size_t from = std::max(begin, piece->Base) - piece->Base;
                const std::size_t to = std::min(end, piece->Base + piece->Vertices->size()) - piece->Base;
                for (std::size_t i = from; i < to; ++i) {
                    const TSceneVertex& v = (*piece->Vertices)[i];
                    TFrameVertex& out = v_Frame.Vertices[piece->Base + i];
                    out = Shade(piece->M.map(v.Position), normals.Map(v.Normal), v.TexCoord, piece->Look);
                    v_Finite[piece->Base + i] = Finite(out.Clip);
                }
            }
        });
    }

    // The triangles of every piece in the scene's order; those with a corner missing or not
    // finite are left out.
    void MakeFaces()
    {
        std::size_t opaque = 0, translucent = 0;
        for (const TPiece& p : v_Pieces)
            (p.Translucent ? translucent : opaque) += p.Indices->size() / 3;
        v_Frame.Opaque.reserve(opaque);
        v_Frame.Translucent.reserve(translucent);
        for (const TPiece& p : v_Pieces) {
            const std::vector<std::uint32_t>& indices = *p.Indices;
            const std::size_t count = p.Vertices->size();
            std::vector<TFrameFace>& out = p.Translucent ? v_Frame.Translucent : v_Frame.Opaque;
            const std::uint8_t* finite = v_Finite.data() + p.Base;
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
                // An index beyond the piece's vertices would read another piece's corners, so it
                // is rejected, as is any triangle with a non-finite corner.
                if (a < count && b < count && c < count && finite[a] && finite[b] && finite[c])
                    out.push_back({{std::uint32_t(p.Base + a), std::uint32_t(p.Base + b), std::uint32_t(p.Base + c)},
                                   p.Look.Texture});
            }
        }
    }

    void AddWireBox(const TSceneWireBox& Box, const QMatrix4x4& Matrix, float Opacity)
    {
        QMatrix4x4 m = Matrix;
        m.scale(Box.Width, Box.Height, Box.Depth);
        TFrameVertex corner[8];
        for (int i = 0; i < 8; ++i) {
            // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z, so corners that differ by one
            // bit share an edge.
            const QVector3D p(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            corner[i].Clip = v_ViewProjection * QVector4D(m.map(p), 1);
            corner[i].Add = ColorOf(Box.LineColor);
            corner[i].Alpha = Opacity;
        }
        // The edges join corners that differ in one coordinate.
        for (int a = 0; a < 8; ++a)
            for (int bit : {1, 2, 4})
                if (!(a & bit) && Finite(corner[a].Clip) && Finite(corner[a | bit].Clip))
                    v_Frame.Lines.push_back({{corner[a], corner[a | bit]}});
    }

    void AddText(const TSceneText& Text, const QMatrix4x4& Matrix, float Opacity)
    {
        // !(x > 0) also rejects NaN sizes.
        if (Text.Text.isEmpty() || !(Text.Width > 0) || !(Text.Height > 0))
            return;
        TLook look;
        look.Lit = false;
        look.Emissive = ColorOf(Text.Color);
        look.Alpha = Opacity;
        QMatrix4x4 m = Matrix;
        // The depth stays 1 because the quad has no thickness along z.
        m.scale(Text.Width, Text.Height, 1);
        // The glyph image is drawn for the quad's size on screen; GetGlyphImage limits that size
        // to between 4 and Resolution.
        look.Texture = TextureIndex(Text.GetGlyphImage(ScreenHeight(m)), TFrameTextureMode::AlphaMask);
        const TUnitGeometry& quad = v_Made.emplace_back(MakeTextQuad());
        AddTriangles(quad.Vertices, quad.Indices, m, look, true);
    }

    // The larger on-screen length, in pixels, of the two vertical edges of the unit quad that M
    // places; 0 when an edge is behind the camera.
    int ScreenHeight(const QMatrix4x4& M) const
    {
        float best = 0;
        for (float x : {-0.5f, 0.5f}) {
            const QVector4D a = v_ViewProjection * QVector4D(M.map(QVector3D(x, -0.5f, 0)), 1);
            const QVector4D b = v_ViewProjection * QVector4D(M.map(QVector3D(x, 0.5f, 0)), 1);
            if (!(a.w() > 0) || !(b.w() > 0))
                continue;
            // NDC spans 2 across the picture, so half an NDC unit times the pixel count gives
            // pixels. An edge from y = -0.25 to 0.25 on a 400-pixel picture is 0.5 × 0.5 × 400 =
            // 100 pixels.
            const float dx = (a.x() / a.w() - b.x() / b.w()) * 0.5f * float(v_Frame.Width);
            const float dy = (a.y() / a.w() - b.y() / b.w()) * 0.5f * float(v_Frame.Height);
            const float length = std::sqrt(dx * dx + dy * dy);
            if (std::isfinite(length))
                best = std::max(best, length);
        }
        // Rounds to the nearest pixel. The cap keeps the conversion to int in range for a quad
        // very close to the camera.
        return int(std::min(best + 0.5f, 100000.0f));
    }

    void AddMesh(const TSceneMesh& Mesh, const QMatrix4x4& Matrix, float Opacity)
    {
        if (Mesh.Vertices.empty() || !Mesh.IsConsistent())
            return;
        QVector3D lo, hi;
        Mesh.GetBounds(lo, hi);
        const QVector3D size(Mesh.Width, Mesh.Height, Mesh.Depth);
        QVector3D factor(1, 1, 1);
        // Vertices spanning x from 2 to 6 with Width 1 give a factor of 0.25. An axis with zero
        // extent keeps factor 1.
        for (int k = 0; k < 3; ++k) {
            const float extent = hi[k] - lo[k];
            if (extent > 0)
                factor[k] = size[k] / extent;
        }
        QMatrix4x4 m = Matrix;
        m.scale(factor);
        // The translate is applied to a vertex before the scale, so the box centre (4 in that
        // example) moves to the node's origin before stretching.
        m.translate(-(lo + hi) / 2);
        AddTriangles(Mesh.Vertices, Mesh.Indices, m, LookOf(Mesh, Opacity));
    }

    // Farthest first (by the mean clip w of the corners, the distance along the view); ties keep
    // the scene's order.
    void SortTranslucent()
    {
        const std::vector<TFrameVertex>& v = v_Frame.Vertices;
        // The sum of the three w values orders faces as their mean would. With this view, w equals
        // a corner's scene z minus the camera's z.
        auto depth = [&](const TFrameFace& F) { return v[F.V[0]].Clip.w() + v[F.V[1]].Clip.w() + v[F.V[2]].Clip.w(); };
        std::stable_sort(v_Frame.Translucent.begin(), v_Frame.Translucent.end(),
                         [&](const TFrameFace& A, const TFrameFace& B) { return depth(A) > depth(B); });
    }

    const TScene3D& v_Scene;
    QMatrix4x4 v_ViewProjection;
    QVector3D v_Camera;
    QVector3D v_Light;
    QVector3D v_LightColor;
    TIndexedSceneFrame& v_Frame;
    std::vector<std::uint8_t> v_Finite; // per vertex of the frame: whether its clip position is finite
    QHash<qint64, int> v_TextureKeys;
    std::deque<TUnitGeometry> v_Made; // the geometry of shapes and texts, made while visiting
    std::vector<TPiece> v_Pieces;
    std::size_t v_VertexCount = 0;
};

} // namespace

TUnitGeometry MakeUnitGeometry(TSceneKind Kind, int Subdivisions)
{
    // A Subdivisions of 2 or fewer becomes 3 and a large one becomes 512. Group, WireBox and Mesh
    // have no unit geometry and get empty lists.
    const int n = std::clamp(Subdivisions, 3, 512);
    switch (Kind) {
    case TSceneKind::Box: return MakeBox();
    case TSceneKind::Cylinder: return MakeCylinder(n);
    case TSceneKind::Cone: return MakeCone(n);
    case TSceneKind::Sphere: return MakeSphere(n);
    case TSceneKind::Text: return MakeTextQuad();
    default: return {};
    }
}

QMatrix4x4 SceneViewProjection(const TScene3D& Scene, int Width, int Height)
{
    const TSceneCamera& c = Scene.Camera;
    QMatrix4x4 projection;
    // The far-plane fallback is 1000 times the near plane: near 0.05 with far 0 gives 50. A zero
    // width or height counts as 1 in the aspect ratio.
    const float fov = std::clamp(c.FieldOfView, 1.0f, 170.0f);
    const float nearPlane = c.NearPlane > 0 ? c.NearPlane : 0.05f;
    const float farPlane = c.FarPlane > nearPlane ? c.FarPlane : nearPlane * 1000;
    projection.perspective(fov, float(std::max(Width, 1)) / float(std::max(Height, 1)), nearPlane, farPlane);
    // Scene axes to OpenGL eye axes: y down becomes y up, looking along +z becomes looking along -z.
    QMatrix4x4 view;
    // The view flips y and z as the note above says. Perspective w then becomes z - camera z, the
    // distance along +z that SortTranslucent compares.
    view.scale(1, -1, -1);
    view.translate(-c.Position);
    return projection * view;
}

void BuildIndexedSceneFrame(const TScene3D& Scene, int Width, int Height, TIndexedSceneFrame& Frame)
{
    // Sizes below 1 become 1, so the frame's Width and Height, which ScreenHeight uses, are never
    // zero.
    TFrameBuilder(Scene, std::max(Width, 1), std::max(Height, 1), Frame).Build();
}

TIndexedSceneFrame BuildIndexedSceneFrame(const TScene3D& Scene, int Width, int Height)
{
    TIndexedSceneFrame frame;
    BuildIndexedSceneFrame(Scene, Width, Height, frame);
    return frame;
}

TSceneFrame BuildSceneFrame(const TScene3D& Scene, int Width, int Height)
{
    TIndexedSceneFrame indexed = BuildIndexedSceneFrame(Scene, Width, Height);
    TSceneFrame frame;
    // Only the TFrameBase part is moved out: size, background, textures and lines.
    // indexed.Vertices and its faces stay intact for the expansion below.
    static_cast<TFrameBase&>(frame) = std::move(static_cast<TFrameBase&>(indexed));
    // Each face becomes a triangle holding copies of its three corners, in the same order, so
    // shared corners are duplicated.
    auto expand = [&](const std::vector<TFrameFace>& Faces, std::vector<TFrameTriangle>& Out) {
        Out.reserve(Faces.size());
        for (const TFrameFace& f : Faces)
            Out.push_back({{indexed.Vertices[f.V[0]], indexed.Vertices[f.V[1]], indexed.Vertices[f.V[2]]}, f.Texture});
    };
    expand(indexed.Opaque, frame.Opaque);
    expand(indexed.Translucent, frame.Translucent);
    return frame;
}

} // namespace brisavent
