/*
 * Builds and updates a 3D scene of one room: a wire box centred on the scene origin that holds the
 * comfort zone, three dimension indicators and one shape per device and per duct. DrawRoom is the
 * entry point. It makes the camera and materials once, fits the camera distance once per room
 * until ClearRoom, and reuses the shapes tagged with each device's ID, deleting the shapes of
 * devices no longer drawn. Zoom, MoveCamera and ResetCamera only store a pending distance that the
 * next DrawRoom applies. The rotation calls turn the box at once and then re-orient the dimension
 * texts. Scene x runs across the width, z from the front to the back, and y downward from the
 * ceiling to the floor.
 */
#include "Projection3D.h"

#include "ClDevice.h"
#include "ClProduct.h"
#include "ClRoom.h"
#include "ClSelSetting.h"
#include "RoomTypes.h"
#include "Units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisavent {

namespace {

// Shape names: what a device or duct is drawn as.
const QString kPlate = QStringLiteral("Plate");
const QString kDisc = QStringLiteral("Disc");
const QString kUnit = QStringLiteral("Unit");            // displacement unit, box or cylinder
const QString kHalfUnit = QStringLiteral("HalfUnit");    // semicircular displacement unit
const QString kQuarterUnit = QStringLiteral("QuarterUnit");
const QString kDuct = QStringLiteral("Duct");

// Subdivision count for every round shape built here: unit cylinders, discs and ducts.
constexpr int kRoundSubdivisions = 35;
// Thickness in metres of every plate and disc.
constexpr float kDeviceThickness = 0.05f;

bool Contains(const std::vector<TSceneNode*>& List, const TSceneNode* Node)
{
    return std::find(List.begin(), List.end(), Node) != List.end();
}

} // namespace

// ---------------------------------------------------------------- the cylinder sector

void BuildCylinderSector(TSceneMesh& Mesh, double Radius, double TheHeight, int SectorDegrees)
{
    // Whole tens only: 90 gives 9 segments of 10°, 180 gives 18, 95 also gives 9; values outside
    // 10..360 are clamped first.
    const int segments = std::clamp(SectorDegrees, 10, 360) / 10;
    // The mesh is centred on its own origin: the cap named top lies at −H/2 with an outward normal
    // of −y, the other cap at +H/2.
    const float r = float(Radius), top = float(-TheHeight / 2), bottom = float(TheHeight / 2);
    auto rim = [&](int I, float Y) {
        const double a = double(I) * 10.0 * std::numbers::pi / 180.0;
        return QVector3D(float(std::cos(a)) * r, Y, float(std::sin(a)) * r);
    };
    Mesh.Vertices.clear();
    Mesh.Indices.clear();
    // Returns the new vertex's index, which the index lists refer to.
    auto add = [&](const QVector3D& P, const QVector3D& N) {
        Mesh.Vertices.push_back({P, N, {}});
        return std::uint32_t(Mesh.Vertices.size() - 1);
    };
    // Splits ABCD into the triangles ABC and ACD.
    auto quad = [&](std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D) {
        Mesh.Indices.insert(Mesh.Indices.end(), {A, B, C, A, C, D});
    };
    // The caps: fans around their centres.
    for (const auto& [y, normal] : {std::pair{top, QVector3D(0, -1, 0)}, std::pair{bottom, QVector3D(0, 1, 0)}}) {
        // Each cap gets its own centre and rim vertices, so its flat normal is not shared with the
        // curved side; segments + 1 rim points reach the arc's last angle.
        const std::uint32_t centre = add({0, y, 0}, normal);
        for (int i = 0; i <= segments; ++i)
            add(rim(i, y), normal);
        // Fan triangle i joins the centre with rim points i and i + 1, which follow the centre at
        // offsets 1 + i and 2 + i.
        for (int i = 0; i < segments; ++i)
            Mesh.Indices.insert(Mesh.Indices.end(), {centre, centre + 1 + std::uint32_t(i), centre + 2 + std::uint32_t(i)});
    }
    // The curved side joins the two rims.
    const auto side = std::uint32_t(Mesh.Vertices.size());
    for (int i = 0; i <= segments; ++i) {
        // The normal is taken from the rim point on the middle plane, so it is horizontal and
        // points away from the axis.
        const QVector3D radial = rim(i, 0).normalized();
        add(rim(i, top), radial);
        add(rim(i, bottom), radial);
    }
    for (int i = 0; i < segments; ++i) {
        const auto k = side + std::uint32_t(2 * i);
        // Top i, bottom i, bottom i + 1, top i + 1: pairs are two indices apart.
        quad(k, k + 1, k + 3, k + 2);
    }
    // The flat sides, through the axis, at the first and the last rim point.
    for (int i : {0, segments}) {
        const QVector3D edge = rim(i, 0);
        // The cross product with +y gives a horizontal normal perpendicular to that radius.
        const QVector3D normal = QVector3D::crossProduct(edge, QVector3D(0, 1, 0)).normalized();
        const std::uint32_t a = add({0, top, 0}, normal), b = add(rim(i, top), normal);
        const std::uint32_t c = add(rim(i, bottom), normal), d = add({0, bottom, 0}, normal);
        quad(a, b, c, d);
    }
    Mesh.FitSizeToBounds();
}

