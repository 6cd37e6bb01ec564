// The save on the clipboard and in a file, from the settings screen of the real game scene: "Copy
// save" and "Save to file" hand the game as it is now over; "Paste save" and "Open file" take a
// save back only after a yes, keeping the game in play as a backup, and the game goes on from the
// one taken; a bad text is refused naming what is wrong and changes nothing. The kitchen-tower
// binary then plays the round trip as a script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"
#include "game_fixture.h"
#include "platform/clipboard.h"
#include "platform/file_transfer.h"
#include "shell/save_transfer.h"
#include "state/database_store.h"
#include "state/failing_prefs.h"

namespace fs = std::filesystem;

namespace {

// The two prefixes end in a slash so that a child's name is added as it is; kRefusal names the
// popup itself, which the tests ask Shown about, so its children are written with the slash in
// front.
const std::string kPanel = "UI/SettingPopup/Popup/Panel/";
const std::string kConfirm = "UI/Notification/Confirm/Panel/";
const std::string kRefusal = "UI/SaveTransfer/Popup";

// The tests read the game from three sides: Db() for what is in memory, Stored() and the backup
// slots for what was written, and Label() for what the screen says. A paste has to agree in all
// three, so checking only one of them would let a half-done switch pass.
class SaveTransferTest : public GameFixture {
protected:
    // The clipboard is set after StartGame so that it is the one in force once the scene is up. A
    // save passed in becomes the starting game; without one, StartGame gets an empty optional.
    void StartWithClipboard(std::optional<Database> save = std::nullopt) {
        StartGame(std::move(save));
        platform::GetServices().clipboard = &clipboard;
    }
    ::testing::AssertionResult FromSettings(const std::string& button) {
        // The settings are opened only when they are not up already, so two calls can follow each
        // other, as copy and then paste do in several tests, without a second tap on the top bar.
        if (!Shown("UI/SettingPopup/Popup"))
            if (auto r = Tap("UI/TopBar/Settings"); !r)
                return r;
        // The popup gets two frames before its button is tapped. "CopySave" then becomes
        // Panel/Transfer/CopySave, while "Files/SaveFile" holds a slash and becomes
        // Panel/Files/SaveFile.
        RunFrames(2);
        // A name alone is a clipboard button; "Files/..." one of the row below.
        return Tap(kPanel + (button.find('/') == std::string::npos ? "Transfer/" : "") + button);
    }
    // Returns the raw text and not a parsed save, so two calls can be compared byte for byte; a
    // key never written gives an empty string.
    std::string Stored() const { return prefs->GetString(config.general.dataName, ""); }
    // Slots count from 0 here and from 1 in the key: slot 0 reads the key ending in ".backup.1".
    // The key has to match the one the store writes, because with any other the checks that slot 0
    // is empty would pass whatever had been kept.
    std::string BackupSlot(int slot) const {
        return prefs->GetString(config.general.dataName + ".backup." + std::to_string(slot + 1), "");
    }
    // Looks through every slot, so a test does not depend on which one the backup went to. The
    // cash is the mark it is known by and is compared exactly, so a test must give the game it
    // looks for an amount that no other backup has.
    std::optional<Database> BackupOf(double cash) const {
        for (int slot = 0; slot < DatabaseStore::kBackupCount; ++slot)
            if (std::optional<Database> d = ReadSaveText(BackupSlot(slot)); d && d->cash == cash)
                return d;
        return std::nullopt;
    }

    // The services hold a plain pointer to this member, so the fixture must live as long as the
    // game can still reach its clipboard.
    platform::MemoryClipboard clipboard;
};

// The cash is changed in memory only. A copy made from the last stored save would still carry the
// old amount, and a copy made without saving would differ from the store, so the two checks on the
// text catch either shortcut.
TEST_F(SaveTransferTest, CopyPutsTheGameAsItIsNowOnTheClipboardAndSavesIt) {
    StartWithClipboard();
    Db().cash = 4321.5; // earned since the last save moment
    ASSERT_TRUE(FromSettings("CopySave"));

    // Held() is dereferenced from here on, so the test has to stop if nothing was copied.
    ASSERT_TRUE(clipboard.Held());
    std::optional<Database> copied = ReadSaveText(*clipboard.Held());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->cash, 4321.5);
    EXPECT_EQ(*clipboard.Held(), Stored()); // saved first: the store holds the very same
    EXPECT_TRUE(Shown("UI/Notification/Warning"));
    EXPECT_EQ(Label("UI/Notification/Warning/Text"), "Your save is on the clipboard.");
}

