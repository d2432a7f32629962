#include "Scene3D.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brisavent {

std::shared_ptr<TSceneMaterial> TSceneMaterial::MakeLit(QRgb Ambient, QRgb Diffuse, QRgb Emissive, QRgb Specular)
{
    auto m = std::make_shared<TSceneMaterial>();
    m->Kind = TKind::Lit;
    m->Ambient = Ambient;
    m->Diffuse = Diffuse;
    m->Emissive = Emissive;
    m->Specular = Specular;
    return m;
}

std::shared_ptr<TSceneMaterial> TSceneMaterial::MakeFlat(QRgb Color)
{
    auto m = std::make_shared<TSceneMaterial>();
    m->Kind = TKind::Flat;
    m->Color = Color;
    return m;
}

// ---------------------------------------------------------------- nodes

TSceneNode::~TSceneNode() = default;

TSceneNode* TSceneNode::AddChild(std::unique_ptr<TSceneNode> Child)
{
    if (!Child)
        return nullptr;
    if (Child->v_Parent)
        Child = Child->v_Parent->TakeChild(Child.get());
    Child->v_Parent = this;
    v_Children.push_back(std::move(Child));
    return v_Children.back().get();
}

std::unique_ptr<TSceneNode> TSceneNode::TakeChild(const TSceneNode* Child)
{
    const int index = IndexOfChild(Child);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TSceneNode> taken = std::move(v_Children[std::size_t(index)]);
    v_Children.erase(v_Children.begin() + index);
    taken->v_Parent = nullptr;
    return taken;
}

bool TSceneNode::DeleteChild(const TSceneNode* Child)
{
    return TakeChild(Child) != nullptr;
}

void TSceneNode::ClearChildren()
{
    v_Children.clear();
}

TSceneNode* TSceneNode::GetChild(int Index) const
{
    return Index >= 0 && Index < GetChildCount() ? v_Children[std::size_t(Index)].get() : nullptr;
}

int TSceneNode::IndexOfChild(const TSceneNode* Child) const
{
    for (std::size_t i = 0; i < v_Children.size(); ++i)
        if (v_Children[i].get() == Child)
            return int(i);
    return -1;
}

void TSceneNode::ExchangeChildren(int IndexA, int IndexB)
{
    if (!GetChild(IndexA) || !GetChild(IndexB))
        return;
    std::swap(v_Children[std::size_t(IndexA)], v_Children[std::size_t(IndexB)]);
}

TSceneNode* TSceneNode::FindChild(const QString& TheName) const
{
    for (const auto& c : v_Children)
        if (c->Name == TheName)
            return c.get();
    return nullptr;
}

QMatrix4x4 TSceneNode::LocalMatrix() const
{
    QMatrix4x4 m;
    m.translate(Position);
    m.rotate(RotationAngle.x(), 1, 0, 0);
    m.rotate(RotationAngle.y(), 0, 1, 0);
    m.rotate(RotationAngle.z(), 0, 0, 1);
    m.scale(Scale);
    return m;
}

QMatrix4x4 TSceneNode::SceneMatrix() const
{
    QMatrix4x4 m = LocalMatrix();
    for (const TSceneNode* p = v_Parent; p; p = p->v_Parent)
        m = p->LocalMatrix() * m;
    return m;
}

void TSceneNode::CopyLookFrom(const TSceneNode& Source)
{
    Position = Source.Position;
    RotationAngle = Source.RotationAngle;
    Scale = Source.Scale;
    Width = Source.Width;
    Height = Source.Height;
    Depth = Source.Depth;
    Opacity = Source.Opacity;
    Visible = Source.Visible;
    Name = Source.Name;
    Tag = Source.Tag;
    Material = Source.Material;
}

TSceneShape::TSceneShape(TSceneKind Kind, int TheSubdivisions)
    : TSceneNode(Kind)
    , Subdivisions(TheSubdivisions)
{
}

// ---------------------------------------------------------------- text

namespace {
// The widest glyph picture made, in pixels: a longer layer gets a coarser picture.
constexpr int kMaxGlyphWidth = 4096;
constexpr int kMaxGlyphHeight = 512;
} // namespace

const QImage& TSceneText::GetGlyphImage(int PixelHeight) const
{
    const int h = std::clamp(std::min(PixelHeight, Resolution), 4, kMaxGlyphHeight);
    const double aspect = Height > 0 && std::isfinite(Width / Height) ? std::max(0.0, double(Width) / Height) : 0.0;
    const int w = int(std::clamp(std::nearbyint(h * aspect), 1.0, double(kMaxGlyphWidth)));
    if (!v_Glyphs.isNull() && v_GlyphText == Text && v_GlyphWidth == w && v_GlyphHeight == h)
        return v_Glyphs;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!Text.isEmpty()) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(std::max(1, int(h * 0.8)));
        QFontMetricsF metrics(font);
        const double textWidth = metrics.horizontalAdvance(Text);
        if (textWidth > w && textWidth > 0)
            font.setPixelSize(std::max(1, int(font.pixelSize() * w / textWidth)));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, Text);
    }
    v_Glyphs = image.convertToFormat(QImage::Format_RGBA8888);
    v_GlyphText = Text;
    v_GlyphWidth = w;
    v_GlyphHeight = h;
    return v_Glyphs;
}

// ---------------------------------------------------------------- meshes

void TSceneMesh::CalcFaceNormals()
{
    const std::size_t n = Vertices.size();
    for (std::size_t i = 0; i + 2 < Indices.size(); i += 3) {
        const std::uint32_t a = Indices[i], b = Indices[i + 1], c = Indices[i + 2];
        if (a >= n || b >= n || c >= n)
            continue;
        const QVector3D normal = QVector3D::crossProduct(Vertices[b].Position - Vertices[a].Position,
                                                         Vertices[c].Position - Vertices[a].Position);
        const float length = normal.length();
        if (!(length > 0) || !std::isfinite(length))
            continue;
        for (std::uint32_t v : {a, b, c})
            Vertices[v].Normal = normal / length;
    }
}

bool TSceneMesh::IsConsistent() const
{
    if (Indices.size() % 3 != 0)
        return false;
    for (std::uint32_t i : Indices)
        if (i >= Vertices.size())
            return false;
    for (const TSceneVertex& v : Vertices)
        for (float f : {v.Position.x(), v.Position.y(), v.Position.z(), v.Normal.x(), v.Normal.y(), v.Normal.z(),
                        v.TexCoord.x(), v.TexCoord.y()})
            if (!std::isfinite(f))
                return false;
    return true;
}

bool TSceneMesh::GetBounds(QVector3D& Min, QVector3D& Max) const
{
    if (Vertices.empty()) {
        Min = Max = QVector3D();
        return false;
    }
    Min = Max = Vertices.front().Position;
    for (const TSceneVertex& v : Vertices) {
        for (int k = 0; k < 3; ++k) {
            Min[k] = std::min(Min[k], v.Position[k]);
            Max[k] = std::max(Max[k], v.Position[k]);
        }
    }
    return true;
}

void TSceneMesh::FitSizeToBounds()
{
    QVector3D lo, hi;
    GetBounds(lo, hi);
    SetSize(hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z());
}

std::unique_ptr<TSceneMesh> TSceneMesh::Clone() const
{
    auto copy = std::make_unique<TSceneMesh>();
    copy->CopyLookFrom(*this);
    copy->Vertices = Vertices;
    copy->Indices = Indices;
    return copy;
}

} // namespace brisavent
