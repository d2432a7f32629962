#pragma once
// The room's side of a section's jets: what the jets read from the room, its supply selection,
// product and simulation setting; the devices a section shows; and the primary zones, one per jet
// leaving a device, tiling the section from left to right.

#include "SimZone.h"

#include <memory>
#include <vector>

namespace brisavent {

class Cls_Device;
class Cls_Room;
class Cls_SimSetting;

// The jet data of section SimView (1 or 3) for Setting. The outlet diameter of a radial jet is the
// selection's, or the equivalent diameter of its area 2·√(Ak/π) when the selection has none.
TJetSetup MakeJetSetup(Cls_Room& Room, const Cls_SimSetting& Setting, int SimView);

// The devices as the section shows them now (their section data set by Cls_Room::GetSimDevices).
std::vector<TSimDevice> SnapshotDevices(const std::vector<Cls_Device*>& Devices);

// How one device of a directional layout blows in the section: from the supply mounting, the
// product's simulation directions, the slot distribution and the device's orientation. Mounting
// 15 alternates, starting with RightOnly: DuctSide counts the devices of the call so far.
TJetFlow DeviceFlow(const TJetSetup& Setup, const TSimDevice& Device, int DuctSide);
// The shares of the outlet area of a device blowing both ways: the whole area each (Whole) or
// half, without slots; with slots, by the slots blowing each way.
void SplitAk(const TJetSetup& Setup, const TSimDevice& Device, bool Whole, double& LeftAk, double& RightAk);

// The primary zones of the section: one per jet leaving a device of Devices (ordered by
// abscissa), each within its part of the section. Devices and Setup must outlive the zones.
std::vector<std::unique_ptr<TZone>> GetPrimaryZones(const TJetSetup& Setup, const std::vector<TSimDevice>& Devices);

// Fits the outer zones of the first and the last device to the comfort zone. Nothing for an
// empty device list.
void ExtendZones(const std::vector<TSimDevice>& Devices, int SimView, std::vector<std::unique_ptr<TZone>>& Zones,
                 const TProjectionData& SimProjectionData);

} // namespace brisavent