// The start is 5000 so that the first floor can be paid for and the copied game can be told from
// the one played on by its cash alone.
TEST_F(SaveTransferTest, PasteAsksFirstThenTheGameGoesOnFromThePastedSave) {
    Database save = NewGame();
    save.cash = 5000;
    StartWithClipboard(save);
    ASSERT_TRUE(FromSettings("CopySave"));
    ASSERT_TRUE(Tap(kPanel + "Close"));
    // The labels are read before anything is bought. Comparing them after the paste shows that the
    // screen was brought back too, and not only the data behind it.
    const std::string copiedPrice = Label("UI/Building/Viewport/Content/Barrier/Enable/UnlockCash/Value");
    const std::string copiedCash = Label("UI/TopBar/Cash/Value");

    // Play on: a floor bought, cash spent and earned.
    ASSERT_TRUE(Tap("UI/Building/Viewport/Content/Barrier/Enable/UnlockCash"));
    RunSeconds(1);
    ASSERT_TRUE(Shown("UI/Building/Viewport/Content/Kitchen_0"));
    // The cash is now 5000, less the floor's price, plus 250 and whatever the second of play
    // earned. Should that come to 5000 again, both games would look alike and the checks below
    // would prove nothing, which is why the inequality is asserted.
    Db().cash += 250;
    const double playedCash = Db().cash;
    ASSERT_NE(playedCash, 5000);

    ASSERT_TRUE(FromSettings("PasteSave"));
    ASSERT_TRUE(Shown("UI/Notification/Confirm"));
    EXPECT_EQ(Label(kConfirm + "Text"), SaveTransfer::kConfirmText);
    EXPECT_EQ(Db().cash, playedCash); // nothing changes before the yes
    ASSERT_TRUE(Tap(kConfirm + "Yes"));
    RunFrames(2);

    // The copied game, stamped now so no time is paid twice; the one played on is a backup.
    EXPECT_EQ(Db().cash, 5000);
    // The floor bought after the copy has to be gone from the data and, a few lines down, from the
    // scene. Find is used there instead of Shown, since a kitchen left over but hidden would
    // satisfy a check that it is not shown.
    EXPECT_TRUE(Db().Current().kitchen.empty());
    EXPECT_EQ(Label("UI/TopBar/Cash/Value"), copiedCash);
    EXPECT_EQ(Label("UI/Building/Viewport/Content/Barrier/Enable/UnlockCash/Value"), copiedPrice);
    EXPECT_EQ(Find("UI/Building/Viewport/Content/Kitchen_0"), nullptr);
    // The popup must exist before its being hidden means anything: with a wrong path, the check
    // that it is not shown would pass on its own.
    ASSERT_TRUE(Find("UI/OfflinePopup/Popup"));
    EXPECT_FALSE(Shown("UI/OfflinePopup/Popup"));
    std::optional<Database> stored = ReadSaveText(Stored());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cash, 5000);
    // The stored time is text in whole seconds, so it may lie up to a second from the clock. A
    // stamp that cannot be parsed counts as 0 and misses the clock's time, failing the check.
    EXPECT_NEAR(platform::ParseDateTime(stored->Current().dateTime).value_or(0), clock.UnixTime(), 1.0);
    std::optional<Database> kept = BackupOf(playedCash);
    ASSERT_TRUE(kept) << "the game played on is kept as a backup";
    // One kitchen in the backup shows that the floor bought was kept along with the cash it was
    // found by.
    EXPECT_EQ(kept->Current().kitchen.size(), 1u);
    EXPECT_EQ(Label("UI/Notification/Warning/Text"),
              "The pasted save is in play; the game before it is kept as a backup.");
    // The services that outlive the scene are the ones it had, not a second set.
    for (const char* name : {"FunctionDefine", "HttpManager", "PayCenterHttpManager", "AdsControl"}) {
        // Both roots are searched because a second set could hang under either. Objects marked
        // destroyed may still be listed as children and are left out. A count of 0 means the
        // service was lost in the change of game, 2 that it was made again.
        int count = 0;
        for (platform::GameObject* root : {&engine->SceneRoot(), &engine->PersistentRoot()})
            for (std::size_t i = 0; i < root->ChildCount(); ++i)
                count += root->Child(i)->name == name && !root->Child(i)->IsDestroyed() ? 1 : 0;
        EXPECT_EQ(count, 1) << name;
    }

    // What is earned from here on is saved as always, once.
    ASSERT_TRUE(Tap("UI/Building/Viewport/Content/Barrier/Enable/UnlockCash"));
    // The amount is taken after the purchase, so the restart must bring back both the price paid
    // and the one floor bought with it.
    const double after = Db().cash;
    Restart(0);
    EXPECT_EQ(Db().cash, after);
    EXPECT_EQ(Db().Current().kitchen.size(), 1u);
}

