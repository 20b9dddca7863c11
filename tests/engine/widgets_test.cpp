/*
 * Drives the widgets by direct calls such as Click, TypeText and Submit, with no time advanced,
 * and checks what their listeners hear. The widgets hang on elements under the app's scene root,
 * and the state of an element, active or interactable, decides together with the widget's own
 * state whether a call has an effect.
 */
#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class WidgetsTest : public ::testing::Test {
  protected:
    // The order of these members matters: the app comes from the world and the element from the
    // app's scene.
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    Element& element = app.sceneRoot().createChild("w");
};

TEST_F(WidgetsTest, ButtonClicksOnlyWhenUsable) {
    auto& button = element.add<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(button.Click());
    // Each of the three blocks, greyed element, inactive element and disabled button, is tried
    // with the other two lifted, so each one alone must stop the click. The count stays at the one
    // click made before them.
    element.setInteractable(false);
    EXPECT_FALSE(button.Click());
    element.setInteractable(true);
    element.SetActive(false);
    EXPECT_FALSE(button.Click());
    element.SetActive(true);
    button.setEnabled(false);
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, AButtonSoundsItsClickOnlyWhenTheClickGoesThrough) {
    auto& button = element.add<Button>();
    auto& click = app.sceneRoot().createChild("Click").add<AudioSource>();
    click.clip = "click";
    button.clickSound = click;
    // The handler hides the button and drops its handlers: the click was heard all the same.
    button.onClick.AddListener([&] {
        button.onClick.RemoveAllListeners();
        element.SetActive(false);
    });
    EXPECT_TRUE(button.Click());
    // Refused because the handler hid the element. The later click is refused because the element
    // is greyed, so one sound remains from three clicks.
    EXPECT_FALSE(button.Click());
    element.SetActive(true);
    element.setInteractable(false);
    EXPECT_FALSE(button.Click());
    ASSERT_EQ(app.audio().events().size(), 1u);
    EXPECT_EQ(app.audio().events().front().clip, "click");
    // The source is given as a path from the scene root, without the root's own name.
    EXPECT_EQ(app.audio().events().front().source, "/Click");
}

TEST_F(WidgetsTest, ButtonHandlersCanBeClearedAndReplacedEvenWhileClicked) {
    auto& button = element.add<Button>();
    std::vector<std::string> calls;
    // A click works through the listeners present when it began: clearing the list does not stop
    // old2, and the newly added one waits for the second click. That gives old, old2, new.
    button.onClick.AddListener([&] {
        calls.push_back("old");
        button.onClick.RemoveAllListeners();
        button.onClick.AddListener([&] { calls.push_back("new"); });
    });
    button.onClick.AddListener([&] { calls.push_back("old2"); });
    button.Click();
    button.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "old2", "new"}));
    EXPECT_EQ(button.onClick.listenerCount(), 1u);
}