// ---------------------------------------------------------------- the builder

T3DProjection::T3DProjection(TScene3D& Canvas3D)
    : v_Canvas(Canvas3D)
{
}

// The room box is taken off the scene root together with the builder.
T3DProjection::~T3DProjection()
{
    if (v_Room3D)
        v_Canvas.Root().DeleteChild(v_Room3D);
}

// Example: for a 6 × 3 × 4 room the room point (0, 0, 0) maps to (−3, 1.5, −2) and the room's
// centre to the origin; Y is flipped so that height 0 lands at the floor, scene y = +h/2.
QVector3D T3DProjection::ScenePoint(const Cls_Room& TheRoom, double X, double Y, double Z)
{
    return QVector3D(float(X - TheRoom.GetWidth() / 2), float(TheRoom.GetHeight() / 2 - Y),
                     float(Z - TheRoom.GetDepth() / 2));
}

// The camera and the materials survive (v_HasCamera stays set); clearing v_CameraZIsSet makes the
// next DrawRoom fit the distance to whatever room comes next.
void T3DProjection::ClearRoom()
{
    if (v_Room3D)
        v_Canvas.Root().DeleteChild(v_Room3D);
    v_Room3D = nullptr;
    v_ComfortZone = nullptr;
    v_3DDevices.clear();
    v_3DDucts.clear();
    v_DimWidth = {};
    v_DimHeight = {};
    v_DimDepth = {};
    v_CameraZIsSet = false;
    v_Room = nullptr;
}

// The camera starts at (0, 0, −2) looking along +z; DrawRoom replaces that z before any drawing.
void T3DProjection::MakeCameraAndMaterials(bool WithDimMaterial)
{
    v_Canvas.Camera = TSceneCamera();
    v_Canvas.Camera.Position = QVector3D(0, 0, -2);
    // The head light: a point light behind the camera that covers the whole room.
    v_Canvas.Light = TSceneLight();
    v_Canvas.Light.Color = 0xFFFFFFFF;
    v_Canvas.Light.Offset = QVector3D(0, 0, -10);
    v_ComfortMaterial = TSceneMaterial::MakeLit(ComfortColor, ComfortColor);
    v_DuctMaterial = TSceneMaterial::MakeLit(DuctColor, DuctColor);
    v_DiffuserMaterial = TSceneMaterial::MakeLit(SupplyColor, SupplyColor, SupplyColor);
    v_ExhaustMaterial = TSceneMaterial::MakeLit(ExhaustColor, ExhaustColor);
    // Without the dimension material here, DrawDimension makes it when it is first needed.
    if (WithDimMaterial)
        v_DimMaterial = TSceneMaterial::MakeFlat(DimColor);
    v_HasCamera = true;
}