TEST_F(SaveTransferTest, NoToTheQuestionChangesNothing) {
    StartWithClipboard();
    ASSERT_TRUE(FromSettings("CopySave"));
    // 999 marks the game in play as different from the copy. It is saved before the stored text is
    // noted, so that text already holds 999 and any later write of the copied game would show as a
    // difference.
    Db().cash = 999;
    DataManager::Instance()->SaveNow();
    const std::string stored = Stored();
    ASSERT_TRUE(FromSettings("PasteSave"));
    ASSERT_TRUE(Tap(kConfirm + "No"));
    RunFrames(2);
    EXPECT_EQ(Db().cash, 999);
    EXPECT_EQ(Stored(), stored);
    // A backup belongs to the yes: an empty first slot shows that merely asking the question did
    // not already put one aside.
    EXPECT_EQ(BackupSlot(0), "");
    EXPECT_TRUE(Shown("UI/SettingPopup/Popup"));
}

TEST_F(SaveTransferTest, AStoreThatCannotTakeThePasteLeavesTheGameInPlay) {
    auto failing = std::make_unique<FailingPrefs>();
    // The reference is taken before the move, which leaves the local pointer empty. The object
    // itself lives on in prefs, and it has to be put there before the game starts so that the game
    // writes through it.
    FailingPrefs& store = *failing;
    prefs = std::move(failing);
    StartWithClipboard();
    ASSERT_TRUE(FromSettings("CopySave"));
    Db().cash = 999;
    ASSERT_TRUE(FromSettings("PasteSave"));
    // The failure is switched on only when the question is already up. The copy before it can
    // therefore save as usual, and the writes that fail are those that follow the yes.
    store.failWith = platform::PrefsError::Full;
    ASSERT_TRUE(Tap(kConfirm + "Yes"));
    RunFrames(2);
    EXPECT_EQ(Db().cash, 999);
    ASSERT_TRUE(Shown(kRefusal));
    EXPECT_NE(Label(kRefusal + "/Panel/Text").find("could not be taken"), std::string::npos)
        << Label(kRefusal + "/Panel/Text");
    EXPECT_TRUE(Shown("UI/Notification/Banner")); // and the save's trouble is told as always
}

// The rows hold plain function pointers, so a row's lambda cannot capture anything; all it needs
// has to come from the good text passed in.
struct BadPaste {
    const char* name;
    std::string (*make)(const std::string& good); // the clipboard's text from a good save's
    const char* mentions;
};

// Joining the fixture with the parameter interface gives one test body both the helpers above and
// GetParam().
class PasteRefuses : public SaveTransferTest, public ::testing::WithParamInterface<BadPaste> {};

