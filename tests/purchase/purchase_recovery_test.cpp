// What a later start does with the orders an earlier run left unsettled, and what a store that
// fails does to a credit: a paid order is credited exactly once, with the diamonds it was sold
// with, at the back end that made it, however many starts its settlement fails in and whatever
// the store does meanwhile; the game thread goes on all the while.
#include <filesystem>

#include "deposit/deposit_fixture.h"
#include "platform/small_disk.h"
#include "state/failing_prefs.h"
#include "state/held_prefs.h"

namespace {

class RecoveryTest : public DepositTest {
protected:
    // The next start of the game over the same store: a new save record and purchase model read
    // what the store holds (what was handed over before is written first, as at a quit).
    void NextStart() {
        End();
        Begin();
    }
    // The run ends (what it handed over is written, if the store takes it)...
    void End() {
        for (platform::GameObject* o : {&purchases->gameObject(), &data->gameObject()})
            engine->Destroy(o);
        if (notices)
            engine->Destroy(notices);
        Frames(1);
    }
    // ...and the next one begins.
    void Begin() {
        data = engine->CreateObject("DataManager")->AddComponent<DataManager>();
        purchases = BuildPurchases(engine->SceneRoot())->GetComponent<Purchases>();
        notices = BuildPurchaseNotices(engine->SceneRoot(), *canvas);
        Frames(1);
    }
    // A run that asks for its left-over orders and gives the back end a few seconds.
    void StartAndTry(double seconds = 5) {
        NextStart();
        ASSERT_TRUE(RunUntil([this] { return purchases->Idle(); }, seconds));
        ASSERT_TRUE(RunUntilIdle());
    }
    // Over another store (its values start empty): a new game is made in it.
    void UseStore(platform::Prefs& store) {
        platform::GetServices().prefs = &store;
        NextStart();
    }
    // A checkout paid in its page whose end the game never saw (it died first).
    void PaidButNotSeen(bool payCenter) {
        ASSERT_TRUE(OpenCheckout(payCenter));
        PayOnThePage();
        key = checkout->webViewParams.purchase;
    }
    // The page reaches its end and the game sees it, without waiting for the credit to land.
    void SeeTheEnd() {
        Page()->PlayStarted(checkout->webViewParams.url + "/paid");
        Page()->PlayFinished(checkout->webViewParams.url + "/paid");
        Seconds(1.2);
        ASSERT_TRUE(RunUntil([this] { return Bought() && Bought()->state == PurchaseState::Crediting; }));
    }
    // A look or a settlement found the order paid (its credit may still be on its way to the disk,
    // which takes real time: Settled waits for that).
    bool PaidFound() const {
        const Purchase* p = purchases->Find(key);
        return p && (p->state == PurchaseState::Crediting || p->state == PurchaseState::Credited);
    }
    platform::GameObject* notices = nullptr;
    std::string key;
};

class RecoveryOnBothBackEnds : public RecoveryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RecoveryOnBothBackEnds, SettlementFailingForTenStartsThenHealthyCreditsOnce) {
    const int before = StoredDiamonds();
    ASSERT_NO_FATAL_FAILURE(PaidButNotSeen(GetParam()));
    const char* path = GetParam() ? "/api/v1/client/orders/query" : "/api/charge/webview/commit";
    Scenario({{"path", path}, {"http_status", 500}, {"times", 0}});
    for (int start = 0; start < 10; ++start) {
        ASSERT_NO_FATAL_FAILURE(StartAndTry());
        ASSERT_NE(purchases->Find(key), nullptr) << "start " << start;
        EXPECT_EQ(purchases->Find(key)->state, PurchaseState::Settling) << "start " << start;
        EXPECT_GT(purchases->Find(key)->failedCalls, 0) << "start " << start;
        ASSERT_EQ(Stored().Open().size(), 1u) << "never dropped while the back end has not answered";
    }
    EXPECT_TRUE(credited.empty());
    EXPECT_EQ(StoredDiamonds(), before);

    DeleteRules();
    NextStart();
    ASSERT_TRUE(Settled());
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(StoredDiamonds(), before + 120);
    EXPECT_EQ(Notice(), "Paid on your last visit: received "
                        "<color=#00FFDFFF>120</color> diamonds.");
    EXPECT_TRUE(Stored().Open().empty());
    ASSERT_NO_FATAL_FAILURE(StartAndTry());
    EXPECT_EQ(StoredDiamonds(), before + 120) << "and only once";
}

