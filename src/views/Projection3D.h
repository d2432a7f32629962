#pragma once
// The 3D scene of a room: the room as a wire-frame box centred on the origin, its comfort zone as
// a translucent block, every supply and exhaust device as a small solid, the ducts that carry
// devices, and, in the positioning scene, three dimension indicators with the room's width, height
// and depth in the user's length unit.
//
// A room point (X from the left wall, Y up from the floor, Z from the front wall) of a room W wide,
// H high and D deep is the scene point (X - W/2, H/2 - Y, Z - D/2): the floor lies at y = +H/2, the
// ceiling at y = -H/2 (Scene3D.h: y grows downwards). Every object but the camera and the light is
// a child of the room box, so turning the room box turns the whole scene.
//
// The builder keeps only scene objects and the camera distance; everything is made again from the
// room model by each DrawRoom. The simulation scene derives from it and draws the same room
// without comfort zone and dimensions (DrawRoom with IsPositioningView false).

#include "Scene3D.h"

#include <vector>

namespace brisavent {

class Cls_Device;
class Cls_Product;
class Cls_Room;
struct TDeviceInfo;

// One dimension indicator: a thin bar along its own x axis with an arrow head at each end and the
// length written beside it; all null until first drawn. The bar is 0.01 m thick, the arrows 0.1 m
// and the text 0.2 m high, all of it larger in proportion in rooms larger than 5 m.
struct TRepDimension {
    TSceneShape* TheLine = nullptr;
    TSceneShape* LeftArrow = nullptr;
    TSceneShape* RightArrow = nullptr;
    TSceneText* DimText = nullptr;
};

// Fills Mesh with a sector of a vertical cylinder of that radius and height, centred on the axis:
// the rim runs from +x towards +z over SectorDegrees (90 or 180) in steps of 10 degrees, so a half
// cylinder bulges towards +z with its flat side in the x-y plane and a quarter fills the corner of
// +x and +z; caps at y = -height/2 and +height/2, the flat sides closed through the axis. The
// curved side has smooth normals, the caps and flat sides their face normals. Width, height and
// depth are set to the bounding box.
void BuildCylinderSector(TSceneMesh& Mesh, double Radius, double TheHeight, int SectorDegrees);

class T3DProjection {
public:
    // The scene is the caller's and must outlive the builder.
    explicit T3DProjection(TScene3D& Canvas3D);
    T3DProjection(const T3DProjection&) = delete;
    T3DProjection& operator=(const T3DProjection&) = delete;
    // Takes the room box with every shape out of the scene.
    virtual ~T3DProjection();

    // Frees the room box with every shape, the comfort zone and the dimension indicators, and
    // forgets the camera distance; the camera, the light and the materials stay.
    virtual void ClearRoom();
    // Builds or updates the scene for TheRoom (not owned; it must outlive the next DrawRoom or
    // ClearRoom). The positioning scene has the comfort zone and the dimension indicators.
    void DrawRoom(Cls_Room& TheRoom, bool IsPositioningView);

    // One rotation angle of the room box (degrees); nothing without a room box. The comfort zone
    // is then moved to the front of the room box's children.
    void RotateX(double TheAngle);
    void RotateY(double TheAngle);
    void RotateZ(double TheAngle);
    void SetAllRotations(double AngleX, double AngleY, double AngleZ);
    // Moves the camera by Incr along z at the next DrawRoom (positive: closer); nothing before the
    // first camera distance was computed.
    void MoveCamera(double Incr);
    // Zoom steps at the next DrawRoom: each positive step brings the camera a tenth closer,
    // each negative one takes it back as much, within limits set by the room's size.
    void Zoom(double Steps);
    // The camera back at the distance the room first had, at the next DrawRoom.
    void ResetCamera();
    // The camera's distance from the centre of a room W x H x D at which the whole room with its
    // dimension indicators stays in the picture at every turn, and the radius of that scene.
    static double CameraDistance(double W, double H, double D);
    static double SceneRadius(double W, double H, double D);

