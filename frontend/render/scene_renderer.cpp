/*
 * Draws one frame of a scene by clearing the window to the bar colour, clipping to the design
 * space and drawing the entries of layOutScene in their order. Each entry's picture comes first
 * and its text over it, so a button's label lies on its plate. Pictures and texts are requested at
 * the pixel size they take on the window, and text sizes are then turned back into the element's
 * own units for placing the quad. The texture and text caches live as long as the renderer object,
 * so one object should serve many frames.
 */
#include "frontend/render/scene_renderer.h"

#include "frontend/art/pictures.h"
#include "frontend/render/element_look.h"
#include "frontend/render/font_finder.h"
#include "frontend/render/shapes.h"

#include "engine/widgets.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// How much darker a control that cannot be used, and a toggle that is off, are drawn.
constexpr float kGreyShade = 0.5f;
constexpr float kOffShade = 0.55f;
// An input field's text starts this far in (in letter heights); its caret is this wide.
constexpr float kFieldPadding = 0.5f;
constexpr float kCaretWidth = 0.09f;

// Clamped before the cast because a value outside 0 to 255 would not fit a Uint8; 0.5 gives 127.5,
// rounded to 128.
Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Window pixels that `units` of an element's own frame take along an axis of that frame.
int pixels(float units, float axisLength, const Viewport& viewport) {
    // 100 units along an axis of length 0.5 at a viewport scale of 2 take 100 pixels.
    const float length = units * axisLength * viewport.scale();
    // At least 1, so that a tiny element still asks for an image with a size.
    return std::clamp(static_cast<int>(std::lround(length)), 1, art::kMaxSide);
}

// Own units that `count` window pixels take along an axis of the frame.
float units(int count, float axisLength, const Viewport& viewport) {
    // The inverse of pixels, without its rounding and limits. The axis must have a length, which
    // holds here because layOutScene leaves out elements scaled flat.
    return static_cast<float>(count) / (axisLength * viewport.scale());
}

SDL_Rect designArea(const Viewport& viewport) {
    const engine::Vec2 topLeft = viewport.toWindow({-kDesignWidth / 2, kDesignHeight / 2});
    const engine::Vec2 bottomRight = viewport.toWindow({kDesignWidth / 2, -kDesignHeight / 2});
    const int left = static_cast<int>(std::lround(topLeft.x));
    const int top = static_cast<int>(std::lround(topLeft.y));
    // The size is the difference of the rounded edges, so the far edge lands on its own rounded
    // place: edges at 10.4 and 90.6 give 10 and 91, a width of 81, where rounding 80.2 alone would
    // give 80.
    return {left, top, static_cast<int>(std::lround(bottomRight.x)) - left,
            static_cast<int>(std::lround(bottomRight.y)) - top};
}

} // namespace

// The font is looked for once, here; one installed later is not seen by this object.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), pictures_(renderer), texts_(renderer, findGameFont(kSystemFontFolder)) {}

