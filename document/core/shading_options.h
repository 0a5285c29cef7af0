#pragma once
// How a window fills its shadings: only their intersection, filled polygons instead of dots, the
// dot spacing in pixels and the raster operation of the filled ones.

#include <cstdint>

namespace marlith {

struct ShadingOptions {
    std::uint8_t ShadeIntersection = 0;
    std::uint8_t SolidShading = 0;
    std::int16_t HatchSpacing = 3;
    std::int16_t ShadeRasterMode = 891;
};

}  // namespace marlith