TEST_P(PasteRefuses, NamingWhatIsWrongAndAskingNothing) {
    StartWithClipboard();
    ASSERT_TRUE(FromSettings("CopySave"));
    // A copy is needed, since the next line replaces what the clipboard holds. The game wrote this
    // text itself, so a refusal can only come from what the row did to it.
    const std::string good = *clipboard.Held();
    clipboard.SetText(GetParam().make(good));
    Db().cash = 999;
    DataManager::Instance()->SaveNow();
    const std::string stored = Stored();

    ASSERT_TRUE(FromSettings("PasteSave"));
    RunFrames(2);

    ASSERT_TRUE(Shown(kRefusal));
    EXPECT_NE(Label(kRefusal + "/Panel/Text").find(GetParam().mentions), std::string::npos)
        << Label(kRefusal + "/Panel/Text");
    // The text is checked before the player is asked: a question here would offer a save that
    // cannot be taken.
    EXPECT_FALSE(Shown("UI/Notification/Confirm"));
    EXPECT_EQ(Db().cash, 999);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(BackupSlot(0), "");
    ASSERT_TRUE(Tap(kRefusal + "/Panel/Ok"));
    EXPECT_FALSE(Shown(kRefusal));
}

// The last row adds 8 << 20, or 8388608, spaces, twice the 4 MiB allowed. Spaces after the end are
// legal in JSON, so the text would parse and only its size can have it refused, unlike the row
// whose trailing words are the fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteRefuses,
    ::testing::Values(BadPaste{"NotJson", [](const std::string&) { return std::string("hello there"); },
                               "is not valid JSON: parse error at line 1, column 1"},
                      BadPaste{"TrailingText", [](const std::string& good) { return good + " and more"; },
                               "unexpected text after the end"},
                      BadPaste{"FieldOfTheWrongKind",
                               [](const std::string& good) {
                                   // Parsing, changing one field and dumping again keeps the text
                                   // valid JSON, so the refusal has to come from the check of that
                                   // field: 1.5 is a number, but not a whole one.
                                   nlohmann::json j = nlohmann::json::parse(good);
                                   j["diamond"] = 1.5;
                                   return j.dump();
                               },
                               "diamond must be a whole number"},
                      BadPaste{"EmptyClipboard", [](const std::string&) { return std::string(); },
                               "the clipboard holds no text"},
                      BadPaste{"NegativeDiamonds",
                               [](const std::string& good) {
                                   // -5 is a whole number and so gets past the check of the kind,
                                   // leaving the range to refuse it.
                                   nlohmann::json j = nlohmann::json::parse(good);
                                   j["diamond"] = -5;
                                   return j.dump();
                               },
                               "diamond must be 0 or more, not -5"},
                      BadPaste{"EightMiB",
                               [](const std::string& good) { return good + std::string(8u << 20, ' '); },
                               "more than the 4 MiB a save may have"}),
    [](const ::testing::TestParamInfo<BadPaste>& row) { return std::string(row.param.name); });

// A clipboard that answers later, as the browser's does: the read waits for the player's leave.
class WaitingClipboard final : public platform::Clipboard {
public:
    // Writing succeeds at once; only reading has to wait.
    bool SetText(const std::string& text, std::string*) override {
        held = text;
        return true;
    }
    // The immediate read fails on purpose, so a paste that relied on it instead of ReadText could
    // not pass the test.
    std::optional<std::string> GetText(std::string* error) override {
        if (error)
            *error = "not at once";
        return std::nullopt;
    }
    // Only one request is kept: a second one before the answer would replace the first.
    void ReadText(TextDone done) override { waiting = std::move(done); }
    // Something must be waiting, which the test asserts before each answer. The callback is moved
    // out and the member cleared before the call, so a new request made from inside it is kept and
    // not wiped afterwards. The clearing is explicit because a moved-from function need not be
    // empty.
    void Answer(const std::optional<std::string>& text, const std::string& why) {
        TextDone done = std::move(waiting);
        waiting = nullptr;
        done(text, why);
    }
    std::string held;
    TextDone waiting;
};