void T3DProjection::DrawRoom(Cls_Room& TheRoom, bool IsPositioningView)
{
    v_Room = &TheRoom;
    const double w = TheRoom.GetWidth(), h = TheRoom.GetHeight(), d = TheRoom.GetDepth();
    // Must run before the room box is made, because the comfort zone takes v_ComfortMaterial.
    if (!v_HasCamera)
        MakeCameraAndMaterials(IsPositioningView);
    // Only the first drawing of a room fits the distance; later drawings keep the distance left by
    // Zoom, MoveCamera or ResetCamera.
    if (!v_CameraZIsSet) {
        v_NewCamDist = -CameraDistance(w, h, d);
        v_CameraZIsSet = true;
    }
    // The comfort zone is made only together with the box, so it exists only when the box was
    // first made for a positioning view.
    if (!v_Room3D) {
        v_Room3D = v_Canvas.Root().AddNew<TSceneWireBox>();
        v_Room3D->Name = QStringLiteral("Room");
        v_Room3D->LineColor = RoomLineColor;
        if (IsPositioningView) {
            v_ComfortZone = v_Room3D->AddNew<TSceneShape>(TSceneKind::Box);
            v_ComfortZone->Name = ComfortName();
            v_ComfortZone->Material = v_ComfortMaterial;
            v_ComfortZone->Opacity = ComfortOpacity;
        }
    }
    v_Room3D->SetSize(float(w), float(h), float(d));
    // Applies the pending distance; it is negative because the camera stands in front of the room
    // at −z.
    v_Canvas.Camera.Position.setZ(float(v_NewCamDist));
    // Must follow the new camera z, since both planes are derived from it.
    FitDepthRange();
    if (IsPositioningView) {
        DrawComfortZone();
        DrawDimensions();
    }
    // Devices are added as children of the box, so the comfort zone is moved back to the first
    // place afterwards.
    DrawDevices();
    KeepComfortInFront();
    KeepTextsReadable();
}

// Example: for a 6 × 3 × 4 room, half the diagonal is √61 / 2 ≈ 3.905 and k = 1.2, giving 3.905 +
// 0.36 ≈ 4.27.
double T3DProjection::SceneRadius(double W, double H, double D)
{
    // The room's bounding sphere and the dimension indicators just outside its edges.
    const double k = std::max(1.0, std::max({W, H, D}) / 5);
    return 0.5 * std::sqrt(W * W + H * H + D * D) + 0.3 * k;
}

double T3DProjection::CameraDistance(double W, double H, double D)
{
    // A sphere of radius r fills a vertical angle of view of 2a from the distance r / sin(a): the
    // room then stays in the picture however it is turned.
    const double halfView = double(TSceneCamera().FieldOfView) / 2 * std::numbers::pi / 180;
    return SceneRadius(W, H, D) / std::sin(halfView);
}

void T3DProjection::FitDepthRange()
{
    if (!v_Room)
        return;
    // The near and far planes just around the scene, from the camera as it stands: nothing of a
    // turned room is cut away, and the depth buffer keeps its precision for the room alone.
    const double r = SceneRadius(v_Room->GetWidth(), v_Room->GetHeight(), v_Room->GetDepth());
    const double distance = std::abs(double(v_Canvas.Camera.Position.z()));
    // Example: at distance 10 with r = 4, near = 5.4 and far = 15.4; a camera inside the sphere
    // gets the lower bound 0.01.
    v_Canvas.Camera.NearPlane = float(std::max(0.01, (distance - r) * 0.9));
    v_Canvas.Camera.FarPlane = float(distance + r * 1.1 + 1);
}

void T3DProjection::ResetCamera()
{
    if (!v_Room)
        return;
    // Only stores the distance; the next DrawRoom moves the camera.
    v_NewCamDist = -CameraDistance(v_Room->GetWidth(), v_Room->GetHeight(), v_Room->GetDepth());
}

