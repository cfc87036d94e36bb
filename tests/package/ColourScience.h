#pragma once
/// Colour distances as a viewer perceives them: sRGB to CIELAB, the CIEDE2000 difference, and a
/// simulation of dichromatic vision (the severity-1 matrices of Machado, Oliveira and Fernandes,
/// applied in linear RGB).
#include <array>

namespace colour {

using Rgb = std::array<double, 3>;  ///< sRGB channels, 0..255
using Lab = std::array<double, 3>;  ///< CIELAB, D65 white

enum class Vision { Normal, Deuteranopia, Protanopia };

/// The colour a viewer with `vision` sees for `c`.
Rgb simulate(const Rgb& c, Vision vision);
/// CIELAB coordinates of an sRGB colour.
Lab toLab(const Rgb& c);
/// CIEDE2000 difference; about 2 is just noticeable side by side.
double deltaE2000(const Lab& a, const Lab& b);
/// The difference of two sRGB colours as seen with `vision`.
double distance(const Rgb& a, const Rgb& b, Vision vision);

}  // namespace colour
