/*
 * Converts between 8-bit sRGB, CIE XYZ (white at Y = 100), L* and CAM16. Going forward, sRGB is
 * linearised, turned into XYZ and cone responses, then adapted into hue, chroma and J;
 * Cam16::toXyz runs that chain in reverse. Both directions use shared viewing conditions, built on
 * first use. solve() bisects on J to reach the tone's luminance, then on chroma when sRGB cannot
 * show the chroma asked for.
 */
#include "common/style/hct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor::hct {

namespace {

constexpr double kPi = std::numbers::pi;

// sRGB primaries with the D65 white point; XYZ scaled so that white has Y = 100.
constexpr double kSrgbToXyz[3][3] = {
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
};
// Takes XYZ back to linear sRGB on the same 0..100 scale; linearOf applies it to the output of
// Cam16::toXyz.
constexpr double kXyzToSrgb[3][3] = {
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
};
constexpr double kWhiteD65[3] = {95.047, 100.0, 108.883};

// CAM16 cone response matrix and its inverse.
constexpr double kM16[3][3] = {
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
};
constexpr double kM16Inv[3][3] = {
    {1.8620678, -1.0112547, 0.14918678},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.0499644},
};

// Multiplies a matrix by a column vector. out must be a different array from v, because each
// out[i] is written while v is still being read.
void mul(const double m[3][3], const double v[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

double signum(double v) { return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0); }

// Wraps any angle into 0 <= d < 360. fmod keeps the sign, so -30 stays -30 and is then shifted to
// 330; 725 becomes 5.
double sanitizeDegrees(double d) {
  d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}

constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Piecewise: a cube root above kEpsilon and a straight line below it; labInvF reverses it.
double labF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }

double labInvF(double ft) {
  const double ft3 = ft * ft * ft;
  return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}

// The standard viewing conditions, derived once.
struct Viewing {
  double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
  double rgbD[3];

  // Surround 2.0 gives f = 1.0, so c = 0.59 + 0.10 * 1.0 = 0.69 and nc = 1.0. The background Y is
  // yFromLstar(50), about 18.42, so n is about 0.184.
  Viewing() {
    const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
    const double backgroundY = yFromLstar(50.0);
    const double surround = 2.0;  // average
    double rgbW[3];
    mul(kM16, kWhiteD65, rgbW);
    const double f = 0.8 + surround / 10.0;
    c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                 : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
    nc = f;
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    // The clamp keeps the degree of adaptation between none and full.
    d = std::clamp(d, 0.0, 1.0);
    for (int i = 0; i < 3; ++i) rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    n = backgroundY / kWhiteD65[1];
    z = 1.48 + std::sqrt(n);
    nbb = 0.725 / std::pow(n, 0.2);
    ncb = nbb;
    double rgbA[3];
    for (int i = 0; i < 3; ++i) {
      const double af = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
      rgbA[i] = 400.0 * af / (af + 27.13);
    }
    aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    flRoot = std::pow(fl, 0.25);
  }
};

const Viewing& viewing() {
  static const Viewing v;
  return v;
}

int channel(Argb argb, int shift) { return int((argb >> shift) & 0xFF); }

Argb argbFromLinear(const double linear[3]) {
  const int r = delinearized(linear[0]);
  const int g = delinearized(linear[1]);
  const int b = delinearized(linear[2]);
  // Alpha is always opaque; delinearized has already clamped each channel to 0..255.
  return 0xFF000000u | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}

// Linear sRGB (0..100) of the appearance J, chroma, hue.
void linearOf(double j, double chroma, double hue, double rgb[3]) {
  double xyz[3];
  Cam16::toXyz(j, chroma, hue, xyz);
  mul(kXyzToSrgb, xyz, rgb);
}

// The J at which the colour of this chroma and hue has luminance y. Y grows
// with J at a fixed chroma and hue, so a bisection finds it.
double jForY(double y, double chroma, double hue) {
  double lo = 0.0, hi = 200.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2.0;
    double xyz[3];
    Cam16::toXyz(mid, chroma, hue, xyz);
    // Sixty halvings of the 0..200 range leave an interval of about 200 / 2^60, far finer than any
    // 8-bit step. A y above the Y at J = 200 yields a J close to 200.
    if (xyz[1] < y) lo = mid; else hi = mid;
  }
  return (lo + hi) / 2.0;
}

bool inGamut(const double rgb[3]) {
  constexpr double kSlack = 0.005;
  for (int i = 0; i < 3; ++i) {
    // The range test is negated so that a NaN channel fails it as well. The slack of 0.005 on the
    // 0..100 scale lets rounding error at the faces of the cube count as inside.
    if (!(rgb[i] >= -kSlack && rgb[i] <= 100.0 + kSlack)) return false;
  }
  return true;
}

}  // namespace