TEST_P(RecoveryOnBothBackEnds, AFailingCallInTheSessionIsAskedAgainWithGrowingPausesAndShowsPending) {
    ASSERT_TRUE(OpenCheckout(GetParam()));
    PayOnThePage();
    const char* path = GetParam() ? "/api/v1/client/orders/query" : "/api/charge/webview/commit";
    // Three calls fail; the fourth gets through. A commit makes five quick attempts of its own;
    // the centre's client does not retry an HTTP failure inside a call.
    const int attempts = GetParam() ? 1 : 5;
    Scenario({{"path", path}, {"http_status", 500}, {"times", 3 * attempts}});
    Page()->PlayStarted(checkout->webViewParams.url + "/paid");
    Page()->PlayFinished(checkout->webViewParams.url + "/paid");
    ASSERT_TRUE(RunUntil([this] { return Bought()->failedCalls == 1; }))
        << StateName(Bought()->state) << " after " << Bought()->failedCalls << " failed calls";
    EXPECT_EQ(Notice(), "Payment pending: the game keeps asking for its result.");
    std::vector<double> asked;
    const double first = clock->RealtimeSinceStartup();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Bought()->failedCalls > static_cast<int>(asked.size()) + 1)
                asked.push_back(clock->RealtimeSinceStartup() - first);
            return Bought()->state == PurchaseState::Crediting || Bought()->state == PurchaseState::Credited;
        },
        120));
    ASSERT_TRUE(Settled()); // the save writer's thread takes real time
    EXPECT_EQ(Bought()->state, PurchaseState::Credited);
    ASSERT_EQ(asked.size(), 2u);
    // Two seconds, then four more (each call's own retries take their time besides).
    EXPECT_GE(asked[0], 2.0);
    EXPECT_GE(asked[1] - asked[0], 4.0);
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(RulesLeft(path), 0);
}

TEST_P(RecoveryOnBothBackEnds, APageOutsideTheGamePaidAsTheGameIsReloadedWithALookOutIsCreditedOnce) {
    views.followPages = false; // the checkout in a tab of its own, which outlives the game's page
    const int before = StoredDiamonds();
    ASSERT_TRUE(OpenCheckout(GetParam()));
    key = checkout->webViewParams.purchase;
    ASSERT_EQ(Bought()->state, PurchaseState::AwaitingReturn);
    PayOnThePage();
    Page()->PlayBack(); // the player is back and reloads the game before the look is answered
    NextStart();
    // The next start looks at it (its checkout may still be open), which finds it paid.
    ASSERT_TRUE(RunUntil([this] { return PaidFound(); }));
    ASSERT_TRUE(Settled());
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(StoredDiamonds(), before + 120);
    EXPECT_EQ(Notice(), "Paid on your last visit: received <color=#00FFDFFF>120</color> diamonds.");
    ASSERT_NO_FATAL_FAILURE(StartAndTry(Purchases::kLongestLookPause));
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(StoredDiamonds(), before + 120) << "and only once";
}

// The game's page is reloaded (or the game quit) while the checkout's tab, which outlives it, is
// still open and unpaid. The back end says no payment was begun, as it does until the player pays;
// minutes later the player pays there: the order must still be there to credit.
TEST_P(RecoveryOnBothBackEnds, AnOutsideCheckoutLeftOpenByAReloadIsCreditedWhenPaidMinutesLater) {
    views.followPages = false;
    const int before = StoredDiamonds();
    ASSERT_TRUE(OpenCheckout(GetParam()));
    key = checkout->webViewParams.purchase;
    ASSERT_EQ(Bought()->state, PurchaseState::AwaitingReturn);
    // Until the player pays, the back end says that no payment was begun.
    ASSERT_TRUE(sandbox->Context().orders.ForceState(OrderKey(), OrderState::Creat,
                                                     static_cast<std::int64_t>(kClientStart)));
    NextStart();
    Seconds(180); // the player takes three minutes over paying
    ASSERT_NE(purchases->Find(key), nullptr);
    EXPECT_EQ(purchases->Find(key)->state, PurchaseState::AwaitingReturn);
    EXPECT_EQ(Stored().Open().size(), 1u);
    EXPECT_TRUE(credited.empty());
    PayOnThePage();
    ASSERT_TRUE(RunUntil([this] { return PaidFound(); }, Purchases::kLongestLookPause + 5));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(StoredDiamonds(), before + 120);
    ASSERT_NO_FATAL_FAILURE(StartAndTry(Purchases::kLongestLookPause));
    EXPECT_EQ(credited.size(), 1u) << "and only once";
}

