// The waiting overlay: one copy per wait name under the screen it names, reused once made, with
// an optional caption and a turning spinner.
#include <gtest/gtest.h>

#include <memory>

#include "deposit/waitting_ui.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/image_spiner.h"

namespace {

class WaittingUITest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_unique<platform::VirtualClock>();
        engine = std::make_unique<platform::Engine>(*clock);
        canvas = engine->CreateObject("UI");
        canvas->size = {540, 960};
        BuildWaittingUI(*canvas);
        // Instance is read only after BuildWaittingUI, which sets it.
        overlay = WaittingUI::Instance;
        deposit = canvas->CreateChild("DepositInfoUI");
        deposit->size = {540, 960};
        card = canvas->CreateChild("CreditCardUI");
    }
    // The engine was built on a reference to the clock, so it goes first. The raw pointers below
    // belong to it and dangle from here on.
    void TearDown() override { engine.reset(); }

    std::unique_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::Engine> engine;
    platform::GameObject* canvas = nullptr;
    platform::GameObject* deposit = nullptr;
    platform::GameObject* card = nullptr;
    WaittingUI* overlay = nullptr;
};

TEST_F(WaittingUITest, BuiltWithItsHiddenTemplateAtTheStablePaths) {
    ASSERT_NE(overlay, nullptr);
    platform::GameObject* temp = engine->Find("UI/WaittingUI/CellTemp");
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(overlay->cellTemp, temp);
    EXPECT_FALSE(temp->ActiveSelf());
    for (const char* part : {"Mask", "Spinner", "Content/Text"})
        EXPECT_NE(temp->Find(part), nullptr) << part;
    EXPECT_FALSE(overlay->HasOpenedUI());
}

TEST_F(WaittingUITest, ShowingANameTwiceMakesOneCopy) {
    overlay->Show("DepositInfoUI", deposit, "");
    // The second call finds the copy by its wait name and updates it; only the caption differs.
    overlay->Show("DepositInfoUI", deposit, "Please wait");
    EXPECT_EQ(overlay->cells.size(), 1u);
    platform::GameObject* cell = engine->Find("UI/DepositInfoUI/Waitting_DepositInfoUI");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->ActiveSelf());
    // The copy takes on the width of the screen it covers.
    EXPECT_EQ(cell->size.x, 540);
    // Status is 1 while shown and 0 once hidden; the entry itself stays in usedCells.
    EXPECT_EQ(overlay->usedCells.at("DepositInfoUI")->status, 1);
}

TEST_F(WaittingUITest, HidingANameNeverShownDoesNothing) {
    // Hiding an unknown name must not create an entry for it, nor disturb a wait that is open
    // under another name.
    overlay->Hide("Nobody");
    EXPECT_TRUE(overlay->cells.empty());
    overlay->Show("DepositInfoUI", deposit, "");
    overlay->Hide("Nobody");
    EXPECT_TRUE(overlay->HasOpenedUI());
}

TEST_F(WaittingUITest, TwoNamesTwoCopiesEachHiddenOnItsOwn) {
    overlay->Show("DepositInfoUI", deposit, "");
    // The wait name is only the key. The copy is named after its parent object, so
    // "PayC_CreditCardUI" is found as "Waitting_CreditCardUI".
    overlay->Show("PayC_CreditCardUI", card, "");
    ASSERT_EQ(overlay->cells.size(), 2u);
    overlay->Hide("DepositInfoUI");
    EXPECT_TRUE(overlay->HasOpenedUI());
    EXPECT_FALSE(deposit->Find("Waitting_DepositInfoUI")->ActiveSelf());
    EXPECT_TRUE(card->Find("Waitting_CreditCardUI")->ActiveSelf());
    EXPECT_EQ(overlay->usedCells.at("DepositInfoUI")->status, 0);
    overlay->Hide("PayC_CreditCardUI");
    EXPECT_FALSE(overlay->HasOpenedUI());
    // Hidden copies stay for reuse.
    overlay->Show("DepositInfoUI", deposit, "");
    EXPECT_EQ(overlay->cells.size(), 2u);
    EXPECT_TRUE(overlay->HasOpenedUI());
}

TEST_F(WaittingUITest, CaptionShowsTheTextOrHidesWhenThereIsNone) {
    overlay->Show("DepositInfoUI", deposit, "Paying...");
    platform::GameObject* label = deposit->Find("Waitting_DepositInfoUI/Content/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_EQ(label->GetComponent<platform::Text>()->text, "Paying...");
    // An empty text switches the label off, so a reused copy does not keep showing "Paying...".
    overlay->Show("DepositInfoUI", deposit, "");
    EXPECT_FALSE(label->ActiveSelf());
}

TEST_F(WaittingUITest, WithoutAParentTheCopyGoesUnderTheOverlayItself) {
    // With no parent given, the overlay object takes its place and also lends the copy its name,
    // hence "Waitting_WaittingUI".
    overlay->Show("Loose", nullptr, "");
    EXPECT_NE(engine->Find("UI/WaittingUI/Waitting_WaittingUI"), nullptr);
    // The two-argument form keys by the parent's name.
    overlay->Show(card, "");
    EXPECT_EQ(overlay->usedCells.count("CreditCardUI"), 1u);
}

TEST_F(WaittingUITest, CopyIsDrawnAboveWhatTheScreenAddedLater) {
    overlay->Show("DepositInfoUI", deposit, "");
    overlay->Hide("DepositInfoUI");
    // Later children are drawn over earlier ones, so the new panel would cover the hidden copy.
    // Showing it again must move it back to the end of the child list.
    deposit->CreateChild("Panel");
    overlay->Show("DepositInfoUI", deposit, "");
    EXPECT_EQ(deposit->Child(deposit->ChildCount() - 1)->name, "Waitting_DepositInfoUI");
}

TEST_F(WaittingUITest, CopyLostWithItsScreenIsMadeAgain) {
    overlay->Show("DepositInfoUI", deposit, "");
    engine->Destroy(deposit);
    // Destroy only marks the object; the flush really removes it together with the copy
    // underneath. The overlay still has the name on record and must not count or touch the lost
    // copy.
    engine->FlushDestroyed();
    EXPECT_FALSE(overlay->HasOpenedUI());
    platform::GameObject* again = canvas->CreateChild("DepositInfoUI");
    // The same wait name with a new screen: the stale entry has to give way to a fresh copy
    // instead of being reused.
    overlay->Show("DepositInfoUI", again, "");
    EXPECT_NE(again->Find("Waitting_DepositInfoUI"), nullptr);
    EXPECT_TRUE(overlay->HasOpenedUI());
}

TEST_F(WaittingUITest, SpinnerTurnsWhileShown) {
    overlay->Show("DepositInfoUI", deposit, "");
    platform::GameObject* spinner = deposit->Find("Waitting_DepositInfoUI/Spinner");
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(spinner->GetComponent<ImageSpiner>(), nullptr);
    const float before = spinner->rotation;
    // Half a second of frames. The rotation is only compared for change, so the spinner's speed
    // may be altered freely as long as it does not end where it began.
    for (int i = 0; i < 30; ++i)
        engine->RunFrame(1.0 / 60);
    EXPECT_NE(spinner->rotation, before);
}

} // namespace