class WaitingPasteTest : public SaveTransferTest {
protected:
    WaitingClipboard later;
};

TEST_F(WaitingPasteTest, TheQuestionComesWhenTheClipboardAnswersAndARefusalSaysWhy) {
    StartGame();
    platform::GetServices().clipboard = &later;
    ASSERT_TRUE(FromSettings("CopySave"));
    // Kept aside so that the test can hand it back as the clipboard's answer when it chooses.
    const std::string copied = later.held;
    Db().cash = 999;
    ASSERT_TRUE(FromSettings("PasteSave"));
    // Frames go by with no answer given. Neither popup may come up in that time, as the game does
    // not know yet whether there is a save to ask about.
    RunFrames(2);
    ASSERT_TRUE(later.waiting) << "the paste did not ask the clipboard";
    EXPECT_FALSE(Shown("UI/Notification/Confirm"));
    EXPECT_FALSE(Shown(kRefusal));

    // The player refuses the page the clipboard: told why, and nothing is asked or changed.
    later.Answer(std::nullopt, "the browser did not let the game read the clipboard");
    RunFrames(2);
    ASSERT_TRUE(Shown(kRefusal));
    EXPECT_EQ(Label(kRefusal + "/Panel/Text"),
              "There is no save to paste: the browser did not let the game read the clipboard.");
    EXPECT_FALSE(Shown("UI/Notification/Confirm"));
    ASSERT_TRUE(Tap(kRefusal + "/Panel/Ok"));

    // Allowed the next time: the question, and the copy in play after the yes.
    ASSERT_TRUE(FromSettings("PasteSave"));
    // The first answer cleared the callback, so one waiting here proves that the second tap asked
    // the clipboard anew.
    ASSERT_TRUE(later.waiting);
    later.Answer(copied, "");
    RunFrames(2);
    ASSERT_TRUE(Shown("UI/Notification/Confirm"));
    EXPECT_EQ(Label(kConfirm + "Text"), SaveTransfer::kConfirmText);
    EXPECT_EQ(Db().cash, 999);
    ASSERT_TRUE(Tap(kConfirm + "Yes"));
    RunFrames(2);
    EXPECT_NE(Db().cash, 999);
}

// The save as a file, on a file transfer that keeps what is offered and hands the test's picks.
class SaveFileTest : public SaveTransferTest {
protected:
    // The transfer is polled by the engine, so a queued pick or cancel reaches the game only when
    // frames run. The poller captures this fixture, which must therefore outlive the engine's last
    // poll.
    void StartWithFiles(std::optional<Database> save = std::nullopt) {
        StartWithClipboard(std::move(save));
        platform::GetServices().files = &files;
        engine->AddPoller(&files, [this] { files.Poll(); });
    }
    ::testing::AssertionResult SaveToFile() {
        // The count is taken first so that the file is known to come from this tap, whatever was
        // offered earlier. Exactly one more is accepted: none means a dead button, two a save
        // handed over twice.
        const std::size_t before = files.OfferedFiles().size();
        if (auto r = FromSettings("Files/SaveFile"); !r)
            return r;
        RunFrames(2);
        if (files.OfferedFiles().size() != before + 1)
            return ::testing::AssertionFailure() << "nothing was offered";
        return ::testing::AssertionSuccess();
    }
    platform::ScriptedFileTransfer files;
};