void SceneRenderer::draw(engine::App& app, const Viewport& viewport) {
    // The flag limits the warning to one for each renderer object instead of one for each frame.
    if (!texts_.hasFont() && !fontWarned_) {
        fontWarned_ = true;
        app.log().warning("No font was found under " + kSystemFontFolder.string() +
                          ", so the game's texts are not drawn; install the package "
                          "fonts-dejavu-core to see them.");
    }
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    const auto& downloaded = app.single<images::DownloadedPictures>();
    const SDL_Rect area = designArea(viewport);
    // Keeps elements that stick out of the design space from being drawn over the bars.
    SDL_RenderSetClipRect(renderer_, &area);
    for (const Placed& placed : layOutScene(app)) {
        const engine::Element& element = *placed.element;
        const engine::Color color = element.color();
        // Skips only this element: its children have entries of their own and their own colours,
        // so they may still be drawn.
        if (color.a <= 0)
            continue;
        // Being unusable goes before being off, so a toggle that is both gets kGreyShade and the
        // two shades are never multiplied.
        const float shade = greyedOut(element) ? kGreyShade : toggleOff(element) ? kOffShade : 1;
        if (!placed.picture.empty())
            drawPicture(placed, viewport, downloaded,
                        {channel(color.r * shade), channel(color.g * shade),
                         channel(color.b * shade), channel(color.a)});
        // A field goes its own way even when its text is empty, because a focused one still needs
        // its caret.
        if (isInputField(element))
            drawFieldText(placed, viewport, channel(color.a));
        else if (!placed.text.empty())
            drawText(placed, viewport, channel(shade), channel(color.a));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::drawPicture(const Placed& placed, const Viewport& viewport,
                                const images::DownloadedPictures& downloaded, SDL_Color color) {
    if (placed.box.x <= 0 || placed.box.y <= 0)
        return;
    const FrameOnWindow place{placed.frame, viewport};
    SDL_Texture* texture =
        pictures_.get(placed.picture, pixels(placed.box.x, placed.frame.xLength(), viewport),
                      pixels(placed.box.y, placed.frame.yLength(), viewport), downloaded);
    const float fill = placed.element->fillAmount();
    // Without a texture a tinted rounded box marks the element's place, always whole, whatever the
    // fill amount.
    if (!texture)
        drawRoundedBox(renderer_, place, placed.box, color);
    else if (fill < 1)
        drawRadial(renderer_, texture, place, placed.box, fill, color);
    else
        drawQuad(renderer_, texture, place, {-placed.box.x / 2, -placed.box.y / 2},
                 {placed.box.x / 2, placed.box.y / 2}, {0, 0}, {1, 1}, color);
}

void SceneRenderer::drawText(const Placed& placed, const Viewport& viewport, Uint8 shade,
                             Uint8 alpha) {
    const Affine& frame = placed.frame;
    // An element with a size has its text shrunk to fit, while one without lets the text wrap at
    // the column width found by the layout.
    const TextImage* image =
        texts_.paint(placed.text, pixels(placed.textHeight, frame.yLength(), viewport),
                     pixels(placed.wrapWidth, frame.xLength(), viewport),
                     placed.sized ? TextFit::Shrink : TextFit::Wrap);
    if (!image)
        return;
    // The quad takes the size of the painted image, not of the element's box, and is centred on
    // the element's origin.
    const float width = units(image->width, frame.xLength(), viewport);
    const float height = units(image->height, frame.yLength(), viewport);
    drawQuad(renderer_, image->texture.get(), {frame, viewport}, {-width / 2, -height / 2},
             {width / 2, height / 2}, {0, 0}, {1, 1}, {shade, shade, shade, alpha});
}

void SceneRenderer::drawFieldText(const Placed& placed, const Viewport& viewport, Uint8 alpha) {
    const Affine& frame = placed.frame;
    const FrameOnWindow place{frame, viewport};
    const float padding = kFieldPadding * placed.textHeight;
    const float room = std::max(placed.box.x - 2 * padding, 0.0f);
    const float left = -placed.box.x / 2 + padding;
    float caret = left;
    if (const TextImage* image = texts_.paint(
            placed.text, pixels(placed.textHeight, frame.yLength(), viewport), 0, TextFit::Line)) {
        const float width = units(image->width, frame.xLength(), viewport);
        const float height = units(image->height, frame.yLength(), viewport);
        // A text longer than the field shows its end, where the typing goes on.
        const float shown = std::min(width, room);
        // Moving the left texture edge cuts off the start of a long text without squeezing it:
        // with a width of 300 and room for 200, drawing starts at a third of the image and runs to
        // its end.
        drawQuad(renderer_, image->texture.get(), place, {left, -height / 2},
                 {left + shown, height / 2}, {(width - shown) / width, 0}, {1, 1},
                 {255, 255, 255, alpha});
        // With no text image the caret stays at the left padding, where typing starts.
        caret = left + shown;
    }
    const auto* field = placed.element->get<engine::InputField>();
    if (!field || !field->focused())
        return;
    const float half = placed.textHeight / 2;
    // No texture is given, so the quad is filled with plain white at the field's alpha.
    drawQuad(renderer_, nullptr, place, {caret, -half},
             {caret + kCaretWidth * placed.textHeight, half}, {0, 0}, {0, 0},
             {255, 255, 255, alpha});
}

} // namespace frontend
