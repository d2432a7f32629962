#include "SoftwareRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace brisavent {

namespace {

constexpr int kMaxSide = 16384;
// Triangles are clipped to this many times the visible width and height around the picture, so
// that no screen coordinate grows large enough to lose precision.
constexpr float kGuardBand = 2;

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

// A vertex after the perspective divide, in pixels (y down), with its attributes divided by w.
struct TScreenVertex {
    float X, Y, Z, InvW;
    QVector3D Add;
    float Mul, U, V, Alpha;
};

// A triangle ready to fill: counter-clockwise on the screen, its pixel box and edge rules.
struct TScreenTriangle {
    TScreenVertex A, B, C;
    int Texture = -1;
    float Inv = 0; // 1 / twice the area
    int X0 = 0, X1 = -1, Y0 = 0, Y1 = -1;
    std::array<bool, 3> TopLeft{}; // of the edges B -> C, C -> A, A -> B
};

// The rows one band of the picture draws: blocks of kBandRows rows dealt out in turn.
constexpr int kBandRows = 8;
struct TRows {
    int Band = 0;
    int Bands = 1;
    bool Owns(int Y) const { return Bands == 1 || (Y / kBandRows) % Bands == Band; }
};

// Pictures of fewer pixels are drawn on one core; larger ones in up to this many bands at once.
constexpr std::size_t kParallelPixels = 64 * 1024;
constexpr int kMaxBands = 8;

class TRasteriser {
public:
    explicit TRasteriser(const TSceneFrame& Frame)
        : v_Frame(Frame)
        , v_W(std::clamp(Frame.Width, 1, kMaxSide))
        , v_H(std::clamp(Frame.Height, 1, kMaxSide))
        , v_Image(v_W, v_H, QImage::Format_RGB32)
        , v_Depth(std::size_t(v_W) * std::size_t(v_H), std::numeric_limits<float>::infinity())
    {
        v_Image.fill(QColor::fromRgb(Frame.Background));
    }

    QImage Run()
    {
        v_Bits = v_Image.bits();
        v_BytesPerLine = std::size_t(v_Image.bytesPerLine());
        const int bands = std::size_t(v_W) * std::size_t(v_H) < kParallelPixels
                              ? 1
                              : std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxBands);
        // The triangles are set up in consecutive parts, one per core; each band then draws
        // every primitive in the frame's order over its own rows, so every pixel sees the same
        // sequence of writes as in one pass over the whole picture.
        std::vector<std::vector<TScreenTriangle>> opaque(static_cast<std::size_t>(bands));
        std::vector<std::vector<TScreenTriangle>> translucent(static_cast<std::size_t>(bands));
        OnBands(bands, [&](int Part) {
            PreparePart(v_Frame.Opaque, Part, bands, opaque[std::size_t(Part)]);
            PreparePart(v_Frame.Translucent, Part, bands, translucent[std::size_t(Part)]);
        });
        OnBands(bands, [&](int Band) {
            const TRows rows{Band, bands};
            for (const std::vector<TScreenTriangle>& part : opaque)
                for (const TScreenTriangle& t : part)
                    Fill(t, false, rows);
            for (const TFrameLine& l : v_Frame.Lines)
                Line(l, rows);
            for (const std::vector<TScreenTriangle>& part : translucent)
                for (const TScreenTriangle& t : part)
                    Fill(t, true, rows);
        });
        return v_Image;
    }

private:
    TScreenVertex ToScreen(const TFrameVertex& V) const
    {
        const float iw = 1.0f / V.Clip.w();
        TScreenVertex s;
        s.X = (V.Clip.x() * iw + 1) * 0.5f * float(v_W);
        s.Y = (1 - V.Clip.y() * iw) * 0.5f * float(v_H);
        s.Z = V.Clip.z() * iw;
        s.InvW = iw;
        s.Add = V.Add * iw;
        s.Mul = V.Mul * iw;
        s.U = V.UV.x() * iw;
        s.V = V.UV.y() * iw;
        s.Alpha = V.Alpha * iw;
        return s;
    }

