// Colour science behind the generated colour schemes: CIE L*a*b* lightness,
// the CAM16 appearance model under standard viewing conditions, and the
// hue / chroma / tone space (CAM16 hue and chroma, L* as tone) that tonal
// palettes are built in. Plain arithmetic on ARGB values; no Qt, no widgets.
#pragma once

#include <cstdint>

namespace qor::hct {

using Argb = std::uint32_t;

// sRGB <-> CIE XYZ (D65, Y of white = 100) and L*.
double linearized(int channel8);        // 0..255 -> linear 0..100
int delinearized(double linear100);     // linear 0..100 -> 0..255 (clamped)
double yFromLstar(double lstar);        // L* 0..100 -> Y 0..100
double lstarFromY(double y);            // Y 0..100 -> L* 0..100
double lstarFromArgb(Argb argb);
Argb argbFromLstar(double lstar);       // the grey of that lightness

// A colour's appearance under the standard viewing conditions (D65 white,
// adapting luminance of a mid-grey field, background L* 50, average surround).
struct Cam16 {
  double hue = 0;     // degrees, 0 <= hue < 360
  double chroma = 0;
  double j = 0;       // lightness

  static Cam16 fromArgb(Argb argb);
  // XYZ (Y of white = 100) of the appearance given by J, chroma and hue.
  static void toXyz(double j, double chroma, double hue, double xyz[3]);
};

// Hue, chroma and tone of a colour.
struct Hct {
  double hue = 0;
  double chroma = 0;
  double tone = 0;

  static Hct fromArgb(Argb argb);
};

// The sRGB colour of exactly that tone and hue whose chroma is `chroma`, or the
// largest chroma that sRGB can show at that hue and tone when it is less.
Argb solve(double hue, double chroma, double tone);

// A key colour's hue and chroma; tone(t) gives its colour at tone t (0..100).
class TonalPalette {
 public:
  TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}
  Argb tone(double t) const { return solve(_hue, _chroma, t); }
  double hue() const { return _hue; }
  double chroma() const { return _chroma; }

 private:
  double _hue;
  double _chroma;
};

}  // namespace qor::hct
