#pragma once

#include "graphics/Rect.h"

#include <QRect>
#include <QRgb>

#include <cstdint>
#include <vector>

class QPainter;

// Runs of one colour on the rows of a clip rectangle, gathered in any order and then written together
// through a painter in as few fills as they allow. Runs never overlap. Its storage is kept from one use
// to the next.
class PixelRuns {
public:
    // No runs, on the rows of Clip.
    void Reset(const TRect& Clip);

    // Columns Left up to but not including Right on Row, a row of the clip, all in Color.
    void Add(std::int32_t Row, std::int32_t Left, std::int32_t Right, QRgb Color) {
        FRows[static_cast<std::size_t>(Row - FClip.Top)].push_back({Left, Right, Color});
    }

    // Writes every run through Painter. Every colour must be opaque.
    void WriteTo(QPainter& Painter);

    // The bytes its storage holds.
    std::size_t HeldBytes() const;

private:
    struct Run {
        std::int32_t Left;
        std::int32_t Right;
        QRgb Color;
    };
    // A rectangle open over the rows from Top down to the row being merged.
    struct OpenRect {
        Run Columns;
        std::int32_t Top;
    };
    struct ColorRects {
        QRgb Color;
        std::vector<QRect> Rects;
    };

    // Sorts a row's runs and joins neighbours of one colour.
    static void Tidy(std::vector<Run>& Row);
    void WriteThroughPainter(QPainter& Painter);
    void Close(const OpenRect& Open, std::int32_t Bottom);

    TRect FClip;
    std::vector<std::vector<Run>> FRows;
    std::vector<OpenRect> FOpen;
    std::vector<OpenRect> FStillOpen;
    std::vector<ColorRects> FRects;
};