    // The pixel's colour (0..1) and alpha for the interpolated attributes.
    void Fragment(const QVector3D& Add, float Mul, float U, float V, float Alpha, int Texture, float Rgb[3],
                  float& OutAlpha) const
    {
        Rgb[0] = Add.x();
        Rgb[1] = Add.y();
        Rgb[2] = Add.z();
        OutAlpha = Alpha;
        if (Texture >= 0 && std::size_t(Texture) < v_Frame.Textures.size()) {
            const TFrameTexture& tex = v_Frame.Textures[std::size_t(Texture)];
            const QImage& img = tex.Image;
            const int tw = img.width(), th = img.height();
            if (tw > 0 && th > 0) {
                if (tex.Mode == TFrameTextureMode::ColorRows) {
                    const int col = std::clamp(int(std::floor(U * float(tw))), 0, tw - 1);
                    const int row = std::clamp(int(std::floor(V * float(th) + 1e-3f)), 0, th - 1);
                    const uchar* p = img.constScanLine(row) + col * 4;
                    Rgb[0] += Mul * float(p[0]) / 255.0f;
                    Rgb[1] += Mul * float(p[1]) / 255.0f;
                    Rgb[2] += Mul * float(p[2]) / 255.0f;
                } else {
                    OutAlpha *= BilinearAlpha(img, U, V);
                }
            }
        }
        for (int k = 0; k < 3; ++k)
            Rgb[k] = std::clamp(Rgb[k], 0.0f, 1.0f);
        OutAlpha = std::clamp(OutAlpha, 0.0f, 1.0f);
    }

    static float BilinearAlpha(const QImage& Img, float U, float V)
    {
        const int tw = Img.width(), th = Img.height();
        const float x = U * float(tw) - 0.5f, y = V * float(th) - 0.5f;
        const float fx0 = std::floor(x), fy0 = std::floor(y);
        const float fx = x - fx0, fy = y - fy0;
        auto alpha = [&](float X, float Y) {
            const int cx = int(std::clamp(X, 0.0f, float(tw - 1)));
            const int cy = int(std::clamp(Y, 0.0f, float(th - 1)));
            return float(Img.constScanLine(cy)[cx * 4 + 3]) / 255.0f;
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
                out[k] = int(std::floor((Rgb[k] * Alpha + d[k] * (1 - Alpha)) * 255.0f + 0.5f));
        } else {
            for (int k = 0; k < 3; ++k)
                out[k] = int(std::floor(Rgb[k] * 255.0f + 0.5f));
        }
        line[X] = qRgb(out[0], out[1], out[2]);
    }

    // Runs Work(0) .. Work(Count - 1), each on a thread of its own but the first.
    template <class F>
    static void OnBands(int Count, const F& Work)
    {
        std::vector<std::thread> others;
        for (int band = 1; band < Count; ++band)
            others.emplace_back(Work, band);
        Work(0);
        for (std::thread& t : others)
            t.join();
    }