TEST_F(WidgetsTest, ToggleTellsOnlyChanges) {
    auto& toggle = element.add<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // From off, the first call reports true, the repeat is silent, the click flips to off and
    // reports false, and the last call turns it on silently.
    toggle.setIsOn(true);
    toggle.setIsOn(true);
    toggle.Click();
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(WidgetsTest, AToggleShowsItsGraphicExactlyWhileOn) {
    auto& toggle = element.add<Toggle>();
    Element& mark = element.createChild("Checkmark");
    toggle.graphic = mark;
    // A silent set to the value the toggle already has must still leave the mark hidden.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark.activeSelf());
    toggle.Click();
    EXPECT_TRUE(mark.activeSelf());
    toggle.setIsOn(false);
    EXPECT_FALSE(mark.activeSelf());
}

// One input and the text that should remain of it. A limit of 0 means no limit of its own.
struct TypingCase {
    InputField::ContentType type;
    std::size_t limit;
    std::string typed;
    std::string expected;
};

TEST_F(WidgetsTest, InputFieldKeepsWhatItsTypeAndLimitAllow) {
    // Refused characters do not use up the limit: without the letter and the minus the first text
    // is 1234567890, then cut to 8. The limit counts characters, not bytes, as "hél" takes four
    // bytes in UTF-8. Control characters and bytes that are not valid UTF-8 drop out while the
    // rest stays. The split literal keeps the c from being read as part of the hex escape.
    const TypingCase cases[] = {
        {InputField::ContentType::IntegerNumber, 8, "12a34-567890", "12345678"},
        {InputField::ContentType::EmailAddress, 0, "me @x.org\n", "me@x.org"},
        {InputField::ContentType::Standard, 3, "héllo", "hél"},
        {InputField::ContentType::Standard, 0,
         "a\tb\x01"
         "c",
         "abc"},
        {InputField::ContentType::Standard, 0,
         std::string("\xff\xfe"
                     "ok"),
         "ok"},
    };
    for (const auto& c : cases) {
        Element& field = app.sceneRoot().createChild("field");
        auto& input = field.add<InputField>();
        input.contentType = c.type;
        input.characterLimit = c.limit;
        // Typing into a field without focus is ignored, so this must come first.
        input.Focus();
        input.TypeText(c.typed);
        EXPECT_EQ(input.text(), c.expected) << c.typed;
    }
}

TEST_F(WidgetsTest, InputFieldNeverGrowsPastItsHardLimit) {
    auto& input = element.add<InputField>();
    input.Focus();
    // Too long a text is cut to the limit, not refused, whether typed or set from code.
    input.TypeText(std::string(10000, 'x'));
    EXPECT_EQ(input.text().size(), InputField::kMaxLength);
    input.setText(std::string(10000, 'y'));
    EXPECT_EQ(input.text().size(), InputField::kMaxLength);
}

TEST_F(WidgetsTest, InputFieldEditingAndSubmit) {
    auto& input = element.add<InputField>();
    std::vector<std::string> changes;
    std::string submitted;
    input.onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });
    input.onEndEdit.AddListener([&](const std::string& text) { submitted = text; });
    input.TypeText("ignored: not focused");
    input.Focus();
    // A typed string is reported once as a whole, not per character. Backspace then removes the
    // two bytes of é together, which leaves "n".
    input.TypeText("né");
    input.Backspace();
    // Submitting hands the text to onEndEdit and gives up the focus.
    input.Submit();
    EXPECT_EQ(changes, (std::vector<std::string>{"né", "n"}));
    EXPECT_EQ(submitted, "n");
    EXPECT_FALSE(input.focused());
}

// Tab skips the fields that cannot take the keyboard and goes round; Return presses the field's
// own button or else the window's.
TEST_F(WidgetsTest, AFormGoesThroughItsUsableFieldsAndPressesItsButtons) {
    auto& form = element.add<Form>();
    const auto add = [&](const char* name) -> InputField& {
        return element.createChild(name).add<InputField>();
    };
    InputField& first = add("first");
    InputField& hidden = add("hidden");
    InputField& greyed = add("greyed");
    InputField& last = add("last");
    auto& own = element.createChild("own").add<Button>();
    auto& window = element.createChild("submit").add<Button>();
    auto& close = element.createChild("close").add<Button>();
    std::vector<std::string> pressed;
    own.onClick.AddListener([&] { pressed.push_back("own"); });
    window.onClick.AddListener([&] { pressed.push_back("window"); });
    close.onClick.AddListener([&] { pressed.push_back("close"); });
    form.addField(first);
    form.addField(hidden);
    form.addField(greyed);
    form.addField(last, &own);
    // Both were usable when added to the form, so it has to look at their state when asked for the
    // next field.
    hidden.element().SetActive(false);
    greyed.element().setInteractable(false);

    // This field was added without a button of its own, so with no window button set there is
    // nothing to press.
    EXPECT_EQ(form.Submit(&first), false) << "no window button yet";
    form.submitButton = window;
    form.closeButton = close;
    // Null asks for the first usable field, and after the last one the search wraps round.
    EXPECT_EQ(form.fieldAfter(nullptr), &first);
    EXPECT_EQ(form.fieldAfter(&first), &last);
    EXPECT_EQ(form.fieldAfter(&last), &first);
    // The first field falls back to the window's button, the last presses its own, and null goes
    // to the window's again.
    EXPECT_TRUE(form.Submit(&first));
    EXPECT_TRUE(form.Submit(&last));
    EXPECT_TRUE(form.Submit(nullptr));
    EXPECT_TRUE(form.Close());
    EXPECT_EQ(pressed, (std::vector<std::string>{"window", "own", "window", "close"}));

    first.element().SetActive(false);
    last.element().SetActive(false);
    // With no usable field left the round must end with null instead of searching on.
    EXPECT_EQ(form.fieldAfter(nullptr), nullptr);
}

} // namespace
} // namespace engine
