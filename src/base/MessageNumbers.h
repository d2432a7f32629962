#pragma once
// Named numbers of catalogue messages that the code refers to by meaning.

namespace brisavent::msg {

// The number of the catalogue's last message.
constexpr int LastMessage = 707;

// The room data.
constexpr int NegativeComfortDistance = 702;  // a comfort zone distance below 0
constexpr int ReverberationTooShort = 703;    // $1: the shortest reverberation time of the room
constexpr int HoverRoomNoiseRate = 704;       // the room panel's maximum noise rating field
constexpr int HoverCloseExplanation = 705;    // the close button of the room type explanation
// The configuration tree: what a building and a storey hold.
constexpr int BuildingCounts = 706;           // $1 storeys, $2 rooms
constexpr int FloorCounts = 707;              // $1 rooms

} // namespace brisavent::msg
