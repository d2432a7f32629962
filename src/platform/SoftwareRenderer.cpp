#include "SoftwareRenderer.h"

#include "CoreParts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisavent {

namespace {

constexpr int kMaxSide = 16384;
// Triangles are clipped to this many times the visible width and height around the picture, so
// that no screen coordinate grows large enough to lose precision.
constexpr float kGuardBand = 2;

// Floor and ceiling of a float known to lie well within the range of int: the same values as
// std::floor and std::ceil, without the long instruction sequence they take on baseline x86-64.
int FloorOf(float X)
{
    const int t = int(X);
    return t - (float(t) > X ? 1 : 0);
}
int CeilOf(float X)
{
    const int t = int(X);
    return t + (float(t) < X ? 1 : 0);
}

// X clamped to 0..1, 0 when it is not a number.
float Unit(float X)
{
    return X > 0 ? (X < 1 ? X : 1) : 0;
}

// std::clamp(int(std::floor(X)), 0, N - 1) for N >= 1, 0 when X is not a number.
int IndexOf(float X, int N)
{
    return X >= 1 ? (X < float(N - 1) ? int(X) : N - 1) : 0;
}

// A colour channel of 0..1 rounded to 8 bits.
int To8Bits(float X)
{
    return int(X * 255.0f + 0.5f); // positive: truncation is the floor
}

TFrameVertex Lerp(const TFrameVertex& A, const TFrameVertex& B, float T)
{
    TFrameVertex r;
    r.Clip = A.Clip + (B.Clip - A.Clip) * T;
    r.Add = A.Add + (B.Add - A.Add) * T;
    r.Mul = A.Mul + (B.Mul - A.Mul) * T;
    r.UV = A.UV + (B.UV - A.UV) * T;
    r.Alpha = A.Alpha + (B.Alpha - A.Alpha) * T;
    return r;
}

// The signed distance of a clip-space point to plane K, positive inside: near, far, left, right,
// bottom, top (the last four widened by the guard band).
float PlaneDistance(const QVector4D& C, int K)
{
    switch (K) {
    case 0: return C.z() + C.w();
    case 1: return C.w() - C.z();
    case 2: return C.x() + kGuardBand * C.w();
    case 3: return kGuardBand * C.w() - C.x();
    case 4: return C.y() + kGuardBand * C.w();
    default: return kGuardBand * C.w() - C.y();
    }
}

// Sutherland-Hodgman against the six planes.
std::vector<TFrameVertex> ClipPolygon(std::vector<TFrameVertex> Poly)
{
    std::vector<TFrameVertex> out;
    for (int k = 0; k < 6 && !Poly.empty(); ++k) {
        out.clear();
        for (std::size_t i = 0; i < Poly.size(); ++i) {
            const TFrameVertex& a = Poly[i];
            const TFrameVertex& b = Poly[(i + 1) % Poly.size()];
            const float da = PlaneDistance(a.Clip, k), db = PlaneDistance(b.Clip, k);
            if (da >= 0)
                out.push_back(a);
            if ((da >= 0) != (db >= 0))
                out.push_back(Lerp(a, b, da / (da - db)));
        }
        Poly.swap(out);
    }
    return Poly;
}

bool ClipSegment(TFrameVertex& A, TFrameVertex& B)
{
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 6; ++k) {
        const float da = PlaneDistance(A.Clip, k), db = PlaneDistance(B.Clip, k);
        if (da < 0 && db < 0)
            return false;
        if (da < 0)
            t0 = std::max(t0, da / (da - db));
        else if (db < 0)
            t1 = std::min(t1, da / (da - db));
    }
    if (t0 > t1)
        return false;
    const TFrameVertex a = A, b = B;
    A = Lerp(a, b, t0);
    B = Lerp(a, b, t1);
    return true;
}

// A corner after the perspective divide: in pixels (y down), depth, 1 / w; the first and last
// pixel column and row whose centres are not beyond it (a triangle's pixel box is the smallest
// and largest of its corners'); whether X, Y and Z are finite.
struct TScreenVertex {
    float X, Y, Z, InvW;
    std::int16_t X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
    bool Finite = false;
};

// A corner's attributes divided by its w, to be interpolated across the screen.
struct TScreenShade {
    QVector3D Add;
    float Mul, U, V, Alpha;
};