TEST_F(SaveFileTest, SaveToFileHandsTheGameAsItIsNowOverUnderADatedName) {
    StartWithFiles();
    Db().cash = 4321.5; // earned since the last save moment
    ASSERT_TRUE(SaveToFile());
    const platform::ScriptedFileTransfer::Offered& file = files.OfferedFiles().back();
    EXPECT_EQ(file.type, "application/json");
    // The game's name and the moment, in local time, so two files of a day sort by time.
    const platform::LocalDateTime now = platform::ToLocal(clock.UnixTime());
    // The stamp ends at the minute, 15 characters such as "2026-05-10-1200", because frames have
    // run since the name was made and its seconds may no longer be the clock's. A search from the
    // end limited to position 0 is a test for how the name starts.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute);
    EXPECT_EQ(file.name.rfind(std::string("kitchen-tower-save-") + stamp, 0), 0u) << file.name;
    // The length covers what the stamp leaves out: two digits for the seconds and the ending. The
    // date in the sample name does not matter, only its number of characters.
    EXPECT_EQ(file.name.size(), std::string("kitchen-tower-save-2026-05-10-120000.json").size()) << file.name;
    std::optional<Database> saved = ReadSaveText(file.bytes);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->cash, 4321.5);
    EXPECT_EQ(file.bytes, Stored()); // saved first: the store holds the very same
    EXPECT_EQ(Label("UI/Notification/Warning/Text"), "Your save is in the test's files.");
}

TEST_F(SaveFileTest, AnOpenedFileAsksFirstThenTheGameGoesOnFromIt) {
    Database save = NewGame();
    save.cash = 5000;
    StartWithFiles(save);
    ASSERT_TRUE(SaveToFile());
    // Taken as a copy, so that it stays the file of this moment through the play that follows.
    const platform::ScriptedFileTransfer::Offered kept = files.OfferedFiles().back();
    ASSERT_TRUE(Tap(kPanel + "Close"));
    ASSERT_TRUE(Tap("UI/Building/Viewport/Content/Barrier/Enable/UnlockCash"));
    RunSeconds(1);
    ASSERT_TRUE(Shown("UI/Building/Viewport/Content/Kitchen_0"));
    const double playedCash = Db().cash;

    ASSERT_TRUE(FromSettings("Files/OpenFile"));
    // The chooser stays open until a pick is queued and a frame has run, so it can be checked here
    // before the file is given.
    EXPECT_TRUE(files.ChooserOpen());
    EXPECT_NE(files.LastAccept().find(".json"), std::string::npos);
    files.QueuePick(kept.name, kept.bytes);
    RunFrames(2);
    ASSERT_TRUE(Shown("UI/Notification/Confirm"));
    EXPECT_EQ(Label(kConfirm + "Text"), SaveTransfer::kFileConfirmText);
    EXPECT_EQ(Db().cash, playedCash); // nothing changes before the yes
    ASSERT_TRUE(Tap(kConfirm + "Yes"));
    RunFrames(2);

    EXPECT_EQ(Db().cash, 5000);
    EXPECT_EQ(Find("UI/Building/Viewport/Content/Kitchen_0"), nullptr);
    std::optional<Database> stored = ReadSaveText(Stored());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cash, 5000);
    std::optional<Database> backup = BackupOf(playedCash);
    ASSERT_TRUE(backup) << "the game played on is kept as a backup";
    EXPECT_EQ(backup->Current().kitchen.size(), 1u);
    EXPECT_EQ(Label("UI/Notification/Warning/Text"),
              "The save from the file is in play; the game before it is kept as a backup.");
}

TEST_F(SaveFileTest, AChooserClosedWithoutAFileChangesNothingAndSaysNothing) {
    StartWithFiles();
    Db().cash = 999;
    ASSERT_TRUE(FromSettings("Files/OpenFile"));
    // Closing the chooser is the player's choice and not a failure, so unlike a bad file it must
    // not bring up the refusal.
    files.QueueCancel();
    RunFrames(2);
    EXPECT_FALSE(files.ChooserOpen());
    EXPECT_FALSE(Shown(kRefusal));
    EXPECT_FALSE(Shown("UI/Notification/Confirm"));
    EXPECT_EQ(Db().cash, 999);
    EXPECT_TRUE(Shown("UI/SettingPopup/Popup"));
}

