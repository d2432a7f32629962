#pragma once
// The report's own pictures, drawn when asked: the intro picture (a room with a ceiling diffuser
// and its air jets), the maker's front logo for the title page and the small print logo of the
// running header.

#include <QImage>

namespace brisavent {

struct TReportArtwork {
    static QImage IntroPicture();   // 150 x 150
    static QImage FrontLogo();      // 380 x 84
    static QImage PrintLogo();      // 126 x 32
};

} // namespace brisavent
