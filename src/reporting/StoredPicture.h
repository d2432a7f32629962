#pragma once
// A picture that a report holds compressed for its PDF file rather than decoded (see
// TPictureEncoder): what the layout needs of it is its size.

#include <QSize>

namespace brisavent {

class TPictureEncoder;

struct TStoredPicture {
    const TPictureEncoder* Store = nullptr;
    int Index = 0;       // the encoder's number of the picture
    QSize Size;          // pixels
};

} // namespace brisavent