// A triangle ready to fill: counter-clockwise on the screen, the pixels whose centres its box
// holds, the edge rules.
struct TSetUp {
    // The corners A, B, C: below the frame's vertex count the frame's, above it the part's own
    // (corners made by clipping).
    std::uint32_t Ia = 0, Ib = 0, Ic = 0;
    int Texture = -1;
    float Inv = 0; // 1 / twice the area
    std::int16_t X0 = 0, X1 = -1, Y0 = 0, Y1 = -1;
    std::uint8_t TopLeft = 0; // bit 0: edge B -> C, bit 1: C -> A, bit 2: A -> B
};

// A texture's pixels as the fragments read them.
struct TTexels {
    const uchar* Bits = nullptr;
    std::size_t BytesPerLine = 0;
    int W = 0, H = 0;
    TFrameTextureMode Mode = TFrameTextureMode::ColorRows;
    const uchar* Texel(int Col, int Row) const { return Bits + std::size_t(Row) * BytesPerLine + std::size_t(Col) * 4; }
};

// A pixel of a line, ready to plot.
struct TLinePixel {
    int X, Y;
    float Z;
    float Rgb[3];
    float Alpha;
    bool Blend;
};

// The picture is drawn in strips of this many rows, taken by the cores in turn.
constexpr int kStripRows = 16;
// Rows of triangles at most this wide test each pixel of their box; wider ones only those near
// the edges' crossings.
constexpr int kMaskPixels = 8;
// Rows are tested this many pixels at a time (the bits of a mask).
constexpr int kChunkPixels = 32;
// Pictures of fewer pixels with fewer triangles are drawn on one core.
constexpr std::size_t kParallelPixels = 64 * 1024;
constexpr std::size_t kParallelTriangles = 4096;

// Triangles set up by one core from a consecutive part of the frame's lists, and for each strip
// which of them touch it, in the frame's order.
struct TPart {
    std::vector<TScreenVertex> Corners; // made by clipping
    std::vector<TScreenShade> Shades;
    std::vector<TSetUp> Opaque, Translucent;
    std::vector<std::uint32_t> OpaqueBins, TranslucentBins;
    std::vector<std::uint32_t> OpaqueStart, TranslucentStart; // per strip, and the end

    void Clear()
    {
        Corners.clear();
        Shades.clear();
        Opaque.clear();
        Translucent.clear();
    }
};

// What drawing a picture needs beside the picture. It is kept from one picture to the next (a few,
// for pictures drawn at once on several threads), so that the memory for a scene of many small
// triangles is neither mapped nor cleared by the system again for every picture (for large scenes
// that costs as much as the drawing).
struct TRasterMemory {
    TIndexedSceneFrame Frame; // for Render
    std::vector<TScreenVertex> Corners; // of the frame's vertices
    std::vector<TScreenShade> Shades;
    std::vector<std::uint8_t> Inside;   // within the guard band and depth range
    std::vector<TPart> Parts;
    std::vector<std::vector<TLinePixel>> LinePixels; // per strip
    std::vector<float> Depth;

    // Kept only up to this many bytes: the memory of a huge picture goes once it is drawn.
    static constexpr std::size_t kKeptBytes = 96u << 20;

    std::size_t Bytes() const
    {
        std::size_t n = Frame.Vertices.capacity() * sizeof(TFrameVertex)
                        + (Frame.Opaque.capacity() + Frame.Translucent.capacity()) * sizeof(TFrameFace)
                        + Corners.capacity() * sizeof(TScreenVertex) + Shades.capacity() * sizeof(TScreenShade)
                        + Inside.capacity() + Depth.capacity() * sizeof(float);
        for (const TPart& p : Parts)
            n += p.Corners.capacity() * sizeof(TScreenVertex) + p.Shades.capacity() * sizeof(TScreenShade)
                 + (p.Opaque.capacity() + p.Translucent.capacity()) * sizeof(TSetUp)
                 + (p.OpaqueBins.capacity() + p.TranslucentBins.capacity()) * sizeof(std::uint32_t);
        for (const std::vector<TLinePixel>& strip : LinePixels)
            n += strip.capacity() * sizeof(TLinePixel);
        return n;
    }

