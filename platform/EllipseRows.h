#pragma once

#include <cstdint>

// Which pixels of a Width × Height box (both at least 1) belong to the ellipse inscribed in it: row Row
// covers the columns from the returned start up to but not including Width - start.
//
// A pixel belongs when its centre lies inside the ellipse, and so does every pixel of the box's central
// row or two and central column or two: without them a flat or thin box would leave the figure short of
// its sides. Rows and columns mirror each other exactly about the box's axes.
std::int64_t EllipseRowStart(std::int64_t Width, std::int64_t Height, std::int64_t Row);
