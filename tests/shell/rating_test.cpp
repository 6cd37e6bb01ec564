// The rating invitation and the system-browser facility it uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/browser.h"
#include "shell/rating.h"
#include "shell/shell_fixture.h"
#include "shell/tracking.h"

namespace {

// Checks the rating popup from Show to the player's answer, then the address filter behind opening
// a page. The fixture records tracking calls and opened addresses, so a test can compare the exact
// order of reports with what reached the browser. The BrowserTest cases need no engine and call
// the platform functions directly.
class RatingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BuildRatingPopup(*canvas, "https://kitchen-tower.example/store");
        rating = engine->FindObjectOfType<Rating>(true);
        root = engine->Find("Canvas/Rating/Popup");
        // The observer is static and captures this fixture, so TearDown clears it before the
        // fixture is destroyed.
        Tracking::observer = [this](const Tracking::Call& c) { calls.push_back(c); };
    }
    void TearDown() override {
        Tracking::observer = nullptr;
        ShellTest::TearDown();
    }
    Rating* rating = nullptr;
    platform::GameObject* root = nullptr;
    std::vector<Tracking::Call> calls;
    // Nothing here passes it to the popup; the fixture just owns it, and a fresh one per test
    // means opened starts empty.
    platform::RecordingBrowser browser;
};

using Calls = std::vector<Tracking::Call>;

TEST_F(RatingTest, RateHidesReportsAndOpensTheStorePage) {
    ASSERT_NE(rating, nullptr);
    EXPECT_FALSE(root->ActiveSelf());
    rating->Show(true);
    EXPECT_TRUE(root->ActiveSelf());
    ASSERT_TRUE(Tap("Canvas/Rating/Popup/Panel/Rate"));
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://kitchen-tower.example/store"}));
    EXPECT_EQ(calls, (Calls{{"Rate_Show", {}}, {"Rate_Action", {"Rated"}}}));
}

TEST_F(RatingTest, LaterAndTheCrossCloseWithoutOpeningAnythingAndItCanBeShownAgain) {
    // Both buttons report the same answer, "Close", so the reports don't tell them apart. The
    // calls are cleared on each pass, but browser.opened is not, so the check after the loop
    // covers both.
    for (const char* button : {"Later", "Close"}) {
        SCOPED_TRACE(button);
        calls.clear();
        rating->Show(true);
        ASSERT_TRUE(Tap(std::string("Canvas/Rating/Popup/Panel/") + button));
        EXPECT_FALSE(root->ActiveSelf());
        EXPECT_EQ(calls, (Calls{{"Rate_Show", {}}, {"Rate_Action", {"Close"}}}));
    }
    EXPECT_TRUE(browser.opened.empty());
}

// Show(true) sends Rate_Show; Show(false) hides the popup and adds no Rate_Action, unlike the
// buttons.
TEST_F(RatingTest, HidingByShowFalseReportsNoAnswer) {
    rating->Show(true);
    rating->Show(false);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(calls, (Calls{{"Rate_Show", {}}}));
}

TEST_F(RatingTest, AStorePageThatIsNotAWebAddressIsNeverOpened) {
    rating->marketURL = "--help";
    rating->Show(true);
    // Called directly instead of by tapping. The refused address still closes the popup and leaves
    // one warning in the log.
    rating->Rate();
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(Warnings().size(), 1u);
}

// One address and whether the filter must let it through.
struct UrlCase {
    const char* url;
    bool openable;
};

TEST(BrowserTest, OnlyWebAndMailAddressesPass) {
    const UrlCase cases[] = {
        {"https://kitchen-tower.example/store", true},
        {"http://127.0.0.1:18080/page?a=1&b=2", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:support@kitchen-tower.example", true},
        {"https://", false},
        {"", false},
        {"--version", false},
        {"-https://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nnext", false},
        {"https://example.com/\x7f", false},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(platform::IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST(BrowserTest, InstalledOpenerSeesOnlyCheckedAddresses) {
    std::vector<std::string> seen;
    // Records each address that gets past the filter. The file address makes OpenUrl return false
    // and never reaches this function.
    platform::SetUrlOpener([&](const std::string& url) {
        seen.push_back(url);
        return true;
    });
    EXPECT_TRUE(platform::OpenUrl("https://example.com"));
    EXPECT_FALSE(platform::OpenUrl("file:///tmp/x"));
    // The opener refers to the local seen, so it is taken out before the test returns.
    platform::SetUrlOpener(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"https://example.com"}));
}

} // namespace
