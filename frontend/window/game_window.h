#pragma once

#include "frontend/render/sdl_handles.h"

#include "engine/app.h"
#include "engine/world.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace frontend {

struct WindowSize {
    int width = 450;
    int height = 800;
};

// The game's window: "Ludo Zorvi", resizable, the scene drawn in it every frame, the mouse,
// touch and keyboard handed to the scene's controls.
class GameWindow {
  public:
    using Opened = std::variant<std::unique_ptr<GameWindow>, std::string>;

    // The window, or why there is none (no display to open it on, ...).
    static Opened open(WindowSize size);

    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // Plays `app` on `world` on a clock that follows the real one (`speed` times as fast) until
    // the window is closed (or the program is asked to end), the game quits, or `done` holds.
    void run(engine::World& world, engine::App& app, double speed,
             const std::function<bool()>& done);

  private:
    GameWindow() = default;

    WindowPtr window_;
    RendererPtr renderer_;
};

} // namespace frontend