// Such an order is not looked at for ever: once a checkout could no longer be open, it is settled
// as any order an earlier run left, and one never paid ends.
TEST_P(RecoveryOnBothBackEnds, AnOutsideCheckoutNeverPaidEndsOnceItCouldNoLongerBeOpen) {
    views.followPages = false;
    ASSERT_TRUE(OpenCheckout(GetParam()));
    key = checkout->webViewParams.purchase;
    NextStart();
    Seconds(Purchases::kOutsideCheckoutLife - 60);
    ASSERT_NE(purchases->Find(key), nullptr);
    EXPECT_EQ(purchases->Find(key)->state, PurchaseState::AwaitingReturn);
    Seconds(120);
    EXPECT_EQ(purchases->Find(key)->state, PurchaseState::Settling);
    // The sandbox calls an order it never saw paid "under way": that is given up in the end.
    ASSERT_TRUE(RunUntil([this] { return purchases->Find(key)->state == PurchaseState::GivenUp; }, 3600));
    EXPECT_TRUE(credited.empty());
}

INSTANTIATE_TEST_SUITE_P(BackEnds, RecoveryOnBothBackEnds, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "PayCenter" : "GameServer"); });

TEST_F(RecoveryTest, AReorderedShopStillCreditsThePackThatWasBought) {
    ASSERT_NO_FATAL_FAILURE(PaidButNotSeen(true));
    const int before = StoredDiamonds();
    NextStart();
    // Today's shop lists pack 2 elsewhere, with other diamonds, and pack 1 where it was.
    purchases->catalogue = [](int packId) -> std::optional<int> {
        if (packId == 2)
            return 220;
        return std::nullopt;
    };
    ASSERT_TRUE(Settled());
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(credited[0].id, 2);
    EXPECT_EQ(StoredDiamonds(), before + 120) << "what was sold, not what the shop lists today";
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Warning, "pack 2 gives 220 diamonds today"));
}

TEST_F(RecoveryTest, AnOlderGamesCardOrderFiledUnderTheGameServerIsSettledAtThePaymentCentre) {
    // How an older game left a paid card order whose checkout the app died in.
    const std::string made = "PC100000000000000077";
    ASSERT_TRUE(PaidCardOrderAtTheCentre(made, "2026-5-10-1-123456-1042"));
    data->WaitForSavesWritten();
    ASSERT_TRUE(
        prefs->SetString(PurchaseLedger::kPrefsKey,
                         R"({"settled":[],"inFlight":[{"backend":"bs","order_id":"2026-5-10-1-123456-1042",)"
                         R"("order_no":"PC100000000000000077","pack":1,"tries":5,)"
                         R"("commodity":{"id":2,"amount":4.99,"extra_items":{"2":120},"posision":1}}]})"));
    const int before = StoredDiamonds();
    NextStart();
    ASSERT_TRUE(Settled());
    ASSERT_EQ(credited.size(), 1u) << "five starts of the wrong server are not the end of it";
    EXPECT_EQ(StoredDiamonds(), before + 120);
    EXPECT_TRUE(Stored().IsCredited("payc:PC100000000000000077"));
}

// ---- a store that fails ------------------------------------------------------------------------