    // Memory for a picture: one kept from an earlier picture, or a new one.
    static std::unique_ptr<TRasterMemory> Take()
    {
        TPool& pool = Pool();
        const std::lock_guard<std::mutex> lock(pool.Mutex);
        if (pool.Kept.empty())
            return std::make_unique<TRasterMemory>();
        std::unique_ptr<TRasterMemory> memory = std::move(pool.Kept.back());
        pool.Kept.pop_back();
        return memory;
    }

    // After the picture: kept unless it has grown too large or enough are kept; its textures go.
    static void Give(std::unique_ptr<TRasterMemory> Memory)
    {
        Memory->Frame.Textures.clear();
        if (Memory->Bytes() > kKeptBytes)
            return;
        TPool& pool = Pool();
        const std::lock_guard<std::mutex> lock(pool.Mutex);
        if (int(pool.Kept.size()) < CoreParts())
            pool.Kept.push_back(std::move(Memory));
    }

private:
    struct TPool {
        std::mutex Mutex;
        std::vector<std::unique_ptr<TRasterMemory>> Kept;
    };
    static TPool& Pool()
    {
        static TPool pool;
        return pool;
    }
};

class TRasteriser {
public:
    TRasteriser(const TIndexedSceneFrame& Frame, TRasterMemory& Memory)
        : v_Frame(Frame)
        , v_W(std::clamp(Frame.Width, 1, kMaxSide))
        , v_H(std::clamp(Frame.Height, 1, kMaxSide))
        , v_Strips((v_H + kStripRows - 1) / kStripRows)
        , v_Image(v_W, v_H, QImage::Format_RGB32)
        , v_Depth(Memory.Depth)
        , v_Corners(Memory.Corners)
        , v_Shades(Memory.Shades)
        , v_Inside(Memory.Inside)
        , v_Parts(Memory.Parts)
        , v_LinePixels(Memory.LinePixels)
    {
        v_Depth.assign(std::size_t(v_W) * std::size_t(v_H), std::numeric_limits<float>::infinity());
        v_Image.fill(QColor::fromRgb(Frame.Background));
        for (const TFrameTexture& t : Frame.Textures) {
            TTexels& x = v_Textures.emplace_back();
            if (t.Image.format() == QImage::Format_RGBA8888 && t.Image.width() > 0 && t.Image.height() > 0) {
                x.Bits = t.Image.constBits();
                x.BytesPerLine = std::size_t(t.Image.bytesPerLine());
                x.W = t.Image.width();
                x.H = t.Image.height();
                x.Mode = t.Mode;
            }
        }
    }

    QImage Run()
    {
        v_Bits = v_Image.bits();
        v_BytesPerLine = std::size_t(v_Image.bytesPerLine());
        const std::size_t triangles = v_Frame.Opaque.size() + v_Frame.Translucent.size();
        const int parts = std::size_t(v_W) * std::size_t(v_H) < kParallelPixels && triangles < kParallelTriangles
                              ? 1
                              : CoreParts();
        const std::size_t n = v_Frame.Vertices.size();
        v_Corners.resize(n);
        v_Shades.resize(n);
        v_Inside.resize(n);
        RunParts(parts, [&](int Part) {
            for (std::size_t i = n * std::size_t(Part) / std::size_t(parts); i < n * std::size_t(Part + 1) / std::size_t(parts); ++i)
                Project(i);
        });
        v_Parts.resize(std::size_t(parts));
        for (TPart& p : v_Parts)
            p.Clear();
        RunParts(parts, [&](int Part) {
            if (Part == 0)
                LinePixels();
            TPart& p = v_Parts[std::size_t(Part)];
            PreparePart(v_Frame.Opaque, Part, parts, p, p.Opaque);
            PreparePart(v_Frame.Translucent, Part, parts, p, p.Translucent);
            Bin(p.Opaque, p.OpaqueBins, p.OpaqueStart);
            Bin(p.Translucent, p.TranslucentBins, p.TranslucentStart);
        });
        std::atomic<int> next{0};
        RunParts(parts, [&](int) {
            for (int strip = next++; strip < v_Strips; strip = next++)
                DrawStrip(strip);
        });
        return v_Image;
    }

private:
    void Project(std::size_t I)
    {
        const TFrameVertex& v = v_Frame.Vertices[I];
        bool inside = true;
        for (int k = 0; k < 6; ++k)
            inside = inside && PlaneDistance(v.Clip, k) >= 0;
        v_Inside[I] = inside;
        ToScreen(v, v_Corners[I], v_Shades[I]);
    }