    // ---- What the screens and tests look at.
    TScene3D& GetCanvas() const { return v_Canvas; }
    TSceneWireBox* GetRoomBox() const { return v_Room3D; }
    TSceneShape* GetComfortZone() const { return v_ComfortZone; }
    bool HasCamera() const { return v_HasCamera; }
    double GetCameraZ() const { return v_Canvas.Camera.Position.z(); }
    const TRepDimension& GetDimWidth() const { return v_DimWidth; }
    const TRepDimension& GetDimHeight() const { return v_DimHeight; }
    const TRepDimension& GetDimDepth() const { return v_DimDepth; }
    // The device shapes (tag: the device's object ID) and the duct cylinders (tag: the object ID
    // of the device on the duct), in the order they were made.
    const std::vector<TSceneNode*>& GetDeviceShapes() const { return v_3DDevices; }
    const std::vector<TSceneNode*>& GetDuctShapes() const { return v_3DDucts; }

    // The scene point of a room point of TheRoom.
    static QVector3D ScenePoint(const Cls_Room& TheRoom, double X, double Y, double Z);

    // Colours of the scene.
    static constexpr QRgb RoomLineColor = 0xFFC0C0C0;
    static constexpr QRgb ComfortColor = 0xFFADD8E6;
    static constexpr QRgb DuctColor = 0xFFA6A6A6;
    static constexpr QRgb SupplyColor = 0xFF0060FF;
    static constexpr QRgb ExhaustColor = 0xFF008000;
    static constexpr QRgb DimColor = 0xFFC0C0C0;
    static constexpr float ComfortOpacity = 0.75f;
    // The name of the comfort zone block.
    static QString ComfortName() { return QStringLiteral("Comfort"); }

protected:
    // Camera, light and materials, made by the first DrawRoom.
    void MakeCameraAndMaterials(bool WithDimMaterial);
    // The comfort zone is made the room box's first child when it is not.
    void KeepComfortInFront();
    // The near and far planes of the camera around the scene.
    void FitDepthRange();
    // The dimension texts turned so that they read upright from the camera.
    void KeepTextsReadable();

    TScene3D& v_Canvas;
    Cls_Room* v_Room = nullptr;
    bool v_HasCamera = false;
    bool v_CameraZIsSet = false;
    double v_NewCamDist = 0;
    TSceneWireBox* v_Room3D = nullptr;
    TSceneShape* v_ComfortZone = nullptr;
    std::vector<TSceneNode*> v_3DDevices;
    std::vector<TSceneNode*> v_3DDucts;
    TMaterialRef v_ComfortMaterial;
    TMaterialRef v_DuctMaterial;
    TMaterialRef v_DiffuserMaterial;
    TMaterialRef v_ExhaustMaterial;
    TMaterialRef v_DimMaterial;
    TRepDimension v_DimWidth;
    TRepDimension v_DimHeight;
    TRepDimension v_DimDepth;

private:
    // One rotation angle (0 x, 1 y, 2 z) of the room box.
    void Turn(int Axis, double TheAngle);
    void DrawComfortZone();
    void DrawDimensions();
    // Scale: 1 for rooms up to 5 m, their largest side / 5 above.
    void DrawDimension(TRepDimension& Dim, double Length, double Scale);
    void DrawDevices();
    // Places one device's shape (and its duct); Kept receives every shape used.
    void DrawDevice(const Cls_Device& Device, int View, const Cls_Product* Product, const TDeviceInfo& Info,
                    const TMaterialRef& Material, std::vector<TSceneNode*>& KeptShapes,
                    std::vector<TSceneNode*>& KeptDucts);
    // The list's node with that tag (a positive device identity) when it is of that kind and
    // name; a node of another kind or name is freed. Null when there is none.
    TSceneNode* Reuse(std::vector<TSceneNode*>& List, int Tag, TSceneKind Kind, const QString& ShapeName);
    // Frees the list's nodes that are not in Kept and keeps the rest in their order.
    void DropUnused(std::vector<TSceneNode*>& List, const std::vector<TSceneNode*>& Kept);
};

} // namespace brisavent