void T3DProjection::Zoom(double Steps)
{
    // Does nothing before the first DrawRoom of a room or for NaN or infinite steps.
    if (!v_HasCamera || !v_CameraZIsSet || !v_Room || !std::isfinite(Steps))
        return;
    // Each step a tenth of the distance, so a wheel turn does as much in a hall as in an office;
    // from a tenth of the room's size near to four times the distance the room first had.
    const double fit = CameraDistance(v_Room->GetWidth(), v_Room->GetHeight(), v_Room->GetDepth());
    const double now = std::abs(double(v_Canvas.Camera.Position.z()));
    // Starts from the camera's applied position, not from a pending v_NewCamDist. Example: at
    // distance 10, two steps give 10 · 0.81 = 8.1 and −2 steps give about 12.35, each kept inside
    // the clamp.
    const double next = std::clamp(now * std::pow(0.9, Steps), 0.1 * SceneRadius(v_Room->GetWidth(), v_Room->GetHeight(), v_Room->GetDepth()), 4 * fit);
    v_NewCamDist = -next;
}

void T3DProjection::KeepTextsReadable()
{
    // Each dimension text is turned half round about its own axes where the room's turn would
    // show it mirrored, upside down or reading backwards: along the picture it reads left to
    // right, up a steep line bottom to top, always seen from the front.
    const QVector3D eye = v_Canvas.Camera.Position;
    // Perspective projection towards +z; a point at or behind the eye yields the zero vector.
    auto onScreen = [&eye](const QVector3D& P) {
        const QVector3D v = P - eye;
        return v.z() > 1e-6f ? QVector2D(v.x() / v.z(), v.y() / v.z()) : QVector2D();
    };
    for (TRepDimension* dim : {&v_DimWidth, &v_DimHeight, &v_DimDepth}) {
        TSceneText* text = dim->DimText;
        if (!text)
            continue;
        // Measured unturned, so an earlier correction does not change the test.
        text->SetRotation(0, 0, 0);
        const QMatrix4x4 m = text->SceneMatrix();
        const QVector2D centre = onScreen(m.map(QVector3D(0, 0, 0)));
        const QVector2D along = onScreen(m.map(QVector3D(0.1f, 0, 0))) - centre;
        const QVector2D down = onScreen(m.map(QVector3D(0, 0.1f, 0))) - centre;
        // Screen coordinates with y down: text as written has along = +x, down = +y.
        const bool backwards = std::abs(along.x()) >= std::abs(along.y()) ? along.x() < 0 : along.y() > 0;
        // The 2D cross product of along and down: +1 for text as written, negative when one of its
        // axes is flipped.
        const float turn = along.x() * down.y() - along.y() * down.x();
        // Example: an upside-down text has along = (−1, 0) and down = (0, −1), so turn = 1,
        // backwards is true, and mirrored becomes true.
        const bool mirrored = (turn < 0) != backwards;
        // A Z half-turn reverses along and down, a Y half-turn along only, an X half-turn down
        // only, matching the three faulty cases.
        if (backwards && mirrored)
            text->SetRotation(0, 0, 180);
        else if (backwards)
            text->SetRotation(0, 180, 0);
        else if (mirrored)
            text->SetRotation(180, 0, 0);
    }
}

void T3DProjection::DrawComfortZone()
{
    if (!v_ComfortZone)
        return;
    // Made again from the room at every drawing, so an edited room never keeps an old block.
    const Cls_Room& r = *v_Room;
    const double w = r.GetWidth(), h = r.GetHeight(), d = r.GetDepth();
    const double left = r.GetComfortDistanceLeft(), right = r.GetComfortDistanceRight();
    const double front = r.GetComfortDistanceFront(), back = r.GetComfortDistanceBack();
    const double hc = r.GetComfortHeight();
    // Example: a 6 m wide room with 0.5 m left and 1 m right gives a 4.5 m wide zone.
    const double cw = w - left - right, cd = d - front - back;
    v_ComfortZone->SetSize(float(cw), float(hc), float(cd));
    // The centre sits halfway between the two distances, here (0.5 − 1) / 2 = −0.25, and at (h −
    // hc) / 2, which puts the block's bottom on the floor.
    v_ComfortZone->Position = QVector3D(float((left - right) / 2), float((h - hc) / 2), float((front - back) / 2));
    // A zone the distances leave no room for is not shown.
    v_ComfortZone->Visible = cw > 0 && cd > 0 && hc > 0;
}

