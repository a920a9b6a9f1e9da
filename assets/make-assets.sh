#!/bin/sh
# Draws the console's raster pictures with ImageMagick. Run from anywhere;
# the files land in assets/images beside this script. The SVG icons in
# assets/svgs are written by hand.
set -eu
out="$(cd "$(dirname "$0")" && pwd)/images"
mkdir -p "$out"

# The placeholder of a picture that is loading or missing: a neutral grey tile
# with a simple landscape mark (a hill and a sun).
convert -size 200x200 xc:'#EEEEEE' \
  -fill '#BDBDBD' -draw 'polygon 40,150 85,90 115,125 135,105 165,150' \
  -fill '#BDBDBD' -draw 'circle 140,65 140,50' \
  -strip -depth 8 -define png:compression-level=9 "$out/default.png"

# A person without a picture: a head and shoulders on a soft grey.
convert -size 200x200 xc:'#E0E3E8' \
  -fill '#A8AFBA' -draw 'circle 100,78 100,38' \
  -fill '#A8AFBA' -draw 'ellipse 100,200 70,62 180,360' \
  -strip -quality 85 -sampling-factor 4:4:4 "$out/avatar.jpg"

# The console's own mark: a rounded blue square with a white health cross.
convert -size 256x256 xc:none \
  -fill '#1E88E5' -draw 'roundrectangle 8,8 247,247 48,48' \
  -fill white -draw 'roundrectangle 104,56 151,199 10,10' \
  -fill white -draw 'roundrectangle 56,104 199,151 10,10' \
  -strip -depth 8 -define png:compression-level=9 "$out/logo.png"

# A soft blue band for the top of a screen.
convert -size 75x1600 gradient:'#E3F2FD-#90CAF9' -rotate 90 \
  -strip -quality 85 "$out/banner.jpg"