    void ToScreen(const TFrameVertex& V, TScreenVertex& S, TScreenShade& Out) const
    {
        const float iw = 1.0f / V.Clip.w();
        S.X = (V.Clip.x() * iw + 1) * 0.5f * float(v_W);
        S.Y = (1 - V.Clip.y() * iw) * 0.5f * float(v_H);
        S.Z = V.Clip.z() * iw;
        S.InvW = iw;
        S.Finite = std::isfinite(S.X) && std::isfinite(S.Y) && std::isfinite(S.Z);
        if (S.Finite) {
            // Pixel x has its centre at x + 0.5: exact, the coordinates being so small that float
            // steps are far finer than a half.
            auto within = [](float C, int Limit) { return std::clamp(C, -1.0f, float(Limit)) - 0.5f; };
            S.X0 = std::int16_t(CeilOf(within(S.X, v_W)));
            S.X1 = std::int16_t(FloorOf(within(S.X, v_W)));
            S.Y0 = std::int16_t(CeilOf(within(S.Y, v_H)));
            S.Y1 = std::int16_t(FloorOf(within(S.Y, v_H)));
        }
        Out.Add = V.Add * iw;
        Out.Mul = V.Mul * iw;
        Out.U = V.UV.x() * iw;
        Out.V = V.UV.y() * iw;
        Out.Alpha = V.Alpha * iw;
    }

    // The pixel's colour (0..1) and alpha for the interpolated attributes.
    void Fragment(const QVector3D& Add, float Mul, float U, float V, float Alpha, int Texture, float Rgb[3],
                  float& OutAlpha) const
    {
        Rgb[0] = Add.x();
        Rgb[1] = Add.y();
        Rgb[2] = Add.z();
        OutAlpha = Alpha;
        if (Texture >= 0 && std::size_t(Texture) < v_Textures.size() && v_Textures[std::size_t(Texture)].Bits) {
            const TTexels& tex = v_Textures[std::size_t(Texture)];
            if (tex.Mode == TFrameTextureMode::ColorRows) {
                const uchar* p = tex.Texel(IndexOf(U * float(tex.W), tex.W), IndexOf(V * float(tex.H) + 1e-3f, tex.H));
                Rgb[0] += Mul * float(p[0]) / 255.0f;
                Rgb[1] += Mul * float(p[1]) / 255.0f;
                Rgb[2] += Mul * float(p[2]) / 255.0f;
            } else {
                OutAlpha *= BilinearAlpha(tex, U, V);
            }
        }
        for (int k = 0; k < 3; ++k)
            Rgb[k] = Unit(Rgb[k]);
        OutAlpha = Unit(OutAlpha);
    }