void T3DProjection::DrawDimension(TRepDimension& Dim, double Length, double Scale)
{
    if (!v_DimMaterial)
        v_DimMaterial = TSceneMaterial::MakeFlat(DimColor);
    // The line, its two cones and its text are made once per indicator; being children of the
    // line, they follow its position and rotation.
    if (!Dim.TheLine) {
        Dim.TheLine = v_Room3D->AddNew<TSceneShape>(TSceneKind::Box);
        Dim.TheLine->Material = v_DimMaterial;
        Dim.LeftArrow = Dim.TheLine->AddNew<TSceneShape>(TSceneKind::Cone);
        Dim.RightArrow = Dim.TheLine->AddNew<TSceneShape>(TSceneKind::Cone);
        for (TSceneShape* arrow : {Dim.LeftArrow, Dim.RightArrow})
            arrow->Material = v_DimMaterial;
        // The apex (towards -y) turned outwards: to -x on the left, to +x on the right.
        Dim.LeftArrow->SetRotation(0, 0, 270);
        Dim.RightArrow->SetRotation(0, 0, 90);
        Dim.DimText = Dim.TheLine->AddNew<TSceneText>();
        Dim.DimText->Color = DimColor;
        Dim.DimText->Resolution = 70;
    }
    // Every size scales with k, so arrows are 0.1 m at k = 1 and 0.24 m at k = 2.4.
    const float k = float(Scale);
    Dim.TheLine->SetSize(float(Length), 0.01f * k, 0.01f * k);
    for (TSceneShape* arrow : {Dim.LeftArrow, Dim.RightArrow})
        arrow->SetSize(0.1f * k, 0.1f * k, 0.1f * k);
    // Each cone's centre is half its size inside the line's end, so its tip meets the end.
    Dim.LeftArrow->Position = QVector3D(float(-Length / 2) + 0.05f * k, 0, 0);
    Dim.RightArrow->Position = QVector3D(float(Length / 2) - 0.05f * k, 0, 0);
    Dim.DimText->Height = 0.2f * k;
    Dim.DimText->Position = QVector3D(0, 0.1f * k, 0);
    // The text is 0.5·k narrower than the line, leaving space for the arrows.
    Dim.DimText->Width = float(Length) - 0.5f * k;
    Dim.DimText->Text = TLength::DimValueAsUnitString(Length, false, QLatin1Char(' '), 0);
}

void T3DProjection::DrawDimensions()
{
    const double w = v_Room->GetWidth(), h = v_Room->GetHeight(), d = v_Room->GetDepth();
    // Rooms larger than 5 m get proportionally larger indicators, so that their text stays
    // readable when the whole room is in the picture.
    const double k = std::max(1.0, std::max({w, h, d}) / 5);
    // Example: a 12 m room gives k = 2.4 and a gap of 0.12 m outside the box.
    const float gap = float(0.05 * k);
    // Width along the front floor edge, height up the back right edge, depth along the right
    // floor edge.
    DrawDimension(v_DimWidth, w, k);
    // Just below the floor at the front: y grows downward and the front lies at z = −d/2.
    v_DimWidth.TheLine->Position = QVector3D(0, float(h / 2) + gap, float(-d / 2));
    DrawDimension(v_DimHeight, h, k);
    v_DimHeight.TheLine->Position = QVector3D(float(w / 2) + gap, 0, float(d / 2));
    // Turned from x into y to stand upright.
    v_DimHeight.TheLine->SetRotation(0, 0, 270);
    DrawDimension(v_DimDepth, d, k);
    // Turned from x into z to run front to back at floor level.
    v_DimDepth.TheLine->Position = QVector3D(float(w / 2) + gap, float(h / 2), 0);
    v_DimDepth.TheLine->SetRotation(0, 270, 0);
}

