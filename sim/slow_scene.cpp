/*
 * Wraps a scene builder so that what it builds sits under a switched-off holder until a timer on a
 * sibling element, itself left active, switches the holder on.
 */
#include "sim/slow_scene.h"

#include "engine/behaviour.h"

#include <utility>

namespace sim {

namespace {

class SceneSwitch : public engine::Behaviour {
  public:
    engine::Ref<engine::Element> scene;
    double seconds = 0;

  protected:
    void Awake() override {
        Invoke("SwitchSceneOn", seconds, [this] {
            if (engine::Element* held = scene.get())
                held->SetActive(true);
        });
    }
};

} // namespace

std::function<void(engine::Element&)> slowScene(std::function<void(engine::Element&)> build,
                                                double seconds) {
    return [build = std::move(build), seconds](engine::Element& root) {
        engine::Element& held = root.createChild("Loading");
        // Switched off before build fills it, or the scene's behaviours could wake without the
        // delay.
        held.SetActive(false);
        build(held);
        auto& loader = root.createChild("SlowLoad").add<SceneSwitch>();
        loader.scene = &held;
        loader.seconds = seconds;
    };
}

} // namespace sim
