// The size an object has by nature, and going back to it.
//
// Text boxes (the size their text needs), images (the image's size) and shapes made at a
// recorded size answer VekObject::naturalSizing() with this interface; the others answer
// null, and the inspector's natural-size button is then disabled.
#pragma once

#include "platform/geometry/geometry.h"

class ObjectNaturalSizing {
public:
    virtual ~ObjectNaturalSizing() = default;

    virtual Size originalSize() const = 0;
    // Gives the object its natural size (or proportion), undoably.
    virtual void setToNaturalSize() = 0;
};
