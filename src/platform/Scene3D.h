#pragma once
// A retained 3D scene of our own: plain data that the scene builders fill, that tests inspect and
// that the two renderers (the software rasteriser and the OpenGL view) draw alike.
//
// Conventions, the same for every scene and both renderers:
// - Lengths are metres. The axes are right-handed with x to the right, y DOWN and z away from the
//   viewer: the camera sits at a negative z, looks along +z, and screen up is -y.
// - A node's rotation angles are degrees about its parent's x, y and z axes, applied z first, then
//   y, then x: parent <- node = T(Position) * Rx * Ry * Rz * S(Scale). Positive angles turn by the
//   right-hand rule: about z from +x towards +y (clockwise on screen), about y from +z towards +x,
//   about x from +y towards +z.
// - Width, height and depth size the node's own geometry along its x, y and z only; position,
//   rotations and scale apply to the node and its children. Opacity multiplies down the tree; an
//   invisible node hides its children.
// - The unit primitives fill the cube -0.5 .. 0.5 before sizing: the box; the wire box (its twelve
//   edges); the cylinder with its axis along y; the cone with its base at y = +0.5 and its apex at
//   y = -0.5, so an unturned cone points up on screen; the sphere; the text layer, a quad in the
//   x-y plane facing -z whose text reads along +x with its top towards -y.
// - A mesh is drawn with the bounding box of its vertices stretched onto width x height x depth,
//   centred on the node's position; an axis along which the vertices have no extent keeps its
//   scale.
// - Every surface is lit on both sides and none is culled.

#include <QImage>
#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <cstdint>
#include <memory>
#include <vector>

namespace brisavent {

// How a surface takes its colour. A lit material answers the head light (ambient, diffuse,
// emissive and specular colours); a texture takes the place of the diffuse colour and is sampled
// at the nearest texel, never filtered: texel row k covers k/h <= v < (k+1)/h, so v = k/h selects
// row k. A flat material shows its colour unlit.
struct TSceneMaterial {
    enum class TKind { Lit, Flat };
    TKind Kind = TKind::Lit;
    QRgb Ambient = 0xFF000000;
    QRgb Diffuse = 0xFFFFFFFF;
    QRgb Emissive = 0xFF000000;  // black: none
    QRgb Specular = 0xFF000000;  // black: none
    QRgb Color = 0xFFFFFFFF;     // flat materials
    QImage Texture;              // lit materials; null: the diffuse colour

    static std::shared_ptr<TSceneMaterial> MakeLit(QRgb Ambient, QRgb Diffuse, QRgb Emissive = 0xFF000000,
                                                   QRgb Specular = 0xFFFFFFFF);
    static std::shared_ptr<TSceneMaterial> MakeFlat(QRgb Color);
};
using TMaterialRef = std::shared_ptr<TSceneMaterial>;

enum class TSceneKind { Group, WireBox, Box, Cylinder, Cone, Sphere, Text, Mesh };

// A node of the scene: a group, or one of the drawable kinds below. A node owns its children.
class TSceneNode {
public:
    explicit TSceneNode(TSceneKind Kind = TSceneKind::Group) : v_Kind(Kind) {}
    TSceneNode(const TSceneNode&) = delete;
    TSceneNode& operator=(const TSceneNode&) = delete;
    virtual ~TSceneNode();

    TSceneKind GetKind() const { return v_Kind; }

    // ---- The tree. Children are drawn and listed in their order.
    TSceneNode* GetParent() const { return v_Parent; }
    // Appends Child (taken from wherever it was) and returns it.
    TSceneNode* AddChild(std::unique_ptr<TSceneNode> Child);
    template <class T, class... Args>
    T* AddNew(Args&&... Arguments)
    {
        return static_cast<T*>(AddChild(std::make_unique<T>(std::forward<Args>(Arguments)...)));
    }
    // Takes Child out of this node's children; null when it is not one of them.
    std::unique_ptr<TSceneNode> TakeChild(const TSceneNode* Child);
    // Frees Child with its children; false when it is not one of this node's children.
    bool DeleteChild(const TSceneNode* Child);
    void ClearChildren();
    int GetChildCount() const { return int(v_Children.size()); }
    // Null outside 0 .. count - 1.
    TSceneNode* GetChild(int Index) const;
    // -1 when not a child.
    int IndexOfChild(const TSceneNode* Child) const;
    // Swaps two children; nothing when either index is out of range.
    void ExchangeChildren(int IndexA, int IndexB);
    // The first direct child of that name, or null.
    TSceneNode* FindChild(const QString& TheName) const;

    // ---- Placement and look.
    void SetRotation(float X, float Y, float Z) { RotationAngle = QVector3D(X, Y, Z); }
    void SetSize(float TheWidth, float TheHeight, float TheDepth)
    {
        Width = TheWidth;
        Height = TheHeight;
        Depth = TheDepth;
    }
    // Parent <- node: T(Position) * Rx * Ry * Rz * S(Scale).
    QMatrix4x4 LocalMatrix() const;
    // Scene <- node, through every ancestor.
    QMatrix4x4 SceneMatrix() const;