TEST_F(SaveFileTest, WithoutFilesBothButtonsSaySo) {
    StartWithClipboard(); // no file transfer in this game
    ASSERT_TRUE(FromSettings("Files/SaveFile"));
    ASSERT_TRUE(Shown(kRefusal));
    EXPECT_EQ(Label(kRefusal + "/Panel/Text"),
              "The save cannot be kept in a file: this game cannot hand files over.");
    // The first refusal has to be closed, or the next check that one is shown could be met by the
    // popup still standing from the other button.
    ASSERT_TRUE(Tap(kRefusal + "/Panel/Ok"));
    ASSERT_TRUE(FromSettings("Files/OpenFile"));
    ASSERT_TRUE(Shown(kRefusal));
    EXPECT_EQ(Label(kRefusal + "/Panel/Text"), "No save file can be opened: this game cannot open files.");
}

// The start and the detail are checked apart because the start tells who refused: the reader of
// the save, or the transfer that could not hand the file over at all.
struct BadFile {
    const char* name;
    std::string (*make)(const std::string& good); // the file's bytes from a good save's
    const char* says;                             // the start of the refusal
    const char* mentions;
};

class OpenFileRefuses : public SaveFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(OpenFileRefuses, NamingTheFileAndWhatIsWrong) {
    StartWithFiles();
    ASSERT_TRUE(SaveToFile());
    const std::string good = files.OfferedFiles().back().bytes;
    Db().cash = 999;
    DataManager::Instance()->SaveNow();
    const std::string stored = Stored();

    ASSERT_TRUE(FromSettings("Files/OpenFile"));
    // The file is queued under a name of its own, which each row then expects in the refusal, so
    // the player can tell which file was meant.
    files.QueuePick("picked.json", GetParam().make(good));
    RunFrames(2);

    ASSERT_TRUE(Shown(kRefusal));
    const std::string text = Label(kRefusal + "/Panel/Text");
    EXPECT_EQ(text.rfind(GetParam().says, 0), 0u) << text;
    EXPECT_NE(text.find(GetParam().mentions), std::string::npos) << text;
    EXPECT_FALSE(Shown("UI/Notification/Confirm"));
    EXPECT_EQ(Db().cash, 999);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(BackupSlot(0), "");
}

// An empty file is read and refused as invalid JSON, whereas an empty clipboard is said to hold no
// text: the two paths word the same emptiness differently.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFileRefuses,
    ::testing::Values(
        BadFile{"NotJson", [](const std::string&) { return std::string("hello there"); },
                "picked.json is not a save the game can use: ", "is not valid JSON"},
        BadFile{"Empty", [](const std::string&) { return std::string(); },
                "picked.json is not a save the game can use: ", "is not valid JSON"},
        BadFile{"NegativeDiamonds",
                [](const std::string& good) {
                    // Only the sign of one number is wrong, so the reason has to be the same as
                    // for the pasted text, after a start that names the file.
                    nlohmann::json j = nlohmann::json::parse(good);
                    j["diamond"] = -5;
                    return j.dump();
                },
                "picked.json is not a save the game can use: ", "diamond must be 0 or more, not -5"},
        // Larger than the bound: refused by the transfer before it is read.
        BadFile{
            "EightMiB", [](const std::string& good) { return good + std::string(8u << 20, ' '); },
            "The file cannot be opened: cannot read picked.json: ", "more than the 4 MiB a save may have"}),
    [](const ::testing::TestParamInfo<BadFile>& row) { return std::string(row.param.name); });

