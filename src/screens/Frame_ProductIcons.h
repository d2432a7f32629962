#pragma once
// The pictures of the product choice: the four markets, the five tertiary applications, the four
// installation types, the thirteen categories and the supply and exhaust switch, each in an
// unselected look (blue lines) and a selected one (white lines, for a blue button). They are drawn
// rather than loaded, so that they scale and need no picture files, and kept once drawn.

#include <QIcon>
#include <QPixmap>

namespace brisavent {

class TFrm_ProductIcons {
public:
    TFrm_ProductIcons() = delete;

    enum TKind { Segment, Application, Mounting, Category, Usage };

    // The picture of Tag (segments 1..4, applications 1..5, mountings 1..4, categories 1..13,
    // usage 1 supply and 2 exhaust) at Side pixels. The ventilation inlet (category 10) has a
    // picture of its own when the installation type is the ceiling (InstallType 1).
    static QPixmap Picture(TKind Kind, int Tag, bool Selected, int Side, int InstallType = 0);
    // Both looks as one icon: Off unselected, On selected.
    static QIcon Icon(TKind Kind, int Tag, int Side, int InstallType = 0);
};

} // namespace brisavent