    QVector3D Position;
    QVector3D RotationAngle;  // degrees about x, y, z
    QVector3D Scale{1, 1, 1};
    float Width = 1;
    float Height = 1;
    float Depth = 1;
    float Opacity = 1;
    bool Visible = true;
    QString Name;
    int Tag = 0;
    TMaterialRef Material;  // the drawable kinds other than wire boxes and texts

protected:
    // Copies placement and look (not the children, not the parent).
    void CopyLookFrom(const TSceneNode& Source);

private:
    TSceneKind v_Kind;
    TSceneNode* v_Parent = nullptr;
    std::vector<std::unique_ptr<TSceneNode>> v_Children;
};

// The twelve edges of the box, drawn as lines one pixel wide.
class TSceneWireBox : public TSceneNode {
public:
    TSceneWireBox() : TSceneNode(TSceneKind::WireBox) {}
    QRgb LineColor = 0xFFC0C0C0;
};

// A solid primitive: box, cylinder, cone or sphere. Subdivisions is the number of facets around
// the axis of a cylinder, cone or sphere (at least 3; a sphere has half as many rings).
class TSceneShape : public TSceneNode {
public:
    explicit TSceneShape(TSceneKind Kind, int TheSubdivisions = 16);
    int Subdivisions = 16;
};

// A text layer: Text in one line, centred on the quad of width x height, as large as the height
// allows and shrunk to the width when it would not fit; flat Color, unlit. The glyphs are drawn for
// the size the layer has on screen, so small text stays crisp, but never more than Resolution
// pixels high: a layer larger than that on screen is magnified.
class TSceneText : public TSceneNode {
public:
    TSceneText() : TSceneNode(TSceneKind::Text) {}
    QString Text;
    QRgb Color = 0xFFFFFFFF;
    int Resolution = 70;

    // The glyphs as alpha on white, PixelHeight pixels high (at least 4, at most Resolution), as
    // wide as the layer's proportions ask (capped); made again only when the text or the picture
    // size changes.
    const QImage& GetGlyphImage(int PixelHeight) const;

private:
    mutable QImage v_Glyphs;
    mutable QString v_GlyphText;
    mutable int v_GlyphWidth = -1;
    mutable int v_GlyphHeight = -1;
};

// One vertex of a mesh: position, normal and texture coordinate.
struct TSceneVertex {
    QVector3D Position;
    QVector3D Normal;
    QVector2D TexCoord;
};

// A triangle mesh: three indices per triangle into Vertices.
class TSceneMesh : public TSceneNode {
public:
    TSceneMesh() : TSceneNode(TSceneKind::Mesh) {}
    std::vector<TSceneVertex> Vertices;
    std::vector<std::uint32_t> Indices;

    // Every vertex takes the unit normal of the last triangle that uses it; degenerate triangles
    // give no normal.
    void CalcFaceNormals();
    // Indices a whole number of triangles, each naming an existing vertex, all values finite.
    bool IsConsistent() const;
    // The bounding box of the vertices; false (and zeros) without vertices.
    bool GetBounds(QVector3D& Min, QVector3D& Max) const;
    // Width, height and depth := the extents of the bounding box.
    void FitSizeToBounds();
    // A copy with the same placement, look, material, vertices and triangles, without children.
    std::unique_ptr<TSceneMesh> Clone() const;
};

// The camera: at Position, looking along +z with screen up -y; FieldOfView is the vertical angle
// of view in degrees.
struct TSceneCamera {
    QVector3D Position{0, 0, -2};
    float FieldOfView = 60;
    float NearPlane = 0.05f;
    float FarPlane = 1000;
};

// The head light: a point light that moves with the camera, at Offset from it, shining all
// round. AmbientLevel, DiffuseLevel and SpecularLevel scale the materials' ambient, diffuse and
// specular colours (a surface facing the light shows its colour when the first two add up to 1);
// Shininess is the specular exponent.
struct TSceneLight {
    bool Enabled = true;
    QRgb Color = 0xFFFFFFFF;
    QVector3D Offset{0, 0, -10};
    float AmbientLevel = 0.35f;
    float DiffuseLevel = 0.65f;
    float SpecularLevel = 0.2f;
    float Shininess = 32;
};

// The viewport: the scene's top nodes (children of Root), the camera, the light and the colour
// behind everything.
class TScene3D {
public:
    TSceneNode& Root() { return v_Root; }
    const TSceneNode& Root() const { return v_Root; }
    TSceneCamera Camera;
    TSceneLight Light;
    QRgb Background = 0xFF2E3440;

private:
    TSceneNode v_Root;
};

} // namespace brisavent
