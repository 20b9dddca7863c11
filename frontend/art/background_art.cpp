/*
 * Paints the full-screen backdrops back to front, since each fill blends over what is already on
 * the canvas. Each entry point first covers the screen with a gradient, then adds its own choice
 * of beams, soft lights, faint dice and sparkles, and ends by darkening the edges. Positions are
 * design units with the origin in the middle and y upwards. Scattered items take their places from
 * fixed seeds, so a canvas of the same extent gets the same picture on each repaint.
 */
#include "frontend/art/background_art.h"

#include "frontend/art/motifs.h"
#include "frontend/art/piece_art.h"

#include <cstdint>

namespace art {

namespace {

using namespace palette;

// The same scattering on every run: a tiny fixed-seed generator.
class Scatter {
  public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    // A number from `low` to `high`.
    float next(float low, float high) {
        state_ = state_ * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat soonest in a generator of this kind. The
        // 24 bits left fit a float exactly, so the fraction runs from 0 to just under 1.
        return low + (high - low) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

  private:
    std::uint32_t state_;
};

Box screen(const Canvas& canvas) {
    return Box{{0, 0}, {canvas.halfWidth(), canvas.halfHeight()}, 0};
}

void sky(Canvas& canvas, Color top, Color bottom) {
    canvas.fill(screen(canvas),
                Paint::vertical(canvas.halfHeight(), top, -canvas.halfHeight(), bottom));
}

// Light beams fanning out from `centre`.
void rays(Canvas& canvas, Vec2 centre, int count, float turn, Color light) {
    // A centre on the screen is at most two half-heights from the top or bottom edge, so 2.5
    // carries the beams past both.
    const float reach = canvas.halfHeight() * 2.5f;
    const float step = 360.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float angle = turn + step * static_cast<float>(i);
        // Each beam takes 0.22 of a step on either side of its angle, 44% of the step in all. With
        // 14 beams a step is about 25.7 degrees and a beam about 11.3.
        canvas.fill(Polygon({centre, centre + polar(angle - step * 0.22f, reach),
                             centre + polar(angle + step * 0.22f, reach)}),
                    light, 6);
    }
}

// Soft round lights scattered over the screen.
void bokeh(Canvas& canvas, std::uint32_t seed, int count, Color light) {
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        // Braces evaluate their items left to right, so x is drawn before y with any compiler.
        // Changing the order or number of draws moves all the later lights.
        const Vec2 at{scatter.next(-canvas.halfWidth(), canvas.halfWidth()),
                      scatter.next(-canvas.halfHeight(), canvas.halfHeight())};
        const float radius = scatter.next(20, 90);
        // The light's own alpha is the upper limit: 0.22 gives lights from 0.088 to 0.22.
        canvas.fill(Circle{at, radius}, withAlpha(light, light.a * scatter.next(0.4f, 1.0f)),
                    radius * 0.5f);
    }
}

// Small sparkles scattered over the screen.
void sparkles(Canvas& canvas, std::uint32_t seed, int count) {
    // Both scatterers draw four numbers per item, position first. Given the same seed on one
    // screen, the sparkles would sit exactly at the centres of the soft lights, so the seeds must
    // differ.
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        const Vec2 at{scatter.next(-canvas.halfWidth(), canvas.halfWidth()),
                      scatter.next(-canvas.halfHeight(), canvas.halfHeight())};
        const float size = scatter.next(5, 12);
        canvas.fill(star(at, size, size * 0.3f, 4, 0), hex(0xffffff, scatter.next(0.25f, 0.6f)));
    }
}

// A faint die, tilted, its corners rounded.
void ghostDice(Canvas& canvas, Vec2 at, float size, float tilt, int pips) {
    const auto body = grow(regularPolygon(at, size * 0.62f, 4, tilt + 45), size * 0.12f);
    canvas.fill(body, hex(0xffffff, 0.07f));
    // Cutting the body shrunk by 4 out of itself leaves a brighter rim 4 units wide just inside
    // the outline.
    canvas.fill(cut(body, grow(body, -4)), hex(0xffffff, 0.12f));
    for (const Vec2 pip : pipLayout(pips))
        canvas.fill(Circle{at + rotated(pip * (size * 0.26f), tilt), size * 0.09f},
                    hex(0xffffff, 0.14f));
}

// Darkened edges that draw the eye to the middle.
void vignette(Canvas& canvas, float strength) {
    // The reach goes beyond the screen, so the darkness is graded along the edges. The middle of a
    // side edge lies at 1 / 1.45 = 0.69 of the reach, giving (0.69 - 0.45) / 0.55 = 0.44 of the
    // strength; top and bottom get 0.58 and the corners all of it.
    canvas.fill(screen(canvas),
                Paint::radial({0, 0}, {canvas.halfWidth() * 1.45f, canvas.halfHeight() * 1.3f},
                              0.45f, hex(0x000000, 0), hex(0x000000, strength)));
}

