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

# ---- The body diagrams of the question bank ----
# Plain outline figures in one skin tone on a transparent ground, sized for
# the bank's 320-wide diagram column: the whole body 320 x 500, the head in
# profile 200 x 240, the trunk 220 x 300. The right profile and the right side
# are mirror images of the left ones. Then the three turn icons.
body="$out/body"
mkdir -p "$body"
skin='#F3D3BD'
line='#B07D62'
hair='#6D4C41'
draw_body() {  # $1 file, $2 waist x offset, $3 hip x offset, $4 extra draw
  w=$2; h=$3
  convert -size 320x500 xc:none -fill "$skin" -stroke "$line" -strokewidth 2 \
    ${4:+-fill "$hair" -stroke "$hair" -draw "$4" -fill "$skin" -stroke "$line"} \
    -draw "circle 160,50 160,22" \
    -draw "rectangle 150,74 170,98" \
    -draw "path 'M 150,92 L 112,100 Q 100,112 98,180 L 90,270 Q 92,288 104,286 L 112,270 L 114,190 L 122,140 L $((124+w)),190 L $((124+w)),235 L $((120-h)),252 L 122,370 L 126,470 L 116,486 L 150,486 L 152,380 L 160,266 L 168,380 L 170,486 L 204,486 L 194,470 L 198,370 L $((200+h)),252 L $((196-w)),235 L $((196-w)),190 L 198,140 L 206,190 L 208,270 L 216,286 Q 228,288 230,270 L 222,180 Q 220,112 208,100 L 170,92 Z'" \
    -fill none -draw "circle 160,205 160,207" \
    -draw "line 160,110 160,180" \
    -strip -depth 8 -define png:compression-level=9 "$1"
}
draw_body "$body/man.png" 0 0 ""
draw_body "$body/woman.png" 6 8 "ellipse 160,48 34,38 180,360"

convert -size 200x240 xc:none -fill "$skin" -stroke "$line" -strokewidth 2 \
  -draw "path 'M 110,14 C 160,10 198,50 194,110 C 192,140 178,170 165,186 L 160,240 L 86,240 L 80,206 C 60,208 44,204 38,196 L 30,186 L 22,176 L 18,170 L 24,160 L 16,146 L 8,134 L 20,110 L 20,84 C 22,50 60,16 110,14 Z'" \
  -fill '#E8BFA5' -draw "ellipse 120,122 11,19 0,360" \
  -fill none -draw "arc 36,94 52,106 180,360" \
  -draw "line 20,172 32,172" \
  -draw "path 'M 40,80 Q 48,74 58,78'" \
  -strip -depth 8 -define png:compression-level=9 "$body/header.png"
convert "$body/header.png" -flop -strip -depth 8 -define png:compression-level=9 "$body/header_back.png"

trunk_outline="M 90,2 L 130,2 L 132,14 L 198,26 Q 214,34 214,48 L 212,112 L 190,112 L 176,192 L 196,290 L 192,298 L 28,298 L 24,290 L 44,192 L 30,112 L 8,112 L 6,48 Q 6,34 22,26 L 88,14 Z"
convert -size 220x300 xc:none -fill "$skin" -stroke "$line" -strokewidth 2 \
  -draw "path '$trunk_outline'" -fill none \
  -draw "path 'M 60,30 Q 85,36 106,24'" -draw "path 'M 114,24 Q 135,36 160,30'" \
  -draw "line 110,30 110,140" \
  -draw "path 'M 50,120 Q 80,140 106,118'" -draw "path 'M 114,118 Q 140,140 170,120'" \
  -draw "circle 110,198 110,201" \
  -draw "path 'M 56,262 Q 110,300 164,262'" \
  -strip -depth 8 -define png:compression-level=9 "$body/trunk.png"
convert -size 220x300 xc:none -fill "$skin" -stroke "$line" -strokewidth 2 \
  -draw "path '$trunk_outline'" -fill none \
  -draw "ellipse 70,78 26,36 0,360" -draw "ellipse 150,78 26,36 0,360" \
  -stroke '#C89A80' -draw "line 110,8 110,290" \
  -stroke "$line" -draw "path 'M 60,250 Q 110,236 160,250'" \
  -strip -depth 8 -define png:compression-level=9 "$body/trunk_back.png"
convert -size 220x300 xc:none -fill "$skin" -stroke "$line" -strokewidth 2 \
  -draw "path 'M 96,2 L 126,2 L 130,16 Q 158,30 160,110 Q 160,180 150,214 Q 172,256 164,298 L 62,298 Q 56,250 58,214 Q 50,170 50,130 Q 46,60 70,26 L 94,14 Z'" \
  -fill '#E8BFA5' -draw "ellipse 112,84 22,46 0,360" \
  -fill none -draw "path 'M 52,120 Q 40,150 56,170'" \
  -strip -depth 8 -define png:compression-level=9 "$body/trunk_left.png"
convert "$body/trunk_left.png" -flop -strip -depth 8 -define png:compression-level=9 "$body/trunk_right.png"

# Turn icons: a round arrow (half turn), and arrows bending left and right.
convert -size 64x64 xc:none -fill none -stroke '#1E88E5' -strokewidth 6 \
  -draw "path 'M 32,10 A 22,22 0 1,1 10,32'" \
  -fill '#1E88E5' -stroke none -draw "polygon 0,34 20,34 10,20" \
  -strip -depth 8 -define png:compression-level=9 "$body/roll.png"
convert -size 64x64 xc:none -fill none -stroke '#1E88E5' -strokewidth 6 \
  -draw "path 'M 54,46 A 21,21 0 0,0 12,46'" \
  -fill '#1E88E5' -stroke none -draw "polygon 1,42 23,42 12,58" \
  -strip -depth 8 -define png:compression-level=9 "$body/roll_left.png"
convert "$body/roll_left.png" -flop -strip -depth 8 -define png:compression-level=9 "$body/roll_right.png"