// IDs of zero or below are never reused, so such a device gets a new shape at every drawing and
// DropUnused removes the old one.
TSceneNode* T3DProjection::Reuse(std::vector<TSceneNode*>& List, int Tag, TSceneKind Kind, const QString& ShapeName)
{
    if (Tag <= 0)
        return nullptr;
    for (auto it = List.begin(); it != List.end(); ++it) {
        TSceneNode* node = *it;
        if (node->Tag != Tag)
            continue;
        // Only the first node carrying the tag counts.
        if (node->GetKind() == Kind && node->Name == ShapeName)
            return node;
        // The device is drawn as something else now.
        List.erase(it);
        v_Room3D->DeleteChild(node);
        return nullptr;
    }
    return nullptr;
}

// Nodes missing from Kept leave both the list and the scene.
void T3DProjection::DropUnused(std::vector<TSceneNode*>& List, const std::vector<TSceneNode*>& Kept)
{
    std::vector<TSceneNode*> remaining;
    for (TSceneNode* node : List) {
        if (Contains(Kept, node))
            remaining.push_back(node);
        else
            v_Room3D->DeleteChild(node);
    }
    List.swap(remaining);
}

void T3DProjection::DrawDevices()
{
    Cls_Room& room = *v_Room;
    // Must come first, because DrawDevice reads each device's Get3D.
    room.CalcDevice3DPositions();
    std::vector<TSceneNode*> keptShapes, keptDucts;
    // With exhaust switched off its kind is skipped, its shapes are not kept, and DropUnused
    // deletes them.
    std::vector<std::pair<int, TMaterialRef>> kinds{{GK_Supply, v_DiffuserMaterial}};
    if (room.GetSupplyAndExhaust())
        kinds.emplace_back(GK_Exhaust, v_ExhaustMaterial);
    for (const auto& [kind, material] : kinds) {
        // Drawing never makes a setting: a room without one has no devices of that kind.
        const Cls_SelSetting* setting = room.GetSelSetting(kind);
        const Cls_Product* product = setting ? setting->GetProduct() : nullptr;
        const TDeviceInfo info = room.GetDeviceInfo(kind);
        for (int view = 0; view <= 5; ++view) {
            const TDeviceList* devices = room.GetDevices(kind, view);
            if (!devices)
                continue;
            for (const auto& device : *devices)
                DrawDevice(*device, view, product, info, material, keptShapes, keptDucts);
        }
    }
    // Devices and ducts that are gone take their shapes with them.
    DropUnused(v_3DDevices, keptShapes);
    DropUnused(v_3DDucts, keptDucts);
}

