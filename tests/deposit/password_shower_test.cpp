// The show/hide toggle of a password field: masked at first, each button swaps the other in.
#include <gtest/gtest.h>

#include "deposit/password_shower.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

TEST(PasswordShowerTest, StartsMaskedAndEachButtonSwapsTheFace) {
    platform::VirtualClock clock;
    platform::Engine engine(clock);
    platform::GameObject* element = engine.CreateObject("InputField_Password");
    // The field and both buttons are in place before the shower is built, because it receives only
    // the element and has to find them from there.
    auto* field = element->AddComponent<platform::InputField>();
    auto* show = element->CreateChild("OnShowPSW")->AddComponent<platform::Button>();
    auto* hide = element->CreateChild("OnHidePSW")->AddComponent<platform::Button>();
    field->Type("s3cret");

    // Construction alone applies the mask, before any click: the six characters of "s3cret" show
    // as six stars.
    PasswordShower shower(element);
    EXPECT_TRUE(shower.Masked());
    EXPECT_EQ(field->DisplayText(), "******");
    EXPECT_TRUE(show->gameObject().ActiveSelf());
    EXPECT_FALSE(hide->gameObject().ActiveSelf());

    show->Click();
    EXPECT_FALSE(shower.Masked());
    EXPECT_EQ(field->DisplayText(), "s3cret");
    EXPECT_FALSE(show->gameObject().ActiveSelf());
    EXPECT_TRUE(hide->gameObject().ActiveSelf());

    hide->Click();
    EXPECT_EQ(field->DisplayText(), "******");
    EXPECT_TRUE(show->gameObject().ActiveSelf());
}

TEST(PasswordShowerTest, AToggleThatIsGoneLeavesTheButtonsHarmless) {
    platform::VirtualClock clock;
    platform::Engine engine(clock);
    platform::GameObject* element = engine.CreateObject("InputField_Password");
    auto* field = element->AddComponent<platform::InputField>();
    // There is no hide button here, so the shower must also cope with finding only one of the two.
    auto* show = element->CreateChild("OnShowPSW")->AddComponent<platform::Button>();
    { PasswordShower shower(field); }
    // The button outlives the shower, so the destructor must take its handler off; otherwise the
    // click below would call into a destroyed object.
    EXPECT_EQ(show->onClick.Count(), 0u);
    show->Click();
    // The field stays masked after the shower is gone.
    EXPECT_EQ(field->contentType, platform::ContentType::Password);
}

} // namespace