TEST_F(RecoveryTest, AFullDiskAtTheCreditNeverCreditsTwiceNorLosesIt) {
    FailingPrefs store;
    UseStore(store);
    const int before = data->database.diamond;
    ASSERT_TRUE(OpenCheckout(true));
    PayOnThePage();
    data->WaitForSavesWritten(); // the order is on disk; then the disk fills up
    store.failWith = platform::PrefsError::Full;
    SeeTheEnd();
    Seconds(3);
    const Purchase bought = *Bought();
    EXPECT_EQ(bought.state, PurchaseState::Crediting) << "a failed write is not taken for a credit";
    EXPECT_TRUE(credited.empty());
    EXPECT_NE(Notice(), "Received <color=#00FFDFFF>120</color> diamonds");

    // The game dies with the disk still full: nothing after the order was made reached the store.
    // The next start settles the order again, and again cannot write the credit; it dies too.
    NextStart();
    EXPECT_EQ(data->database.diamond, before);
    ASSERT_TRUE(RunUntil([this] {
        return !purchases->All().empty() && purchases->All()[0].state == PurchaseState::Crediting;
    }));
    Seconds(3);
    End();
    store.failWith = platform::PrefsError::None;
    Begin();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(credited.size(), 1u);
    const std::optional<Database> saved = ReadSaveText(*store.GetString(config.general.dataName));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->diamond, before + 120) << "credited once: not lost, not twice";
    EXPECT_TRUE(PurchaseLedger::Load(store).IsCredited(bought.Key()));
    NextStart();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(ReadSaveText(*store.GetString(config.general.dataName))->diamond, before + 120);
}

// The same on the real store, on a small disk of its own that fills up at the credit.
TEST_F(RecoveryTest, ASmallDiskFullAtTheCreditThenWithRoomAgainCreditsOnce) {
    SmallDisk disk;
    std::string why;
    if (!disk.Mount(1024, why))
        GTEST_SKIP() << "skipped: " << why;
    std::unique_ptr<platform::Prefs> store = platform::OpenSqlitePrefs(disk.Path("prefs.sqlite3"));
    UseStore(*store);
    const int before = data->database.diamond;
    ASSERT_TRUE(OpenCheckout(false));
    PayOnThePage();
    data->WaitForSavesWritten();
    disk.Fill();
    SeeTheEnd();
    data->WaitForSavesWritten();
    Seconds(3);
    EXPECT_EQ(Bought()->state, PurchaseState::Crediting);
    EXPECT_EQ(data->WriteProblem(), platform::PrefsError::Full);
    EXPECT_TRUE(credited.empty());
    End(); // it dies with the disk full
    std::filesystem::remove(disk.Path("filler"));
    Begin();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(credited.size(), 1u);
    data->WaitForSavesWritten();
    const std::optional<Database> saved = ReadSaveText(*store->GetString(config.general.dataName));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->diamond, before + 120);
    NextStart();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(ReadSaveText(*store->GetString(config.general.dataName))->diamond, before + 120);
    End();
    platform::GetServices().prefs = prefs.get();
    Begin(); // the fixture's own store again, before this one closes
}

TEST_F(RecoveryTest, AStoreThatComesBackInTheSessionGetsTheCreditThen) {
    FailingPrefs store;
    UseStore(store);
    const int before = data->database.diamond;
    ASSERT_TRUE(OpenCheckout(false));
    PayOnThePage();
    data->WaitForSavesWritten();
    const int made = store.writes;
    store.failWith = platform::PrefsError::Full;
    SeeTheEnd();
    data->WaitForSavesWritten(); // the credit's write has failed (the writer's thread is not hurried)
    Seconds(10);
    EXPECT_EQ(Bought()->state, PurchaseState::Crediting);
    data->WaitForSavesWritten();
    const int tried = store.writes - made;
    EXPECT_GE(tried, 2) << "the write is asked for again";
    store.failWith = platform::PrefsError::None;
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Bought()->state, PurchaseState::Credited);
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(Notice(), "Received <color=#00FFDFFF>120</color> diamonds");
    const std::optional<Database> saved = ReadSaveText(*store.GetString(config.general.dataName));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->diamond, before + 120);
}

TEST_F(RecoveryTest, AStoreHeldByAnotherProgramDoesNotHoldTheGameThread) {
    auto gate = std::make_shared<WriteGate>();
    HeldPrefs store(platform::MakeMemoryPrefs(), gate);
    UseStore(store);
    ASSERT_TRUE(OpenCheckout(true));
    PayOnThePage();
    gate->Hold();
    SeeTheEnd();
    gate->WaitUntilAWriteWaits();
    // The writer's thread waits inside the write; the game runs on.
    const double at = clock->RealtimeSinceStartup();
    Seconds(5);
    EXPECT_GE(clock->RealtimeSinceStartup() - at, 4.99);
    EXPECT_EQ(Bought()->state, PurchaseState::Crediting);
    EXPECT_TRUE(credited.empty()) << "shown once it is on disk, not before";
    gate->Release();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_TRUE(PurchaseLedger::Load(store).IsCredited(Bought()->Key()));
}

} // namespace
