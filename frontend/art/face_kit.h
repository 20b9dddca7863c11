#pragma once

#include "frontend/art/canvas.h"

// Emoji faces put together from parts, on a 100-unit square: a round head, a pair of eyes, a
// mouth and a few extras.
namespace art::face {

enum class Eyes {
    Dots,    // plain open eyes
    Happy,   // closed upwards, smiling
    Closed,  // closed downwards, calm or crying
    Wink,    // one open, one closed
    Hearts,  // in love
    Stars,   // star-struck
    Crosses, // knocked out
    Wide,    // wide open, startled
    Shades,  // dark sunglasses
    Glasses, // round glasses
    Angry,   // open under brows drawn down
    Sad,     // open under brows raised in the middle
    Rolling, // looking up and away
    HalfLid, // heavy-lidded, smug
    Sleepy,  // shut in flat lines
    Hollow,  // dark sockets (skulls)
};

enum class Mouth {
    Smile,
    Grin,  // open, teeth showing
    Laugh, // wide open with tongue
    Frown,
    Flat,
    Oh,     // round, surprised
    Tongue, // smiling with the tongue out
    Kiss,
    Wavy, // uneasy
    Smirk,
    Zipped,
    Teeth, // clenched teeth
    Fangs, // a grin with two pointed teeth
};

struct Extras {
    bool blush = false;
    bool tears = false;   // tears of joy at the corners
    bool streams = false; // crying streams down the cheeks
    bool sweat = false;
    bool steam = false; // angry puffs
    bool horns = false;
};

struct Face {
    Color skin;
    Eyes eyes = Eyes::Dots;
    Mouth mouth = Mouth::Smile;
    Extras extras;
};

// The classic emoji yellow.
Color yellow();

// A glossy round head in `skin`, `radius` units.
void head(Canvas& canvas, Color skin, float radius = 44);
void eyes(Canvas& canvas, Eyes kind, Color skin);
void mouth(Canvas& canvas, Mouth kind);
// The whole face: head, extras behind and in front, eyes and mouth.
void draw(Canvas& canvas, const Face& face);

} // namespace art::face
