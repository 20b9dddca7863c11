#include "frontend/window/game_window.h"

#include "frontend/render/scene_renderer.h"
#include "frontend/render/screenshot.h"
#include "frontend/sound/audio_player.h"
#include "frontend/window/input_router.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

namespace frontend {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Ludo Zorvi";
constexpr int kMinWidth = 180;
constexpr int kMinHeight = 320;
// A frame every 1/60 s while the game moves; when it is still, the window waits for input or
// the next timed call, but at most this long.
constexpr auto kFrame = std::chrono::microseconds(16'667);
constexpr int kMaxIdleWaitMs = 100;

// SDL's drivers that show nothing to a person: with one of them the game would play unseen.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Starts SDL's video on a driver that reaches a display; why none does, otherwise.
std::optional<std::string> startVideo() {
    // A driver the user asked for stands.
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return std::nullopt;
        return std::string(SDL_GetError());
    }
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        // With no compositor named, Wayland's library prints its own complaint: not asked.
        if (showsNothing(driver) || (driver == "wayland" && !SDL_getenv("WAYLAND_DISPLAY")))
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(driver).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return std::nullopt;
        reasons += (reasons.empty() ? "" : ", ") + std::string(SDL_GetError());
    }
    return reasons.empty() ? std::string("SDL has no driver for a display") : reasons;
}

bool anyNeedsFrames(const engine::World& world) {
    return std::any_of(world.apps().begin(), world.apps().end(),
                       [](const auto& app) { return app->needsFrames(); });
}

// Milliseconds of real time until the next timed call of any App, within the idle wait.
int idleWait(const engine::World& world, double speed) {
    engine::Micros next = world.now() + engine::toMicros(kMaxIdleWaitMs / 1000.0 * speed);
    for (const auto& app : world.apps())
        if (auto due = app->nextDue())
            next = std::min(next, *due);
    const double realSeconds = engine::toSeconds(next - world.now()) / speed;
    return std::clamp(static_cast<int>(realSeconds * 1000.0), 1, kMaxIdleWaitMs);
}

// What one run of the window keeps between frames.
class Session {
  public:
    Session(SDL_Window* window, SDL_Renderer* renderer, engine::App& app)
        : window_(window), renderer_(renderer), app_(app), scene_(renderer) {}

    Viewport viewport() const {
        Viewport viewport;
        SDL_GetRendererOutputSize(renderer_, &viewport.windowWidth, &viewport.windowHeight);
        return viewport;
    }

    void draw() {
        scene_.draw(app_, viewport());
        SDL_RenderPresent(renderer_);
    }

    // False once the window is closed.
    bool handle(const SDL_Event& event);

    // The window takes typing only while a field has the keyboard.
    void followKeyboard() {
        const bool editing = input_.editing();
        if (editing != SDL_IsTextInputActive())
            editing ? SDL_StartTextInput() : SDL_StopTextInput();
    }

  private:
    // A point of the window (in its own coordinates) in the renderer's pixels.
    engine::Vec2 toPixels(float x, float y) const {
        int windowWidth = 1;
        int windowHeight = 1;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        const Viewport output = viewport();
        return {x * static_cast<float>(output.windowWidth) / static_cast<float>(windowWidth),
                y * static_cast<float>(output.windowHeight) / static_cast<float>(windowHeight)};
    }
    engine::Vec2 fingerPixels(const SDL_TouchFingerEvent& finger) const {
        const Viewport output = viewport();
        return {finger.x * static_cast<float>(output.windowWidth),
                finger.y * static_cast<float>(output.windowHeight)};
    }
    void pause(bool paused) {
        engine::App::Scope scope(app_);
        app_.setPaused(paused);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    engine::App& app_;
    SceneRenderer scene_;
    InputRouter input_;
};

bool Session::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A touch arrives as a finger too: it is taken from there.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        const engine::Vec2 at =
            toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (event.type == SDL_MOUSEBUTTONDOWN)
            input_.press(app_, viewport(), at);
        else
            input_.release(app_, viewport(), at);
        break;
    }
    case SDL_FINGERDOWN:
        input_.press(app_, viewport(), fingerPixels(event.tfinger));
        break;
    case SDL_FINGERUP:
        input_.release(app_, viewport(), fingerPixels(event.tfinger));
        break;
    case SDL_TEXTINPUT:
        input_.type(app_, event.text.text);
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE)
            input_.backspace(app_);
        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
            input_.submit(app_);
        else if (event.key.keysym.sym == SDLK_TAB)
            input_.tab(app_);
        else if (event.key.keysym.sym == SDLK_ESCAPE)
            input_.escape(app_);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        pause(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        pause(false);
        break;
    default:
        break;
    }
    return true;
}

} // namespace

GameWindow::Opened GameWindow::open(WindowSize size) {
    if (auto problem = startVideo())
        return "no display to open the game window on (" + *problem + ")";
    std::unique_ptr<GameWindow> made(new GameWindow());
    // Without a sound device the game plays on in silence; the audio player says so.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    made->window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         size.width, size.height, SDL_WINDOW_RESIZABLE));
    if (!made->window_)
        return std::string("the game window could not be opened (") + SDL_GetError() + ")";
    SDL_SetWindowMinimumSize(made->window_.get(), kMinWidth, kMinHeight);
    made->renderer_.reset(SDL_CreateRenderer(made->window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    // A display with no synchronised renderer (a virtual one) takes any that works.
    if (!made->renderer_)
        made->renderer_.reset(SDL_CreateRenderer(made->window_.get(), -1, 0));
    if (!made->renderer_)
        return std::string("the game window has nothing to draw with (") + SDL_GetError() + ")";
    SDL_StopTextInput();
    return made;
}

GameWindow::~GameWindow() {
    renderer_.reset();
    window_.reset();
    SDL_Quit();
}

void GameWindow::run(engine::World& world, engine::App& app, double speed,
                     const std::function<bool()>& done) {
    Session session(window_.get(), renderer_.get(), app);
    AudioPlayer audio(app.log());
    engine::Device::Handlers handlers;
    handlers.captureScreen = [&session, &app](const std::string& file) {
        return renderScreenshot(app, session.viewport(), file);
    };
    app.device().setHandlers(std::move(handlers));
    const Clock::time_point realStart = Clock::now();
    const engine::Micros gameStart = world.now();
    bool open = true;
    bool redraw = true;
    while (open && !app.device().quitRequested() && !(done && done())) {
        const Clock::time_point frameStart = Clock::now();
        const bool busy = anyNeedsFrames(world);
        SDL_Event event;
        if (!busy && !redraw && SDL_WaitEventTimeout(&event, idleWait(world, speed))) {
            open = session.handle(event);
            redraw = true;
        }
        while (open && SDL_PollEvent(&event)) {
            open = session.handle(event);
            redraw = true;
        }
        session.followKeyboard();
        const double realSeconds = std::chrono::duration<double>(Clock::now() - realStart).count();
        const engine::Micros target = gameStart + engine::toMicros(realSeconds * speed);
        const std::uint64_t frames = app.frameCount();
        if (target > world.now())
            world.advanceTo(target);
        redraw = redraw || app.frameCount() != frames;
        audio.update(app);
        if (redraw && open) {
            session.draw();
            redraw = false;
        }
        if (busy)
            std::this_thread::sleep_until(frameStart + kFrame);
    }
    app.device().setHandlers({});
}

} // namespace frontend