double linearized(int channel8) {
  const double n = channel8 / 255.0;
  return (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
}

int delinearized(double linear100) {
  const double n = linear100 / 100.0;
  const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
  // The clamp maps anything outside 0..100 to 0 or 255, so small overshoots coming from toXyz
  // cannot wrap around.
  return std::clamp(int(std::lround(d * 255.0)), 0, 255);
}

double yFromLstar(double lstar) { return 100.0 * labInvF((lstar + 16.0) / 116.0); }

double lstarFromY(double y) { return 116.0 * labF(y / 100.0) - 16.0; }

double lstarFromArgb(Argb argb) {
  // These weights match the middle row of kSrgbToXyz, so a colour's tone agrees with the Y that
  // solve() aims for.
  const double y = 0.2126 * linearized(channel(argb, 16)) + 0.7152 * linearized(channel(argb, 8)) +
                   0.0722 * linearized(channel(argb, 0));
  return lstarFromY(y);
}

Argb argbFromLstar(double lstar) {
  const int c = delinearized(yFromLstar(lstar));
  return 0xFF000000u | (Argb(c) << 16) | (Argb(c) << 8) | Argb(c);
}

Cam16 Cam16::fromArgb(Argb argb) {
  const Viewing& v = viewing();
  const double linear[3] = {linearized(channel(argb, 16)), linearized(channel(argb, 8)),
                            linearized(channel(argb, 0))};
  double xyz[3], cone[3];
  mul(kSrgbToXyz, linear, xyz);
  mul(kM16, xyz, cone);
  double adapted[3];
  for (int i = 0; i < 3; ++i) {
    const double d = v.rgbD[i] * cone[i];
    // The power is taken of |d| and the sign is restored afterwards, so negative cone responses
    // from saturated colours stay defined.
    const double af = std::pow(v.fl * std::abs(d) / 100.0, 0.42);
    adapted[i] = signum(d) * 400.0 * af / (af + 27.13);
  }
  const double& rA = adapted[0];
  const double& gA = adapted[1];
  const double& bA = adapted[2];
  const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
  const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
  const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
  const double ac = p2 * v.nbb;
  const double j = 100.0 * std::pow(ac / v.aw, v.c * v.z);
  // Hues below 20.14 are moved up by 360 before the eccentricity term is computed.
  const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
  const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
  const double p1 = 50000.0 / 13.0 * eHue * v.nc * v.ncb;
  const double t = p1 * std::hypot(a, b) / (u + 0.305);
  const double alpha = std::pow(1.64 - std::pow(0.29, v.n), 0.73) * std::pow(t, 0.9);
  Cam16 out;
  out.hue = hue;
  out.j = j;
  out.chroma = alpha * std::sqrt(j / 100.0);
  return out;
}

void Cam16::toXyz(double j, double chroma, double hue, double xyz[3]) {
  const Viewing& v = viewing();
  // Zero chroma or a non-positive J gives alpha 0, which avoids dividing by sqrt(0).
  const double alpha = (chroma == 0.0 || j <= 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
  const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, v.n), 0.73), 1.0 / 0.9);
  const double hRad = hue * kPi / 180.0;
  const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
  const double ac = v.aw * std::pow(std::max(j, 0.0) / 100.0, 1.0 / v.c / v.z);
  const double p1 = eHue * (50000.0 / 13.0) * v.nc * v.ncb;
  const double p2 = ac / v.nbb;
  const double hSin = std::sin(hRad);
  const double hCos = std::cos(hRad);
  const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
  const double a = gamma * hCos;
  const double b = gamma * hSin;
  const double adapted[3] = {
      (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
      (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
      (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0,
  };
  double cone[3];
  for (int i = 0; i < 3; ++i) {
    const double x = std::abs(adapted[i]);
    // Kept at zero or above so that the power with exponent 1/0.42 never gets a negative base.
    const double base = std::max(0.0, 27.13 * x / (400.0 - x));
    cone[i] = signum(adapted[i]) * (100.0 / v.fl) * std::pow(base, 1.0 / 0.42) / v.rgbD[i];
  }
  mul(kM16Inv, cone, xyz);
}

Hct Hct::fromArgb(Argb argb) {
  const Cam16 cam = Cam16::fromArgb(argb);
  // Hue and chroma come from CAM16, but tone is L* rather than J.
  return Hct{cam.hue, cam.chroma, lstarFromArgb(argb)};
}

Argb solve(double hue, double chroma, double tone) {
  // Non-finite input returns opaque black rather than running the solvers on NaN.
  if (!std::isfinite(hue) || !std::isfinite(chroma) || !std::isfinite(tone)) return 0xFF000000u;
  if (tone <= 0.0001) return 0xFF000000u;
  if (tone >= 99.9999) return 0xFFFFFFFFu;
  hue = sanitizeDegrees(hue);
  const double y = yFromLstar(tone);
  // Below 0.0001 chroma the result is the grey of that L*, with no solving needed.
  if (chroma < 0.0001) return argbFromLstar(tone);

  double rgb[3];
  // Searches for the J that gives the tone's luminance at the requested chroma and converts it; if
  // the result lies inside sRGB it is final.
  linearOf(jForY(y, chroma, hue), chroma, hue, rgb);
  if (inGamut(rgb)) return argbFromLinear(rgb);

  // Out of gamut: the largest chroma that still fits, by bisection. A colour of
  // no chroma nearly always fits; at the extremes of tone it may stick out a
  // little, and is then clamped into the cube.
  double lo = 0.0, hi = chroma;
  double best[3];
  // best starts as the zero-chroma colour, so there is always something to return even if no
  // chroma tried fits.
  linearOf(jForY(y, 0.0, hue), 0.0, hue, best);
  // Runs at most 40 halvings and stops once the chroma interval is under 1e-4. Each midpoint that
  // fits raises lo and replaces best.
  for (int i = 0; i < 40 && hi - lo > 1e-4; ++i) {
    const double mid = (lo + hi) / 2.0;
    linearOf(jForY(y, mid, hue), mid, hue, rgb);
    if (inGamut(rgb)) {
      lo = mid;
      std::copy(rgb, rgb + 3, best);
    } else {
      hi = mid;
    }
  }
  return argbFromLinear(best);
}

}  // namespace qor::hct