// The round trip as a player plays it in the kitchen-tower binary, on a real store: a game of two
// floors (imported), copied, a third floor bought, pasted back; then the third bought once more.
TEST(SaveTransferScript, TheCopiedGameComesBackAndPlaysOn) {
    // The process id keeps runs at the same time out of each other's store, and clearing the
    // directory first removes what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("kt-save-transfer-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The key comes from the game's own configuration, so the test reads the entry the binary
    // writes.
    const std::string key =
        LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json").general.dataName;
    const std::string game = std::string(KT_GAME_BINARY) + " --headless --data-dir " + dir.string();
    // A short first run makes the binary write a complete save, which is then edited. Only the
    // fields that matter here have to be spelled out.
    ASSERT_EQ(e2e::RunCommand(game + " --seconds 0.2 2>&1").exitCode, 0);
    nlohmann::json start = nlohmann::json::parse(e2e::ReadStoredSave(dir, key));
    start["cash"] = 99999;
    // Floors 0 and 1 are owned, so the next one for sale is the third; 99999 is meant to pay for
    // it.
    start["restaurant"][0]["kitchen"] = nlohmann::json::parse(
        R"([{"level": 1, "floor": 0, "cash": 0}, {"level": 1, "floor": 1, "cash": 0}])");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // binary is started on it. The script below is written the same way.
    std::ofstream(dir / "start.json") << start.dump();
    e2e::GameRun imported =
        e2e::RunCommand(game + " --import-save " + (dir / "start.json").string() + " 2>&1");
    ASSERT_EQ(imported.exitCode, 0) << imported.output;

    const std::string cash = "UI/TopBar/Cash/Value";
    const std::string price = "UI/Building/Viewport/Content/Barrier/Enable/UnlockCash/Value";
    const std::string buy = "UI/Building/Viewport/Content/Barrier/Enable/UnlockCash";
    std::ofstream(dir / "script.txt") << "wait 1\n"
                                         "tap UI/TopBar/Settings\nwait 0.5\n"
                                         "tap " +
                                             kPanel +
                                             "Transfer/CopySave\nwait 0.5\n"
                                             "tap " +
                                             kPanel +
                                             "Close\nwait 0.5\n"
                                             "print " +
                                             cash + "\nprint " + price +
                                             "\n"
                                             "scroll UI/Building/Viewport 400\n"
                                             "tap " +
                                             buy +
                                             "\nwait 0.5\n"
                                             "print " +
                                             cash + "\nprint " + price +
                                             "\n"
                                             "tap UI/TopBar/Settings\nwait 0.5\n"
                                             "tap " +
                                             kPanel +
                                             "Transfer/PasteSave\nwait 0.5\n"
                                             "tap " +
                                             kConfirm +
                                             "Yes\nwait 0.5\n"
                                             "print " +
                                             cash + "\nprint " + price +
                                             "\n"
                                             "scroll UI/Building/Viewport 400\n"
                                             "tap " +
                                             buy +
                                             "\nwait 0.5\n"
                                             "quit\n";
    // The printed labels only: the log goes to the standard error.
    e2e::GameRun r = e2e::RunCommand(game + " --script " + (dir / "script.txt").string() + " 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The count is asserted before the lines are used by index. One line more or fewer would also
    // shift the pairs, setting a cash against a price.
    ASSERT_EQ(lines.size(), 6u) << r.output;
    EXPECT_NE(lines[2], lines[0]) << "buying the third floor cost nothing";
    EXPECT_NE(lines[3], lines[1]) << "the fourth floor costs what the third did";
    EXPECT_EQ(lines[4], lines[0]); // the cash of the copy
    EXPECT_EQ(lines[5], lines[1]); // and its floors: the third is for sale again

    // Played on from the paste and saved at the quit: three floors, the third bought once.
    nlohmann::json saved = nlohmann::json::parse(e2e::ReadStoredSave(dir, key));
    // Two floors came with the copy and one was bought after it. Four would mean that the purchase
    // before the paste had survived it, two that the last one was not saved.
    EXPECT_EQ(saved["restaurant"][0]["kitchen"].size(), 3u);
    EXPECT_LT(saved["cash"].get<double>(), 99999);
    // Any of the three backups may hold the game played on. It is known by its three kitchens,
    // where the copied game has two. An empty text is skipped first, because parsing it would
    // throw.
    bool keptPlayedOn = false;
    for (int n = 1; n <= 3; ++n) {
        const std::string text = e2e::ReadStoredBackup(dir, key, n);
        if (!text.empty() && nlohmann::json::parse(text)["restaurant"][0]["kitchen"].size() == 3u)
            keptPlayedOn = true;
    }
    EXPECT_TRUE(keptPlayedOn) << "the game played on before the paste is kept as a backup";
    // A failed ASSERT returns before this line and leaves the directory in place with its store
    // and script; a failed EXPECT does not.
    fs::remove_all(dir);
}

} // namespace