void T3DProjection::DrawDevice(const Cls_Device& Device, int View, const Cls_Product* Product, const TDeviceInfo& Info,
                               const TMaterialRef& Material, std::vector<TSceneNode*>& KeptShapes,
                               std::vector<TSceneNode*>& KeptDucts)
{
    const int id = Device.GetID();
    const TPoint3D p = Device.Get3D();
    const QVector3D at = ScenePoint(*v_Room, p.X, p.Y, p.Z);
    const float diam = float(Info.Diam), length = float(Info.Length), width = float(Info.Width);

    // The device's shape: reused when it exists (its material stays), else made.
    auto shape = [&](TSceneKind Kind, const QString& Name, int Subdivisions) -> TSceneNode* {
        // The ID ties the shape to the device across drawings.
        TSceneNode* node = Reuse(v_3DDevices, id, Kind, Name);
        if (!node) {
            std::unique_ptr<TSceneNode> made;
            if (Kind == TSceneKind::Mesh) {
                auto mesh = std::make_unique<TSceneMesh>();
                // 180 for a half unit, 90 for a quarter unit.
                BuildCylinderSector(*mesh, diam / 2, length, Name == kHalfUnit ? 180 : 90);
                made = std::move(mesh);
            } else {
                made = std::make_unique<TSceneShape>(Kind, Subdivisions);
            }
            made->Name = Name;
            made->Tag = id;
            made->Material = Material;
            node = v_Room3D->AddChild(std::move(made));
            v_3DDevices.push_back(node);
        } else if (Kind == TSceneKind::Mesh) {
            // The unit's size may have changed with its product's data.
            auto* mesh = static_cast<TSceneMesh*>(node);
            BuildCylinderSector(*mesh, diam / 2, length, Name == kHalfUnit ? 180 : 90);
        }
        KeptShapes.push_back(node);
        // Position and rotation are reset at every drawing, so the offsets and turns below start
        // again from the device's point instead of adding up.
        node->Position = at;
        node->SetRotation(0, 0, 0);
        return node;
    };

    // Displacement units are drawn by their number of air directions and get no duct.
    if (Product && Product->GetCategory() == PC_Displacement) {
        const int directions = Product->GetAirDisplacementDirections();
        TSceneNode* node = nullptr;
        if (directions == 1) {
            node = shape(TSceneKind::Cylinder, kUnit, kRoundSubdivisions);
            node->SetSize(diam, length, diam);
        } else if (directions == 2) {
            node = shape(TSceneKind::Mesh, kHalfUnit, 0);
            node->SetSize(diam, length, diam / 2);
        } else if (directions == 3) {
            node = shape(TSceneKind::Mesh, kQuarterUnit, 0);
            node->SetSize(diam, length, diam);
        } else {
            // Any other count is drawn as a box; rotation swaps width and length.
            node = shape(TSceneKind::Box, kUnit, 0);
            if (Device.GetIsRotated())
                node->SetSize(width, length, diam);
            else
                node->SetSize(length, width, diam);
        }
        if (directions == 3) {
            // Into the corner next to the device.
            const float q = node->Depth / 2;
            float turn = 0, dx = q, dz = q;
            switch (View) {
            // The unturned quarter with +q, +q is used only for a device at or before the room's
            // origin in both X and Z; any other device is turned 90° with its z offset reversed.
            case 1:
                if (!(p.X <= 0 && p.Z <= 0)) {
                    turn = 90;
                    dz = -q;
                }
                break;
            // In this view and in view 4, the turn and the side of the offset follow the half of
            // the room the device lies in.
            case 2:
                dx = -q;
                if (at.z() > 0) {
                    turn = 180;
                    dz = -q;
                } else {
                    turn = 270;
                }
                break;
            case 4:
                dz = -q;
                if (at.x() > 0) {
                    turn = 180;
                    dx = -q;
                } else {
                    turn = 90;
                }
                break;
            default:
                if (at.x() > 0) {
                    turn = 270;
                    dx = -q;
                }
                break;
            }
            node->SetRotation(0, turn, 0);
            node->Position += QVector3D(dx, 0, dz);
        } else {
            // The unit stands with its back on its wall.
            const float half = node->Depth / 2;
            // Views 1, 2 and 4 push the body half its depth in +x, −x and −z; every other view
            // pushes it in +z.
            switch (View) {
            case 1:
                node->SetRotation(0, 90, 0);
                node->Position += QVector3D(half, 0, 0);
                break;
            case 2:
                node->SetRotation(0, 270, 0);
                node->Position -= QVector3D(half, 0, 0);
                break;
            case 4:
                node->SetRotation(0, 180, 0);
                node->Position -= QVector3D(0, 0, half);
                break;
            default:
                node->Position += QVector3D(0, 0, half);
                break;
            }
        }
        return;
    }

    bool ductInColumns = false;
    double ductHeight = 0;
    // Tells whether the device sits on a duct, whether the duct runs in columns, and the duct's
    // height.
    const bool onDuct = Device.GetDuctData(ductInColumns, ductHeight);
    if (onDuct) {
        // Each device on a duct tags a cylinder of its own that spans the full room.
        TSceneNode* duct = Reuse(v_3DDucts, id, TSceneKind::Cylinder, kDuct);
        if (!duct) {
            auto made = std::make_unique<TSceneShape>(TSceneKind::Cylinder, kRoundSubdivisions);
            made->Name = kDuct;
            made->Tag = id;
            made->Material = v_DuctMaterial;
            duct = v_Room3D->AddChild(std::move(made));
            v_3DDucts.push_back(duct);
        }
        KeptDucts.push_back(duct);
        const TPoint3D dp = Device.GetDuct3D();
        const double w = v_Room->GetWidth(), h = v_Room->GetHeight(), d = v_Room->GetDepth();
        const float radius = float(Info.DuctRadius);
        // Heights are measured up from the floor, so they are subtracted from the floor's y of
        // h/2.
        const float y = float(h / 2 - ductHeight);
        // A column duct runs the room's whole depth along z at the duct's X; a row duct runs the
        // whole width along x at the duct's Z.
        if (ductInColumns) {
            duct->SetSize(2 * radius, float(d), 2 * radius);
            duct->SetRotation(90, 0, 0);
            duct->Position = QVector3D(float(dp.X - w / 2), y, 0);
        } else {
            duct->SetSize(2 * radius, float(w), 2 * radius);
            duct->SetRotation(0, 0, 90);
            duct->Position = QVector3D(0, y, float(dp.Z - d / 2));
        }
    }

    // A nonzero width means a rectangular plate; otherwise the device is a round disc.
    if (Info.Width != 0) {
        TSceneNode* plate = shape(TSceneKind::Box, kPlate, 0);
        // A plate on a column duct takes the swapped sizes just as a rotated one does.
        if ((onDuct && ductInColumns) || Device.GetIsRotated())
            plate->SetSize(width, length, kDeviceThickness);
        else
            plate->SetSize(length, width, kDeviceThickness);
        // The box is thin in z; an X turn lays it flat for views 0 and 5, a Y turn stands it in
        // the x-facing walls for views 1 and 2, and views 3 and 4 keep it as it is.
        if (View == 0 || View == 5)
            plate->SetRotation(90, 0, 0);
        else if (View == 1 || View == 2)
            plate->SetRotation(0, 90, 0);
    } else {
        // The cylinder's axis is y, so an unturned disc lies flat, as in views 0 and 5.
        TSceneNode* disc = shape(TSceneKind::Cylinder, kDisc, kRoundSubdivisions);
        disc->SetSize(diam, kDeviceThickness, diam);
        if (View == 3 || View == 4)
            disc->SetRotation(90, 0, 0);
        else if (View == 1 || View == 2)
            disc->SetRotation(0, 0, 90);
    }
}