    // Part Part of Parts consecutive parts of Triangles, set up.
    void PreparePart(const std::vector<TFrameTriangle>& Triangles, int Part, int Parts,
                     std::vector<TScreenTriangle>& Out) const
    {
        const std::size_t n = Triangles.size();
        const std::size_t begin = n * std::size_t(Part) / std::size_t(Parts);
        const std::size_t end = n * std::size_t(Part + 1) / std::size_t(Parts);
        Out.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i)
            Prepare(Triangles[i], Out);
    }

    // The triangle, clipped where it leaves the guard band, as screen triangles set up for filling.
    void Prepare(const TFrameTriangle& T, std::vector<TScreenTriangle>& Out) const
    {
        // Most triangles lie wholly inside: no clipping, no copies.
        bool inside = true;
        for (int k = 0; k < 6 && inside; ++k)
            for (const TFrameVertex& v : T.V)
                inside = inside && PlaneDistance(v.Clip, k) >= 0;
        if (inside) {
            SetUp(ToScreen(T.V[0]), ToScreen(T.V[1]), ToScreen(T.V[2]), T.Texture, Out);
            return;
        }
        const std::vector<TFrameVertex> poly = ClipPolygon({T.V[0], T.V[1], T.V[2]});
        if (poly.size() < 3)
            return;
        const TScreenVertex first = ToScreen(poly[0]);
        TScreenVertex prev = ToScreen(poly[1]);
        for (std::size_t i = 2; i < poly.size(); ++i) {
            const TScreenVertex next = ToScreen(poly[i]);
            SetUp(first, prev, next, T.Texture, Out);
            prev = next;
        }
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

    // Counter-clockwise vertices, the pixel box, the top-left rule of each edge; nothing for a
    // triangle without area or with a coordinate that is not finite.
    void SetUp(TScreenVertex A, TScreenVertex B, TScreenVertex C, int Texture,
               std::vector<TScreenTriangle>& Out) const
    {
        for (const TScreenVertex* v : {&A, &B, &C})
            if (!std::isfinite(v->X) || !std::isfinite(v->Y) || !std::isfinite(v->Z))
                return;
        float area = Edge(A, B, C.X, C.Y);
        if (!(std::abs(area) > 0) || !std::isfinite(area))
            return;
        if (area < 0) {
            std::swap(B, C);
            area = -area;
        }
        TScreenTriangle t{A, B, C, Texture, 1.0f / area};
        const float minX = std::min({A.X, B.X, C.X}), maxX = std::max({A.X, B.X, C.X});
        const float minY = std::min({A.Y, B.Y, C.Y}), maxY = std::max({A.Y, B.Y, C.Y});
        t.X0 = std::max(0, int(std::floor(std::max(minX, -1.0f))));
        t.X1 = std::min(v_W - 1, int(std::ceil(std::min(maxX, float(v_W)))));
        t.Y0 = std::max(0, int(std::floor(std::max(minY, -1.0f))));
        t.Y1 = std::min(v_H - 1, int(std::ceil(std::min(maxY, float(v_H)))));
        t.TopLeft = {TopLeft(B, C), TopLeft(C, A), TopLeft(A, B)};
        Out.push_back(t);
    }

    // Whether the pixel centre (Px, Py) is on the inner side of edge P -> Q, an edge exactly
    // through it counting when it is a top or left edge.
    static bool Covers(const TScreenVertex& P, const TScreenVertex& Q, bool IsTopLeft, float Px, float Py)
    {
        const float e = Edge(P, Q, Px, Py);
        return !(e < 0) && !(e == 0 && !IsTopLeft);
    }

    // Narrows the pixels Lo..Hi of row Py to those edge P -> Q covers; false when none are left.
    // Along a row the edge function is monotonic (each operation rounds monotonically), so an edge
    // covers one run of pixels that reaches one end of the row or the other: its end is found by
    // bisection with the very test each pixel would get.
    static bool Narrow(const TScreenVertex& P, const TScreenVertex& Q, bool IsTopLeft, float Py, int& Lo, int& Hi)
    {
        auto covers = [&](int X) { return Covers(P, Q, IsTopLeft, float(X) + 0.5f, Py); };
        const float dy = Q.Y - P.Y;
        if (dy == 0)
            return covers(Lo);
        // The first pixel of Lo..Hi (Hi + 1 for none) from which on Turns holds.
        auto firstTurn = [&](auto Turns) {
            int out = Lo - 1, in = Hi + 1;
            while (in - out > 1) {
                const int m = out + (in - out) / 2;
                (Turns(m) ? in : out) = m;
            }
            return in;
        };
        if (dy < 0) // the edge function rises with x: a run to the right
            Lo = firstTurn(covers);
        else
            Hi = firstTurn([&](int X) { return !covers(X); }) - 1;
        return Lo <= Hi;
    }

    void Fill(const TScreenTriangle& T, bool Translucent, TRows Rows)
    {
        const TScreenVertex &A = T.A, &B = T.B, &C = T.C;
        if (T.X0 > T.X1)
            return;
        for (int y = T.Y0; y <= T.Y1; ++y) {
            if (!Rows.Owns(y))
                continue;
            const float py = float(y) + 0.5f;
            int lo = T.X0, hi = T.X1;
            if (!Narrow(B, C, T.TopLeft[0], py, lo, hi) || !Narrow(C, A, T.TopLeft[1], py, lo, hi)
                || !Narrow(A, B, T.TopLeft[2], py, lo, hi))
                continue;
            float* depthRow = v_Depth.data() + std::size_t(y) * std::size_t(v_W);
            for (int x = lo; x <= hi; ++x) {
                const float px = float(x) + 0.5f;
                const float ea = Edge(B, C, px, py), eb = Edge(C, A, px, py), ec = Edge(A, B, px, py);
                const float ba = ea * T.Inv, bb = eb * T.Inv, bc = ec * T.Inv;
                const float z = ba * A.Z + bb * B.Z + bc * C.Z;
                const float iw = ba * A.InvW + bb * B.InvW + bc * C.InvW;
                if (!(iw > 0) || !(z < depthRow[x]))
                    continue;
                const float w = 1.0f / iw;
                const QVector3D add = (A.Add * ba + B.Add * bb + C.Add * bc) * w;
                const float mul = (ba * A.Mul + bb * B.Mul + bc * C.Mul) * w;
                const float u = (ba * A.U + bb * B.U + bc * C.U) * w;
                const float v = (ba * A.V + bb * B.V + bc * C.V) * w;
                const float alpha = (ba * A.Alpha + bb * B.Alpha + bc * C.Alpha) * w;
                float rgb[3];
                float outAlpha = 1;
                Fragment(add, mul, u, v, alpha, T.Texture, rgb, outAlpha);
                Plot(x, y, z, rgb, outAlpha, Translucent, !Translucent);
            }
        }
    }

    void Line(const TFrameLine& L, TRows Rows)
    {
        TFrameVertex a = L.V[0], b = L.V[1];
        if (!ClipSegment(a, b))
            return;
        const TScreenVertex sa = ToScreen(a), sb = ToScreen(b);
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
            if (x < 0 || y < 0 || x >= v_W || y >= v_H || !Rows.Owns(y))
                continue;
            const float z = sa.Z + t * (sb.Z - sa.Z);
            const QVector3D add = a.Add + (b.Add - a.Add) * t;
            const float alpha = a.Alpha + (b.Alpha - a.Alpha) * t;
            const float rgb[3] = {std::clamp(add.x(), 0.0f, 1.0f), std::clamp(add.y(), 0.0f, 1.0f),
                                  std::clamp(add.z(), 0.0f, 1.0f)};
            Plot(x, y, z, rgb, std::clamp(alpha, 0.0f, 1.0f), blend, true);
        }
    }

    const TSceneFrame& v_Frame;
    int v_W;
    int v_H;
    QImage v_Image;
    std::vector<float> v_Depth;
    uchar* v_Bits = nullptr;
    std::size_t v_BytesPerLine = 0;
};

} // namespace

QImage TSoftwareRenderer::Render(const TScene3D& Scene, QSize Size)
{
    const int w = std::clamp(Size.width(), 1, kMaxSide), h = std::clamp(Size.height(), 1, kMaxSide);
    return RenderFrame(BuildSceneFrame(Scene, w, h));
}

QImage TSoftwareRenderer::RenderFrame(const TSceneFrame& Frame)
{
    return TRasteriser(Frame).Run();
}

} // namespace brisavent
