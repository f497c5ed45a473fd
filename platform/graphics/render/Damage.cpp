#include "graphics/render/Damage.h"

#include <algorithm>

void Damage::Add(const TRect& Box, const TRect& Within) {
    const TRect Part = Intersection(Box, Within);
    if (IsEmpty(Part))
        return;
    // A box inside the last one is the common case of a figure changed in place: old and new share it.
    if (FCount > 0) {
        const TRect& Last = FBoxes[FCount - 1];
        if (Contains(Last, Part))
            return;
    }
    if (FCount < Apart) {
        FBoxes[FCount++] = Part;
        return;
    }
    TRect All = Part;
    for (const TRect& Kept : FBoxes)
        All = Union(All, Kept);
    FBoxes[0] = All;
    FCount = 1;
}
