/*
 * Measures how far apart two sRGB colours look to a given viewer. distance() sends each colour
 * through the vision matrix, converts the result to CIELAB and hands the pair to the CIEDE2000
 * formula. Channels arrive encoded as 0..255, and both matrix steps need linear light in 0..1, so
 * the small helpers convert on the way in and out. Nothing changes between calls, so the functions
 * can be used alone or in any order.
 */
#include "tests/package/ColourScience.h"

#include <algorithm>
#include <cmath>

namespace colour {
namespace {

constexpr double kPi = 3.14159265358979323846;

double toLinear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toEncoded(double c) {
    // The matrices hold negative weights, so a channel can leave 0..1. Pure blue through kDeutan
    // gives a red of -0.227968, which becomes 0 here.
    c = std::clamp(c, 0.0, 1.0);
    return 255.0 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

}  // namespace

Rgb simulate(const Rgb& c, Vision vision) {
    // Each row sums to 1 within rounding, so greys pass through nearly unchanged.
    static const double kDeutan[3][3] = {{0.367322, 0.860646, -0.227968},
                                         {0.280085, 0.672501, 0.047413},
                                         {-0.011820, 0.042940, 0.968881}};
    static const double kProtan[3][3] = {{0.152286, 1.052583, -0.204868},
                                         {0.114503, 0.786281, 0.099216},
                                         {-0.003882, -0.048116, 1.051998}};
    if (vision == Vision::Normal) return c;
    const auto& m = vision == Vision::Deuteranopia ? kDeutan : kProtan;
    const double lin[3] = {toLinear(c[0]), toLinear(c[1]), toLinear(c[2])};
    Rgb out{};
    for (int i = 0; i < 3; ++i) out[i] = toEncoded(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]);
    return out;
}

Lab toLab(const Rgb& c) {
    const double r = toLinear(c[0]), g = toLinear(c[1]), b = toLinear(c[2]);
    // Dividing by the white point puts white at x = y = z = 1, which gives it lightness 100 and a
    // and b near 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deltaE2000(const Lab& p, const Lab& q) {
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
    const double cb7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cb7 / (cb7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    auto hue = [](double b, double a) {
        double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
    const double dL = q[0] - p[0], dC = c2p - c1p;
    double dh = 0;
    // A grey has no hue, so dh stays 0 unless both colours have chroma. Hues of 350 and 10 differ
    // by -340, which wraps to 20.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    const double lb = (p[0] + q[0]) / 2, cbp = (c1p + c2p) / 2;
    // With one grey, whose hue is 0, the plain sum is already the other colour's hue. Hues of 350
    // and 10 take the last branch and average to 0, not 180.
    double hb = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180) hb = (h1 + h2) / 2;
        else if (h1 + h2 < 360) hb = (h1 + h2 + 360) / 2;
        else hb = (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(hb - 30)) + 0.24 * std::cos(rad(2 * hb)) +
                     0.32 * std::cos(rad(3 * hb + 6)) - 0.20 * std::cos(rad(4 * hb - 63));
    const double dth = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
    const double cbp7 = std::pow(cbp, 7);
    const double rc = 2 * std::sqrt(cbp7 / (cbp7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lb - 50) * (lb - 50) / std::sqrt(20 + (lb - 50) * (lb - 50));
    const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
    const double rt = -std::sin(rad(2 * dth)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double distance(const Rgb& a, const Rgb& b, Vision vision) {
    return deltaE2000(toLab(simulate(a, vision)), toLab(simulate(b, vision)));
}

}  // namespace colour
