/*
 * Checks the element tree: lookup by path and name, sibling order, activity, look, destruction and
 * moving to another parent. Each test builds a small tree under the scene root of a fresh App.
 * Most changes show at once, but Destroy waits for the end of the frame, so that test steps the
 * world before it expects the elements to be gone.
 */
#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class ElementTest : public ::testing::Test {
  protected:
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    Element& root = app.sceneRoot();
};

std::vector<std::string> childNames(const Element& parent) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parent.childCount(); ++i)
        names.push_back(parent.child(i).name());
    return names;
}

TEST_F(ElementTest, FindsByPathAndByName) {
    Element& canvas = root.createChild("Canvas");
    Element& panel = canvas.createChild("Panel");
    Element& button = panel.createChild("Play");
    canvas.createChild("Other").createChild("Play");

    EXPECT_EQ(root.find("Canvas/Panel/Play"), &button);
    EXPECT_EQ(root.find("Canvas/Missing/Play"), nullptr);
    // The empty part between the two slashes is skipped, so this names the same element as
    // "Canvas/Panel".
    EXPECT_EQ(root.find("Canvas//Panel"), &panel);
    // Depth first, nearer levels before deeper ones.
    EXPECT_EQ(canvas.findDeep("Panel"), &panel);
    // Two elements called Play lie equally deep; the one under Panel wins, as Panel was created
    // before Other.
    EXPECT_EQ(app.find("Play"), &button);
    EXPECT_EQ(app.find("Canvas/Other/Play"), &canvas.find("Other")->child(0));
    EXPECT_EQ(button.path(), "/Canvas/Panel/Play");
}

TEST_F(ElementTest, SiblingOrderAndBringToFront) {
    Element& a = root.createChild("a");
    root.createChild("b");
    Element& c = root.createChild("c");
    a.SetAsLastSibling();
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"b", "c", "a"}));
    c.SetAsFirstSibling();
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"c", "b", "a"}));
    // The index is the final place among the siblings: from c, b, a, moving a to 1 gives c, a, b.
    a.SetSiblingIndex(1);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    // An index past the end is cut to the last place, 2 with three children.
    a.SetSiblingIndex(99);
    EXPECT_EQ(a.GetSiblingIndex(), 2);
}

TEST_F(ElementTest, ActivityFollowsTheParents) {
    Element& parent = root.createChild("parent");
    Element& child = parent.createChild("child");
    child.SetActive(false);
    parent.SetActive(false);
    // Changes only the child's own flag. It counts as active in the hierarchy once the parent is
    // shown again.
    child.SetActive(true);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(ElementTest, FillAmountIsClampedAndLookIsKept) {
    Element& ring = root.createChild("ring");
    ring.setFillAmount(1.5f);
    EXPECT_EQ(ring.fillAmount(), 1.0f);
    ring.setFillAmount(-0.2f);
    EXPECT_EQ(ring.fillAmount(), 0.0f);
    ring.setColor(Color::rgb255(250, 12, 12));
    EXPECT_FLOAT_EQ(ring.color().r, 250 / 255.0f);
    EXPECT_EQ(ring.scale(), (Vec3{1, 1, 1}));
}

TEST_F(ElementTest, DestroyHappensAtTheEndOfTheFrameAndRefsGoEmpty) {
    Element& doomed = root.createChild("doomed");
    doomed.createChild("inner");
    Ref<Element> ref(doomed);
    Ref<Element> innerRef(doomed.child(0));
    doomed.Destroy();
    // Destroy only marks the element, so a Ref stays usable for the rest of the frame and empties
    // after the step.
    EXPECT_TRUE(ref);
    world.step();
    EXPECT_FALSE(ref);
    // The child was not destroyed by name; it goes with its parent, and its Ref empties as well.
    EXPECT_FALSE(innerRef);
    EXPECT_EQ(root.childCount(), 0u);
}

TEST_F(ElementTest, ReparentingKeepsTheSubtreeAndRefusesCycles) {
    Element& a = root.createChild("a");
    Element& b = a.createChild("b");
    Element& other = root.createChild("other");
    b.setParent(other);
    EXPECT_EQ(b.parent(), &other);
    EXPECT_EQ(a.childCount(), 0u);
    // At this point b lies under other, so the move is refused and other keeps its old parent.
    other.setParent(b); // would make a cycle
    EXPECT_EQ(other.parent(), &root);
}

} // namespace
} // namespace engine
