#pragma once

#include "graphics/Rect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Which pixels of a clip rectangle are still free while figures are laid down newest first: each
// figure takes only what no newer figure has taken, so that every pixel is written once. Kept per row
// as the sorted runs of free columns; its storage is kept from one use to the next.
class Coverage {
public:
    // Every pixel of Clip is free again.
    void Reset(const TRect& Clip);

    // No pixel is free.
    bool Complete() const { return FFullRows == FClip.Bottom - FClip.Top; }

    // The first row at or below Row that has a free pixel, or the clip's bottom when none has.
    std::int32_t NextOpenRow(std::int32_t Row);

    // Whether some column from Left up to but not including Right is free on Row, a row of the clip.
    bool Open(std::int32_t Row, std::int64_t Left, std::int64_t Right) const {
        if (Left >= Right)
            return false;
        const std::vector<Run>& Free = FRows[Index(Row)];
        const auto Found = FirstEndingAfter(Free, Left);
        return Found != Free.end() && Found->Left < Right;
    }

    // Takes the columns from Left up to but not including Right on Row, a row of the clip, and calls
    // Taken(From, To) for each run of them that was free, left to right.
    template <typename Handler>
    void Take(std::int32_t Row, std::int64_t Left, std::int64_t Right, Handler&& Taken) {
        if (Left >= Right)
            return;
        std::vector<Run>& Free = FRows[Index(Row)];
        auto First = FirstEndingAfter(Free, Left);
        auto Last = First;
        for (; Last != Free.end() && Last->Left < Right; ++Last)
            Taken(std::max<std::int64_t>(Last->Left, Left), std::min<std::int64_t>(Last->Right, Right));
        if (First == Last)
            return;
        // What stays free of the runs that were touched: a part left of Left and a part right of Right.
        const Run Before{First->Left, static_cast<std::int32_t>(std::max<std::int64_t>(Left, First->Left))};
        const Run After{static_cast<std::int32_t>(std::min<std::int64_t>(Right, (Last - 1)->Right)),
                        (Last - 1)->Right};
        const bool KeepBefore = Before.Left < Before.Right;
        const bool KeepAfter = After.Left < After.Right;
        if (KeepBefore && KeepAfter && First + 1 == Last) {
            // A take from the middle of one run splits it.
            *First = Before;
            Free.insert(First + 1, After);
            return;
        }
        if (KeepBefore)
            *First++ = Before;
        if (KeepAfter)
            *--Last = After;
        Free.erase(First, Last);
        if (Free.empty())
            Close(Row);
    }

private:
    // Free columns from Left up to but not including Right.
    struct Run {
        std::int32_t Left;
        std::int32_t Right;
    };

    std::size_t Index(std::int32_t Row) const { return static_cast<std::size_t>(Row - FClip.Top); }

    static std::vector<Run>::iterator FirstEndingAfter(std::vector<Run>& Free, std::int64_t Column) {
        return std::upper_bound(Free.begin(), Free.end(), Column,
                                [](std::int64_t C, const Run& R) { return C < R.Right; });
    }
    static std::vector<Run>::const_iterator FirstEndingAfter(const std::vector<Run>& Free,
                                                             std::int64_t Column) {
        return std::upper_bound(Free.begin(), Free.end(), Column,
                                [](std::int64_t C, const Run& R) { return C < R.Right; });
    }

    void Close(std::int32_t Row);

    TRect FClip;
    std::vector<std::vector<Run>> FRows;
    // For each row, a row at or below it that may be open, and the bottom one past the last: full rows
    // point past themselves, and each search shortens the path it walked.
    std::vector<std::int32_t> FNextOpen;
    std::int32_t FFullRows{};
};
