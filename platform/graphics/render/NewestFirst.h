#pragma once

#include "render/Coverage.h"
#include "render/DisplayList.h"
#include "render/PixelRuns.h"

class QPainter;

// Writes a paint's figures as drawing them in turn, oldest first, would leave them, but each pixel
// once: from the newest figure back, each figure writes only what no newer one covers, and the older
// figures are skipped once the clip is covered. Its storage is kept from one paint to the next.
class NewestFirst {
public:
    // Every item's colours must be opaque, or what lies under a newer figure would show through it.
    void Write(QPainter& Painter, const TRect& Clip, const DisplayList& Items);

private:
    Coverage FFree;
    PixelRuns FRuns;
    std::vector<std::int64_t> FStarts;
};
