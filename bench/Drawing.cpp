#include "Drawing.h"

#include "Random.h"
#include "graphics/render/EllipseRows.h"

#include <algorithm>

namespace {

int KindOf(Kinds Of, int Mixed) {
    switch (Of) {
    case Kinds::Ellipses:
        return 0;
    case Kinds::Rectangles:
        return 1;
    case Kinds::Mixed:
        break;
    }
    return Mixed;
}

// Calls Run(Row, From, To) for each row of each shape's pixels inside the area, as the canvas fills them.
template <typename Function>
void ForEachRun(const std::vector<Drag>& Drawing, int Width, int Height, Function Run) {
    for (const Drag& Shape : Drawing) {
        const int Left = std::min(Shape.Start.X, Shape.End.X);
        const int Top = std::min(Shape.Start.Y, Shape.End.Y);
        const int W = std::abs(Shape.End.X - Shape.Start.X);
        const int H = std::abs(Shape.End.Y - Shape.Start.Y);
        for (int Row = std::max(0, -Top); Row < H && Top + Row < Height; ++Row) {
            const std::int64_t Start = Shape.Kind == 1 ? 0 : EllipseRowStart(W, H, Row);
            const std::int64_t From = std::max<std::int64_t>(Left + Start, 0);
            const std::int64_t To = std::min<std::int64_t>(Left + W - Start, Width);
            if (From < To)
                Run(Top + Row, From, To);
        }
    }
}

} // namespace

std::vector<Drag> MakeDrawing(int Count, int Width, int Height, std::uint32_t Seed,
                              const DrawingOptions& Options) {
    std::mt19937 Random(Seed);
    std::vector<Drag> Drawing;
    Drawing.reserve(static_cast<std::size_t>(Count));
    for (int Index = 0; Index < Count; ++Index) {
        const int W = Between(Random, Options.Smallest, Options.Largest);
        const int H = Between(Random, Options.Smallest, Options.Largest);
        const int Left = Between(Random, -W / 2, Options.InsideRight ? Width - 1 - W : Width - W / 2);
        const int Top = Between(Random, -H / 2, Height - H / 2);
        TPoint Start{Left, Top};
        TPoint End{Left + W, Top + H};
        if (Between(Random, 0, 1) != 0)
            std::swap(Start.X, End.X);
        if (Between(Random, 0, 1) != 0)
            std::swap(Start.Y, End.Y);
        // Drawn whatever the kinds, so that the colours do not depend on them.
        const int Kind = KindOf(Options.Of, Between(Random, 0, 1));
        Drawing.push_back({Start, End, Kind, Between(Random, 0, 3)});
    }
    return Drawing;
}

std::vector<Drag> MakeCoveringDrawing(int Count, int Width, int Height, std::uint32_t Seed) {
    std::mt19937 Random(Seed);
    const auto Past = [&] { return Between(Random, 1, 50); };
    std::vector<Drag> Drawing;
    Drawing.reserve(static_cast<std::size_t>(Count));
    for (int Index = 0; Index < Count; ++Index) {
        const int Left = -Past();
        const int Top = -Past();
        const int Right = Width + Past();
        const int Bottom = Height + Past();
        const int Kind = Between(Random, 0, 1);
        const int Colour = Between(Random, 0, 3);
        Drawing.push_back({{Left, Top}, {Right, Bottom}, Kind, Colour});
    }
    return Drawing;
}

std::int64_t CoveredPixels(const std::vector<Drag>& Drawing, int Width, int Height) {
    std::int64_t Covered = 0;
    ForEachRun(Drawing, Width, Height,
               [&](std::int64_t, std::int64_t From, std::int64_t To) { Covered += To - From; });
    return Covered;
}

std::int64_t VisiblePixels(const std::vector<Drag>& Drawing, int Width, int Height) {
    std::vector<char> Covered(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    ForEachRun(Drawing, Width, Height, [&](std::int64_t Row, std::int64_t From, std::int64_t To) {
        std::fill(Covered.begin() + Row * Width + From, Covered.begin() + Row * Width + To, char{1});
    });
    return std::count(Covered.begin(), Covered.end(), char{1});
}