    static float BilinearAlpha(const TTexels& Img, float U, float V)
    {
        const int tw = Img.W, th = Img.H;
        const float x = U * float(tw) - 0.5f, y = V * float(th) - 0.5f;
        const float fx0 = std::floor(x), fy0 = std::floor(y);
        const float fx = x - fx0, fy = y - fy0;
        auto alpha = [&](float X, float Y) {
            const int cx = int(std::clamp(X, 0.0f, float(tw - 1)));
            const int cy = int(std::clamp(Y, 0.0f, float(th - 1)));
            return float(Img.Texel(cx, cy)[3]) / 255.0f;
        };
        const float top = alpha(fx0, fy0) * (1 - fx) + alpha(fx0 + 1, fy0) * fx;
        const float bottom = alpha(fx0, fy0 + 1) * (1 - fx) + alpha(fx0 + 1, fy0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

    void Plot(int X, int Y, float Z, const float Rgb[3], float Alpha, bool Blend, bool WriteDepth)
    {
        float& depth = v_Depth[std::size_t(Y) * std::size_t(v_W) + std::size_t(X)];
        if (!(Z < depth))
            return;
        if (WriteDepth)
            depth = Z;
        QRgb* line = reinterpret_cast<QRgb*>(v_Bits + std::size_t(Y) * v_BytesPerLine);
        int out[3];
        if (Blend) {
            const QRgb dst = line[X];
            const float d[3] = {float(qRed(dst)) / 255.0f, float(qGreen(dst)) / 255.0f, float(qBlue(dst)) / 255.0f};
            for (int k = 0; k < 3; ++k)
                out[k] = To8Bits(Rgb[k] * Alpha + d[k] * (1 - Alpha));
        } else {
            for (int k = 0; k < 3; ++k)
                out[k] = To8Bits(Rgb[k]);
        }
        line[X] = qRgb(out[0], out[1], out[2]);
    }

    // Part Part of Parts consecutive parts of Faces, set up into Out.
    void PreparePart(const std::vector<TFrameFace>& Faces, int Part, int Parts, TPart& P,
                     std::vector<TSetUp>& Out) const
    {
        const std::size_t n = Faces.size();
        const std::size_t begin = n * std::size_t(Part) / std::size_t(Parts);
        const std::size_t end = n * std::size_t(Part + 1) / std::size_t(Parts);
        Out.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i)
            Prepare(Faces[i], P, Out);
    }

    // The triangle, clipped where it leaves the guard band, as triangles set up for filling.
    void Prepare(const TFrameFace& F, TPart& P, std::vector<TSetUp>& Out) const
    {
        const std::size_t n = v_Frame.Vertices.size();
        if (F.V[0] >= n || F.V[1] >= n || F.V[2] >= n)
            return;
        // Most triangles lie wholly inside: no clipping, no copies.
        if (v_Inside[F.V[0]] && v_Inside[F.V[1]] && v_Inside[F.V[2]]) {
            SetUp(F.V[0], F.V[1], F.V[2], F.Texture, P, Out);
            return;
        }
        const std::vector<TFrameVertex> poly =
            ClipPolygon({v_Frame.Vertices[F.V[0]], v_Frame.Vertices[F.V[1]], v_Frame.Vertices[F.V[2]]});
        if (poly.size() < 3)
            return;
        const auto first = std::uint32_t(n + P.Corners.size());
        for (const TFrameVertex& v : poly)
            ToScreen(v, P.Corners.emplace_back(), P.Shades.emplace_back());
        for (std::uint32_t i = 2; i < poly.size(); ++i)
            SetUp(first, first + i - 1, first + i, F.Texture, P, Out);
    }

    const TScreenVertex& Corner(std::uint32_t I, const TPart& P) const
    {
        return I < v_Corners.size() ? v_Corners[I] : P.Corners[I - v_Corners.size()];
    }
    const TScreenShade& Shade(std::uint32_t I, const TPart& P) const
    {
        return I < v_Shades.size() ? v_Shades[I] : P.Shades[I - v_Shades.size()];
    }

    static float Edge(const TScreenVertex& A, const TScreenVertex& B, float Px, float Py)
    {
        return (B.X - A.X) * (Py - A.Y) - (B.Y - A.Y) * (Px - A.X);
    }
    static bool TopLeft(const TScreenVertex& A, const TScreenVertex& B)
    {
        const float dy = B.Y - A.Y, dx = B.X - A.X;
        return dy < 0 || (dy == 0 && dx > 0);
    }

    // Counter-clockwise corners, the pixel box, the top-left rule of each edge; nothing for a
    // triangle without area, with a coordinate that is not finite, or without a pixel centre in
    // its box.
    void SetUp(std::uint32_t Ia, std::uint32_t Ib, std::uint32_t Ic, int Texture, const TPart& P,
               std::vector<TSetUp>& Out) const
    {
        const TScreenVertex &a = Corner(Ia, P), *b = &Corner(Ib, P), *c = &Corner(Ic, P);
        const int x0 = std::max(0, int(std::min({a.X0, b->X0, c->X0})));
        const int x1 = std::min(v_W - 1, int(std::max({a.X1, b->X1, c->X1})));
        const int y0 = std::max(0, int(std::min({a.Y0, b->Y0, c->Y0})));
        const int y1 = std::min(v_H - 1, int(std::max({a.Y1, b->Y1, c->Y1})));
        if (x0 > x1 || y0 > y1 || !(a.Finite && b->Finite && c->Finite))
            return;
        float area = Edge(a, *b, c->X, c->Y);
        if (!(std::abs(area) > 0) || !std::isfinite(area))
            return;
        if (area < 0) {
            std::swap(b, c);
            std::swap(Ib, Ic);
            area = -area;
        }
        TSetUp t;
        t.Ia = Ia;
        t.Ib = Ib;
        t.Ic = Ic;
        t.Texture = Texture;
        t.Inv = 1.0f / area;
        t.X0 = std::int16_t(x0);
        t.X1 = std::int16_t(x1);
        t.Y0 = std::int16_t(y0);
        t.Y1 = std::int16_t(y1);
        t.TopLeft = std::uint8_t((TopLeft(*b, *c) ? 1 : 0) | (TopLeft(*c, a) ? 2 : 0) | (TopLeft(a, *b) ? 4 : 0));
        Out.push_back(t);
    }

    // For each strip, the triangles of Set that touch it, in order: Bins[Start[s] .. Start[s + 1]).
    void Bin(const std::vector<TSetUp>& Set, std::vector<std::uint32_t>& Bins, std::vector<std::uint32_t>& Start) const
    {
        Start.assign(std::size_t(v_Strips) + 1, 0);
        for (const TSetUp& t : Set)
            for (int s = t.Y0 / kStripRows; s <= t.Y1 / kStripRows; ++s)
                ++Start[std::size_t(s) + 1];
        for (std::size_t s = 1; s < Start.size(); ++s)
            Start[s] += Start[s - 1];
        Bins.resize(Start.back());
        std::vector<std::uint32_t> fill(Start.begin(), Start.end() - 1);
        for (std::size_t i = 0; i < Set.size(); ++i)
            for (int s = Set[i].Y0 / kStripRows; s <= Set[i].Y1 / kStripRows; ++s)
                Bins[fill[std::size_t(s)]++] = std::uint32_t(i);
    }

    void DrawStrip(int Strip)
    {
        const int top = Strip * kStripRows, bottom = std::min(v_H, top + kStripRows) - 1;
        for (const TPart& p : v_Parts)
            for (std::uint32_t i = p.OpaqueStart[std::size_t(Strip)]; i < p.OpaqueStart[std::size_t(Strip) + 1]; ++i)
                Fill(p.Opaque[p.OpaqueBins[i]], p, false, top, bottom);
        for (const TLinePixel& l : v_LinePixels[std::size_t(Strip)])
            Plot(l.X, l.Y, l.Z, l.Rgb, l.Alpha, l.Blend, true);
        for (const TPart& p : v_Parts)
            for (std::uint32_t i = p.TranslucentStart[std::size_t(Strip)]; i < p.TranslucentStart[std::size_t(Strip) + 1]; ++i)
                Fill(p.Translucent[p.TranslucentBins[i]], p, true, top, bottom);
    }

    // An edge P -> Q of a triangle along one row of pixel centres: its function is that of Edge,
    // with the part that depends on the row worked out once.
    struct TEdgeRow {
        float Row;   // (Q.X - P.X) * (Py - P.Y)
        float Dy;    // Q.Y - P.Y
        float Px;    // P.X
        bool TopLeft;
        float At(int X) const { return Row - Dy * ((float(X) + 0.5f) - Px); }
        // Whether the pixel centre is on the inner side, an edge exactly through it counting when
        // it is a top or left edge.
        bool Covers(int X) const
        {
            const float e = At(X);
            return !(e < 0) & !((e == 0) & !TopLeft);
        }
    };

    // Bit i set: pixel Lo + i of the row, i < Count <= kChunkPixels, is covered by all three
    // edges: the test of Covers, made without branches. E[k][i] is edge k's function there.
    static std::uint32_t CoverMask(const TEdgeRow (&Rows)[3], int Lo, int Count, float (&E)[3][kChunkPixels])
    {
        std::uint32_t mask = 0;
#if defined(__SSE2__)
        // Four pixels at once, each lane doing what At and Covers do.
        const __m128 zero = _mm_setzero_ps();
        for (int i = 0; i < Count; i += 4) {
            const __m128 px = _mm_add_ps(_mm_set1_ps(float(Lo + i)), _mm_setr_ps(0.5f, 1.5f, 2.5f, 3.5f));
            __m128 out = zero; // the lanes some edge leaves out
            for (int k = 0; k < 3; ++k) {
                const TEdgeRow& r = Rows[k];
                const __m128 e = _mm_sub_ps(_mm_set1_ps(r.Row), _mm_mul_ps(_mm_set1_ps(r.Dy), _mm_sub_ps(px, _mm_set1_ps(r.Px))));
                _mm_storeu_ps(&E[k][i], e);
                out = _mm_or_ps(out, _mm_cmplt_ps(e, zero));
                if (!r.TopLeft)
                    out = _mm_or_ps(out, _mm_cmpeq_ps(e, zero));
            }
            mask |= std::uint32_t(~_mm_movemask_ps(out) & 15) << i;
        }
#else
        for (int i = 0; i < Count; ++i) {
            for (int k = 0; k < 3; ++k)
                E[k][i] = Rows[k].At(Lo + i);
            mask |= std::uint32_t(Rows[0].Covers(Lo + i) & Rows[1].Covers(Lo + i) & Rows[2].Covers(Lo + i)) << i;
        }
#endif
        return Count >= int(kChunkPixels) ? mask : mask & ((1u << Count) - 1);
    }

    // The rows Top..Bottom of the triangle: on each row the pixels all three edges cover, the depth
    // tested before anything is shaded.
    void Fill(const TSetUp& T, const TPart& P, bool Translucent, int Top, int Bottom)
    {
        const TScreenVertex &A = Corner(T.Ia, P), &B = Corner(T.Ib, P), &C = Corner(T.Ic, P);
        const TScreenShade &sa = Shade(T.Ia, P), &sb = Shade(T.Ib, P), &sc = Shade(T.Ic, P);
        // The edges B -> C, C -> A, A -> B, each giving the weight of the corner opposite.
        const TScreenVertex* from[3] = {&B, &C, &A};
        const TScreenVertex* to[3] = {&C, &A, &B};
        // A wide triangle tests on each row only the pixels near the part of the row within all
        // three edges, found from where each edge crosses the row (to within far less than a
        // pixel, so that one pixel more on each side is sure to hold every pixel covered).
        const bool wide = T.X1 - T.X0 + 1 > kMaskPixels;
        float run[3] = {0, 0, 0}; // the crossing's shift along x per row
        if (wide)
            for (int k = 0; k < 3; ++k)
                if (to[k]->Y != from[k]->Y)
                    run[k] = (to[k]->X - from[k]->X) / (to[k]->Y - from[k]->Y);
        float* depthRow = v_Depth.data() + std::size_t(std::max(int(T.Y0), Top)) * std::size_t(v_W);
        for (int y = std::max(int(T.Y0), Top); y <= std::min(int(T.Y1), Bottom); ++y, depthRow += v_W) {
            const float py = float(y) + 0.5f;
            TEdgeRow rows[3];
            for (int k = 0; k < 3; ++k)
                rows[k] = {(to[k]->X - from[k]->X) * (py - from[k]->Y), to[k]->Y - from[k]->Y, from[k]->X,
                           (T.TopLeft & (1 << k)) != 0};
            int lo = T.X0, hi = T.X1;
            for (int k = 0; wide && k < 3; ++k) {
                const float dy = rows[k].Dy;
                // The pixel whose centre is at the crossing; not a number leaves the row as it is.
                const float cross = rows[k].Px + (py - from[k]->Y) * run[k] - 0.5f;
                if (dy < 0) { // covered to the right of the crossing
                    if (cross > float(hi + 1))
                        lo = hi + 1;
                    else if (cross > float(lo))
                        lo = std::max(lo, CeilOf(cross) - 1);
                } else if (dy > 0) { // to the left
                    if (cross < float(lo - 1))
                        hi = lo - 1;
                    else if (cross < float(hi))
                        hi = std::min(hi, CeilOf(cross));
                }
            }
            float e[3][kChunkPixels];
            for (int x0 = lo; x0 <= hi; x0 += kChunkPixels) {
                for (std::uint32_t mask = CoverMask(rows, x0, std::min(kChunkPixels, hi - x0 + 1), e); mask != 0; mask &= mask - 1) {
                    const int i = std::countr_zero(mask), x = x0 + i;
                    const float ba = e[0][i] * T.Inv, bb = e[1][i] * T.Inv, bc = e[2][i] * T.Inv;
                    const float z = ba * A.Z + bb * B.Z + bc * C.Z;
                    const float iw = ba * A.InvW + bb * B.InvW + bc * C.InvW;
                    if (!(iw > 0) || !(z < depthRow[x]))
                        continue;
                    const float w = 1.0f / iw;
                    const QVector3D add = (sa.Add * ba + sb.Add * bb + sc.Add * bc) * w;
                    const float mul = (ba * sa.Mul + bb * sb.Mul + bc * sc.Mul) * w;
                    const float u = (ba * sa.U + bb * sb.U + bc * sc.U) * w;
                    const float v = (ba * sa.V + bb * sb.V + bc * sc.V) * w;
                    const float alpha = (ba * sa.Alpha + bb * sb.Alpha + bc * sc.Alpha) * w;
                    float rgb[3];
                    float outAlpha = 1;
                    Fragment(add, mul, u, v, alpha, T.Texture, rgb, outAlpha);
                    Plot(x, y, z, rgb, outAlpha, Translucent, !Translucent);
                }
            }
        }
    }

    // The pixels of every line in the frame's order, listed by strip.
    void LinePixels()
    {
        v_LinePixels.resize(std::size_t(v_Strips));
        for (std::vector<TLinePixel>& strip : v_LinePixels)
            strip.clear();
        for (const TFrameLine& l : v_Frame.Lines)
            LinePixels(l);
    }

    void LinePixels(const TFrameLine& L)
    {
        TFrameVertex a = L.V[0], b = L.V[1];
        if (!ClipSegment(a, b))
            return;
        TScreenVertex sa, sb;
        TScreenShade unused;
        ToScreen(a, sa, unused);
        ToScreen(b, sb, unused);
        for (const TScreenVertex* v : {&sa, &sb})
            if (!std::isfinite(v->X) || !std::isfinite(v->Y) || !std::isfinite(v->Z))
                return;
        const float dx = sb.X - sa.X, dy = sb.Y - sa.Y;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const float from = xMajor ? std::min(sa.X, sb.X) : std::min(sa.Y, sb.Y);
        const float to = xMajor ? std::max(sa.X, sb.X) : std::max(sa.Y, sb.Y);
        const float span = xMajor ? dx : dy;
        if (!(std::abs(span) > 0))
            return;
        const int limit = xMajor ? v_W : v_H;
        // The pixels whose centres lie in [from, to) along the major axis.
        const int first = std::max(0, int(std::ceil(from - 0.5f)));
        const int last = std::min(limit - 1, int(std::ceil(to - 0.5f)) - 1);
        const bool blend = a.Alpha < 1 || b.Alpha < 1;
        for (int i = first; i <= last; ++i) {
            const float c = float(i) + 0.5f;
            const float t = (c - (xMajor ? sa.X : sa.Y)) / span;
            const float minor = xMajor ? sa.Y + t * dy : sa.X + t * dx;
            const int m = int(std::floor(minor));
            const int x = xMajor ? i : m, y = xMajor ? m : i;
            if (x < 0 || y < 0 || x >= v_W || y >= v_H)
                continue;
            const float z = sa.Z + t * (sb.Z - sa.Z);
            const QVector3D add = a.Add + (b.Add - a.Add) * t;
            const float alpha = a.Alpha + (b.Alpha - a.Alpha) * t;
            v_LinePixels[std::size_t(y / kStripRows)].push_back({x, y, z, {Unit(add.x()), Unit(add.y()), Unit(add.z())}, Unit(alpha), blend});
        }
    }

    const TIndexedSceneFrame& v_Frame;
    int v_W;
    int v_H;
    int v_Strips;
    QImage v_Image;
    std::vector<float>& v_Depth;
    uchar* v_Bits = nullptr;
    std::size_t v_BytesPerLine = 0;
    std::vector<TScreenVertex>& v_Corners;
    std::vector<TScreenShade>& v_Shades;
    std::vector<std::uint8_t>& v_Inside;
    std::vector<TPart>& v_Parts;
    std::vector<std::vector<TLinePixel>>& v_LinePixels;
    std::vector<TTexels> v_Textures;
};

} // namespace

QImage TSoftwareRenderer::Render(const TScene3D& Scene, QSize Size)
{
    const int w = std::clamp(Size.width(), 1, kMaxSide), h = std::clamp(Size.height(), 1, kMaxSide);
    std::unique_ptr<TRasterMemory> memory = TRasterMemory::Take();
    BuildIndexedSceneFrame(Scene, w, h, memory->Frame);
    QImage image = TRasteriser(memory->Frame, *memory).Run();
    TRasterMemory::Give(std::move(memory));
    return image;
}

QImage TSoftwareRenderer::RenderFrame(const TIndexedSceneFrame& Frame)
{
    std::unique_ptr<TRasterMemory> memory = TRasterMemory::Take();
    QImage image = TRasteriser(Frame, *memory).Run();
    TRasterMemory::Give(std::move(memory));
    return image;
}

} // namespace brisavent
