#pragma once
// The kinds of label a jet trace leaves in a section and where their text stands. The views draw
// them, the simulation makes them: the codes are written in the simulation's JSON as they are.

namespace brisavent {

// What a label of the jet trace marks (its SpeedType).
enum TLabelType : int {
    LT_WallJetComfort = 0,   // a wall jet reaches the comfort zone
    LT_CenterComfort = 1,    // the centre line enters the comfort zone
    LT_Contour1Comfort = 2,  // 2..5: contour 1..4 enters it
    LT_Contour4Comfort = 5,
    LT_Exhaust = 6,          // the jet reaches an exhaust
    LT_ExhaustOnFloor = 7,   // a jet going down meets an exhaust's height
    LT_ExhaustNear = 8,      // an exhaust lies near the jet's path
    LT_JetEnd = 9,           // the end of the jet: SpeedAtPoint and TempAtPoint hold the second end
};

// Where a label's text stands against its point.
enum TLabelPos : int { LP_Centre = 0, LP_Leading = 1, LP_Trailing = 2 };

} // namespace brisavent
