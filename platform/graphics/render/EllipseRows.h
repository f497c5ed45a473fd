#pragma once

#include <algorithm>
#include <cstdint>

// Which pixels of a Width × Height box (both at least 1) belong to the ellipse inscribed in it: row Row
// covers the columns from the returned start up to but not including Width - start.
//
// A pixel belongs when its centre lies inside the ellipse. So does every pixel of the box's central row
// or two and central column or two: without them a flat or thin box would leave the figure short of its
// sides. Rows and columns mirror each other exactly about the box's axes.
std::int64_t EllipseRowStart(std::int64_t Width, std::int64_t Height, std::int64_t Row);

// As EllipseRowStart for any row: one outside the box starts at Width, and so covers nothing.
inline std::int64_t EllipseRowStartAnywhere(std::int64_t Width, std::int64_t Height, std::int64_t Row) {
    return Row < 0 || Row >= Height ? Width : EllipseRowStart(Width, Height, Row);
}

// Where the brush starts on a row of the ellipse that starts at Here, between rows that start at Above
// and Below. A pixel is outline when one of its four neighbours lies outside the figure; since every row
// is one centred run, that leaves one centred run of brush between two runs of outline. The result is
// Width - Here when the whole row is outline.
inline std::int64_t EllipseInsideStart(std::int64_t Width, std::int64_t Here, std::int64_t Above,
                                       std::int64_t Below) {
    return std::min(std::max({Here + 1, Above, Below}), Width - Here);
}