// ---------------------------------------------------------------- rotations and camera

void T3DProjection::KeepComfortInFront()
{
    if (!v_Room3D)
        return;
    // Found by name, so a room box without a comfort zone leaves the order as it is.
    const TSceneNode* comfort = v_Room3D->FindChild(ComfortName());
    const int index = v_Room3D->IndexOfChild(comfort);
    // A non-positive index moves nothing.
    if (index > 0)
        v_Room3D->ExchangeChildren(0, index);
}

void T3DProjection::Turn(int Axis, double TheAngle)
{
    if (!v_Room3D)
        return;
    // Sets an absolute angle for one axis, not an increment.
    v_Room3D->RotationAngle[Axis] = float(TheAngle);
    // The new orientation changes how the texts face the camera, so they are checked again.
    KeepComfortInFront();
    KeepTextsReadable();
}

void T3DProjection::RotateX(double TheAngle) { Turn(0, TheAngle); }
void T3DProjection::RotateY(double TheAngle) { Turn(1, TheAngle); }
void T3DProjection::RotateZ(double TheAngle) { Turn(2, TheAngle); }

void T3DProjection::SetAllRotations(double AngleX, double AngleY, double AngleZ)
{
    if (!v_Room3D)
        return;
    v_Room3D->SetRotation(float(AngleX), float(AngleY), float(AngleZ));
    KeepComfortInFront();
    KeepTextsReadable();
}

void T3DProjection::MoveCamera(double Incr)
{
    if (!v_HasCamera || !v_CameraZIsSet)
        return;
    // Adds Incr to the applied z, not to a pending one; with z negative, a positive Incr moves
    // towards the room. Unlike Zoom there is no clamp, and the next DrawRoom applies the value.
    v_NewCamDist = double(v_Canvas.Camera.Position.z()) + Incr;
}

} // namespace brisavent