// The board's middle as an emblem: four seat-coloured quarters in a gold ring.
void emblem(Canvas& canvas, Vec2 at, float radius) {
    // The discs are stacked from large to small, and each shows only where the next one leaves it
    // bare: gold from 0.92 to 1.05 of the radius, the brown edge from there to 1.08.
    canvas.fill(Circle{at, radius * 1.35f}, hex(0xffffff, 0.10f), radius * 0.6f);
    dropShadow(canvas, Circle{at, radius}, {0, -radius * 0.06f}, radius * 0.12f, 0.5f);
    canvas.fill(Circle{at, radius * 1.08f}, hex(0x7a4300));
    canvas.fill(Circle{at, radius * 1.05f},
                Paint::vertical(at.y + radius, kGoldLight, at.y - radius, kGoldDark));
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Quarter 0 spans 225 to 315 degrees, quarter 1 135 to 225, and so on downwards, so the
        // white spokes at 45, 135, 225 and 315 cover the seams.
        const float from = 225.0f - 90.0f * static_cast<float>(quarter);
        const Color colour = kSlotColours[static_cast<std::size_t>(quarter)];
        // The wedge is a triangle whose far side lies 1.41 radii out, clear of the 0.92 circle, so
        // the circle alone shapes the outer edge.
        const Polygon wedge({at, at + polar(from, radius * 2), at + polar(from + 90, radius * 2)});
        canvas.fill(intersect(Circle{at, radius * 0.92f}, wedge),
                    Paint::radial(at, radius, lighter(colour, 0.1f), darker(colour, 0.15f)));
    }
    for (int corner = 0; corner < 4; ++corner)
        canvas.fill(Line{at, at + polar(45.0f + 90.0f * static_cast<float>(corner), radius * 0.92f),
                         radius * 0.03f},
                    hex(0xffffff, 0.9f));
    canvas.fill(Circle{at, radius * 0.3f}, hex(0x7a4300));
    canvas.fill(Circle{at, radius * 0.27f}, Paint::radial(at + Vec2{-radius * 0.08f, radius * 0.1f},
                                                          radius * 0.35f, kGoldLight, kGoldDark));
    outlined(canvas, star(at, radius * 0.2f, radius * 0.09f, 5), hex(0xfffbe6), hex(0xa86400),
             radius * 0.015f);
    canvas.fill(
        Ellipse{at + Vec2{-radius * 0.35f, radius * 0.5f}, {radius * 0.35f, radius * 0.18f}},
        hex(0xffffff, 0.25f), radius * 0.1f);
}

} // namespace

void paintLoginBackground(Canvas& canvas) {
    sky(canvas, hex(0x4330c4), hex(0x150a4d));
    rays(canvas, {0, 400}, 14, 0, hex(0xffffff, 0.05f));
    bokeh(canvas, 7, 14, hex(0x9d7bff, 0.22f));
    ghostDice(canvas, {-250, 560}, 120, 20, 5);
    ghostDice(canvas, {260, 150}, 90, -15, 3);
    ghostDice(canvas, {-230, -520}, 110, -25, 4);
    ghostDice(canvas, {240, -420}, 80, 10, 2);
    sparkles(canvas, 11, 40);
    // The vignette comes last so that it dims the dice and sparkles near the edges along with the
    // sky.
    vignette(canvas, 0.45f);
}

void paintSplashBackground(Canvas& canvas) {
    canvas.fill(screen(canvas),
                Paint::radial({0, 80}, canvas.halfHeight() * 1.1f, hex(0x7446ff), hex(0x14073f)));
    // Gradient, beams and emblem share the point {0, 80}; move them together.
    rays(canvas, {0, 80}, 18, 5, hex(0xffffff, 0.06f));
    sparkles(canvas, 3, 50);
    emblem(canvas, {0, 80}, 170);
    vignette(canvas, 0.4f);
}

void paintMenuBackground(Canvas& canvas) {
    sky(canvas, hex(0x2f86f0), hex(0x0c2a86));
    rays(canvas, {0, 420}, 16, 8, hex(0xffffff, 0.05f));
    // With a softness equal to the radius, the glow is full out to about 130 units, half at 260
    // and gone by about 390.
    canvas.fill(Circle{{0, 420}, 260}, hex(0xffffff, 0.12f), 260);
    bokeh(canvas, 21, 16, hex(0x9fd4ff, 0.18f));
    ghostDice(canvas, {-270, -600}, 100, 15, 3);
    ghostDice(canvas, {280, -470}, 70, -20, 5);
    sparkles(canvas, 5, 35);
    vignette(canvas, 0.4f);
}

void paintTablesBackground(Canvas& canvas) {
    canvas.fill(screen(canvas),
                Paint::radial({0, 100}, canvas.halfHeight() * 1.1f, hex(0x32b463), hex(0x0a4424)));
    // The felt's woven diamonds.
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    // A line climbs as far as it runs sideways, 2 * hh, so those that cross the left edge must
    // start up to that far outside it. Starting at the edge itself would leave its corners
    // unwoven.
    for (float x = -hw - 2 * hh; x < hw + 2 * hh; x += 90) {
        canvas.fill(Line{{x, -hh}, {x + 2 * hh, hh}, 2}, hex(0xffffff, 0.04f));
        canvas.fill(Line{{x, hh}, {x + 2 * hh, -hh}, 2}, hex(0xffffff, 0.04f));
    }
    canvas.fill(Circle{{0, 560}, 300}, hex(0xffffff, 0.10f), 300);
    sparkles(canvas, 9, 25);
    vignette(canvas, 0.55f);
}

void paintMatchmakingBackground(Canvas& canvas) {
    const Vec2 middle{0, 120};
    canvas.fill(screen(canvas),
                Paint::radial(middle, canvas.halfHeight() * 1.1f, hex(0x5b36d6), hex(0x12073d)));
    rays(canvas, middle, 12, 15, hex(0xffffff, 0.04f));
    // Rings spreading out like a search.
    for (int i = 1; i <= 5; ++i)
        canvas.fill(Ring{middle, 110.0f * static_cast<float>(i), 3},
                    hex(0xffffff, 0.16f - 0.025f * static_cast<float>(i)));
    // The 560 circle ends the sweep just past the last ring, at 550. The triangle's far side is
    // over 1100 units out, so the sweep's end stays round.
    canvas.fill(intersect(Circle{middle, 560},
                          Polygon({middle, middle + polar(60, 1200), middle + polar(95, 1200)})),
                hex(0xb9a6ff, 0.10f), 20);
    sparkles(canvas, 13, 40);
    vignette(canvas, 0.45f);
}

} // namespace art
