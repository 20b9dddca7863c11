/*
 * Checks when the engine calls a Behaviour's hooks and what happens to its pending work when it
 * goes. Journaled behaviours write tagged entries into one vector, so a single comparison covers
 * both which hooks ran and their order across objects. Elements hang under the scene root, which a
 * scene change replaces, or under the persistent root, which survives it. Destruction and scene
 * loads take effect when the world steps, so tests step before they look at the result.
 */
#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Writes every lifecycle call into a shared journal.
class Journaled : public Behaviour {
  public:
    Journaled(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    int updates = 0;

  protected:
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { note(paused ? "paused" : "resumed"); }

  private:
    void note(const std::string& what) { journal_.push_back(tag_ + "." + what); }
    // Held by reference, so the vector must live longer than each behaviour that writes to it, up
    // to the final OnDestroy.
    std::vector<std::string>& journal_;
    std::string tag_;
};

class BehaviourTest : public ::testing::Test {
  protected:
    std::vector<std::string> journal; // outlives the World: behaviours write to it as it closes
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
};

TEST_F(BehaviourTest, PauseChangesReachTheActiveBehavioursOnce) {
    Element& scene = app.sceneRoot().createChild("shown");
    scene.add<Journaled>(journal, "scene");
    Element& kept = app.persistentRoot().createChild("kept");
    kept.add<Journaled>(journal, "kept");
    Element& hidden = app.sceneRoot().createChild("hidden");
    hidden.add<Journaled>(journal, "hidden");
    hidden.SetActive(false);
    // Drops the Awake, OnEnable and OnDisable entries from the setup, leaving only pause calls to
    // compare.
    journal.clear();

    app.setPaused(true);
    app.setPaused(true); // no change, nothing told
    app.setPaused(false);
    // The persistent object is told first although it was added second, and the hidden one is not
    // told at all.
    EXPECT_EQ(journal, (std::vector<std::string>{"kept.paused", "scene.paused", "kept.resumed",
                                                 "scene.resumed"}));
}

TEST_F(BehaviourTest, LifecycleRunsInItsOrder) {
    Element& element = app.sceneRoot().createChild("e");
    auto& behaviour = element.add<Journaled>(journal, "b");
    // Both hooks run inside add because the element is already active; Start waits for the first
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    world.step();
    world.step();
    EXPECT_EQ(journal.back(), "b.Start");
    // Two steps give two updates, so the first frame runs Start and Update both.
    EXPECT_EQ(behaviour.updates, 2);

    element.SetActive(false);
    world.step();
    EXPECT_EQ(behaviour.updates, 2);
    element.SetActive(true);
    // Writes the second OnDisable. Destroy then adds only OnDestroy, because a behaviour that is
    // already disabled is not disabled again.
    behaviour.setEnabled(false);
    element.Destroy();
    world.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.Start", "b.OnDisable",
                                                 "b.OnEnable", "b.OnDisable", "b.OnDestroy"}));
}

TEST_F(BehaviourTest, AwakeWaitsUntilTheElementIsFirstActive) {
    Element& hidden = app.sceneRoot().createChild("hidden");
    hidden.SetActive(false);
    // The inner element is active itself, but its hidden parent holds back Awake until the parent
    // is shown.
    hidden.createChild("inner").add<Journaled>(journal, "b");
    EXPECT_TRUE(journal.empty());
    hidden.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
}

TEST_F(BehaviourTest, CallsAndRoutinesOfABehaviourEndWithIt) {
    Element& element = app.sceneRoot().createChild("e");
    auto& behaviour = element.add<Journaled>(journal, "b");
    int calls = 0;
    behaviour.Invoke("later", 1.0, [&] { ++calls; });
    behaviour.InvokeRepeating("tick", 0.5, 0.5, [&] { ++calls; });
    // The counter is passed as a parameter, not captured: the lambda object dies at the end of
    // this statement, and a resumed coroutine would then read a capture from a dead closure.
    // Parameters are kept in the coroutine's own frame.
    behaviour.StartCoroutine([](int& counter) -> Routine {
        for (;;) {
            co_await WaitSeconds(0.3);
            ++counter;
        }
    }(calls));
    EXPECT_TRUE(behaviour.IsInvoking("later"));
    element.Destroy();
    world.advance(5.0);
    EXPECT_EQ(calls, 0);
    // Zero calls alone would not show that the entries are gone, so the scheduler's own counts are
    // checked too.
    EXPECT_EQ(app.scheduler().pendingCalls(), 0u);
    EXPECT_EQ(app.scheduler().liveRoutines(), 0u);
}

TEST_F(BehaviourTest, ScenesReplaceEachOtherAndPersistentObjectsSurvive) {
    int menuBuilds = 0;
    app.registerScene("MenuScene", [&](Element& root) {
        ++menuBuilds;
        root.createChild("Menu").add<Journaled>(journal, "menu");
    });
    app.registerScene("GameScene", [&](Element& root) { root.createChild("Board"); });
    Element& keeper = app.sceneRoot().createChild("Keeper");
    keeper.add<Journaled>(journal, "keeper");
    // Keeper starts under the scene root, and would go with the scene at the next load if it were
    // not exempted here.
    app.DontDestroyOnLoad(keeper);

    app.LoadScene("MenuScene");
    world.step();
    EXPECT_EQ(app.activeScene(), "MenuScene");
    ASSERT_NE(app.find("Menu"), nullptr);
    app.LoadScene("GameScene");
    world.step();
    EXPECT_EQ(app.activeScene(), "GameScene");
    EXPECT_EQ(app.find("Menu"), nullptr);
    EXPECT_NE(app.find("Board"), nullptr);
    EXPECT_EQ(app.find("Keeper"), &keeper);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "menu.OnDestroy"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "keeper.OnDestroy"), journal.end());

    app.UnloadScene("GameScene");
    world.step();
    EXPECT_EQ(app.activeScene(), "");
    EXPECT_EQ(app.find("Board"), nullptr);

    app.LoadScene("NoSuchScene");
    // An unknown name is logged straight away, without a step.
    EXPECT_TRUE(app.log().contains("Scene \"NoSuchScene\" is not part of this game"));
    EXPECT_EQ(menuBuilds, 1);
}

// Looks up a sibling in Awake: the whole scene must exist by then.
class FindsSibling : public Behaviour {
  public:
    bool found = false;

  protected:
    void Awake() override { found = app().find("BuiltLater") != nullptr; }
};

TEST_F(BehaviourTest, AwakeSeesTheWholeSceneWhenItLoads) {
    FindsSibling* finder = nullptr;
    app.registerScene("LoginSplash", [&](Element& root) {
        // The behaviour is added before its sibling exists. Awake run directly by add would find
        // nothing, so it has to wait until the builder has returned.
        finder = &root.createChild("First").add<FindsSibling>();
        root.createChild("BuiltLater");
    });
    app.LoadScene("LoginSplash");
    world.step();
    // The builder sets the pointer only when the load is carried out, so this guards the read
    // below.
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->found);
}

} // namespace
} // namespace engine
