"""The browser build as a player on a phone plays it: headless Chromium with a phone's screen and
touch, the page served by a real kt-sandbox on loopback, every tap a touch where the finger would
land on what shows. Usage: web_game_test.py SANDBOX WEB_DIR (SHOT_DIR in KT_SHOT_DIR, optional)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SANDBOX, WEB_DIR = sys.argv[1], sys.argv[2]
if not os.path.isfile(os.path.join(WEB_DIR, "kitchen-tower.html")):
    print("skipped: no browser build in %s (scripts/web-build.sh makes it)" % WEB_DIR)
    sys.exit(77)
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
BUILDING = "UI/Building/Viewport/Content/"
SETTINGS = "UI/SettingPopup/Popup/Panel/"


class Sandbox:
    def __init__(self):
        self.proc = subprocess.Popen([SANDBOX, "--content", CONTENT, "--web", WEB_DIR, "--port", "0", "--quiet"],
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("kt-sandbox listening on "):
            raise RuntimeError("kt-sandbox did not start: %r" % line)
        self.url = line.split()[-1].rstrip("/") + "/"

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


class Game:
    """The game's page in a tab: what shows, and taps by touch."""

    def __init__(self, page):
        self.page = page

    def call(self, name, kind, arg):
        return self.page.eval("Module.ccall(%r, %r, ['string'], [%r])" % (name, kind, arg))

    def started(self, timeout=20):
        self.page.wait_for("typeof Module !== 'undefined' && Module.calledRun && "
                           "Module.ccall('kt_probe_scene', 'string', [], []) === 'Game'", timeout)

    def shown(self, path):
        return self.call("kt_probe_shown", "number", path) == 1

    def text(self, path):
        value = self.call("kt_probe_text", "string", path)
        if value.startswith("error: "):
            raise AssertionError(value)
        return value

    def wait_shown(self, path, timeout=30):
        self.page.wait_for("Module.ccall('kt_probe_shown', 'number', ['string'], [%r]) === 1" % path, timeout)

    def run_frames(self, count, timeout=30):
        """Until the game has run count more frames."""
        start = self.page.eval("Module.ccall('kt_probe_frames', 'number', [], [])")
        self.page.wait_for("Module.ccall('kt_probe_frames', 'number', [], []) >= %d" % (start + count), timeout)

    def wait_gone(self, path, timeout=30):
        """Until the object at path is hidden or no longer there."""
        self.page.wait_for("Module.ccall('kt_probe_shown', 'number', ['string'], [%r]) !== 1" % path, timeout)

    def tap(self, path):
        """A touch where a player's finger lands on the button: it must show and be on top."""
        x, y = self.point(path)
        self.page.tap(x, y)

    def click(self, path):
        """The same with a mouse (the page without touch for a moment)."""
        x, y = self.point(path)
        self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": False})
        for kind in ("mousePressed", "mouseReleased"):
            self.page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                        "clickCount": 1})
        self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def canvas(self):
        return self.page.eval("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                              " return [r.x, r.y, r.width, r.height]; })()")

    def point(self, path):
        """Where on the page a finger lands on the button at path, once it stands still."""
        # A screen still sliding or growing in moves its buttons: tap once they stand still.
        deadline = time.time() + 5
        answer, last = None, None
        while answer is None or answer != last:
            last = answer
            if last is not None:
                if time.time() > deadline:
                    raise AssertionError("the button at %s does not stand still" % path)
                self.page.b._read(0.1)
            answer = self.call("kt_probe_tap_point", "string", path)
            if answer.startswith("error: "):
                raise AssertionError(answer)
        gx, gy = (float(v) for v in answer.split())
        r = self.canvas()
        return r[0] + gx * r[2] / 540, r[1] + gy * r[3] / 960

    def set_hidden(self, hidden):
        """The tab going to the background (or back): what the browser tells a page then."""
        self.page.eval("""(() => {
            const hidden = %s;
            Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
            Object.defineProperty(document, 'visibilityState', {configurable: true,
                                  get: () => hidden ? 'hidden' : 'visible'});
            document.dispatchEvent(new Event('visibilitychange'));
        })()""" % ("true" if hidden else "false"))

    def move_clock(self, seconds):
        """The wall clock moves on by seconds (the page's only clock of the day)."""
        self.page.eval("""(() => {
            const shift = %d * 1000 + (window.ktClockShift || 0);
            if (!window.ktRealNow) window.ktRealNow = Date.now.bind(Date);
            window.ktClockShift = shift;
            Date.now = () => window.ktRealNow() + shift;
        })()""" % seconds)

    def move_monotonic(self, seconds):
        """The page's monotonic clock (performance.now, which the game's real-time clock reads) moves
        on by seconds at once; the game steps no faster for it."""
        self.page.eval("""(() => {
            if (!window.ktRealPerfNow) window.ktRealPerfNow = performance.now.bind(performance);
            window.ktPerfShift = (window.ktPerfShift || 0) + %d * 1000;
            performance.now = () => window.ktRealPerfNow() + window.ktPerfShift;
        })()""" % seconds)

    def diamonds_are(self, count):
        return ("Module.ccall('kt_probe_text', 'string', ['string'], ['UI/TopBar/Diamond/Value']) === %r"
                % str(count))

    def saved(self):
        return self.page.eval("Module.ktSaveFlushes || 0")

    def shot(self, name):
        folder = os.environ.get("KT_SHOT_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.page.screenshot(os.path.join(folder, name))


class WebGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.stop()

    def setUp(self):
        self.browser = cdp.Browser()

    def tearDown(self):
        self.browser.close()

    def open_game(self, url=None):
        game = Game(self.browser.open_page(url or self.sandbox.url))
        game.started()
        return game

    def open_game_on_another_site(self):
        """The game's page on an origin of its own (localhost), so the checkout pages (127.0.0.1) are
        another site's, whose addresses the game's tab cannot read, as a payment provider's are."""
        return self.open_game(self.sandbox.url.replace("//127.0.0.1:", "//localhost:"))

    def open_paypal_checkout(self, game):
        """The first diamond pack bought with PayPal, as a player taps through: the checkout's own
        tab, its page loaded. Returns the tab, its target, the diamonds before and the pack's."""
        game.wait_shown("UI/TopBar/Shop")
        diamonds = int(game.text("UI/TopBar/Diamond/Value"))
        game.tap("UI/TopBar/Shop")
        pack = "UI/ShopPopup/Popup/Panel/Diamonds/Pack_0/"
        game.wait_shown(pack + "Buy")
        bought = int(game.text(pack + "Value").lstrip("+"))
        game.tap(pack + "Buy")
        game.wait_shown("UI/DepositInfoUI/Channels/OnPaypal")
        self.browser.send("Target.setDiscoverTargets", {"discover": True})
        game.tap("UI/DepositInfoUI/Channels/OnPaypal")
        opened = self.browser.wait_event("Target.targetInfoChanged", timeout=15,
                                         where=lambda p: "/checkout/" in p["targetInfo"]["url"])
        target = opened["targetInfo"]["targetId"]
        checkout = self.browser.attach(target)
        checkout.wait_for("document.readyState === 'complete' && !!document.getElementById('pay')", 15)
        return checkout, target, diamonds, bought

    def pay(self, checkout):
        """Pay, tapped where a finger lands on it; the page moves on to its end page."""
        x, y = checkout.eval("(() => { const r = document.getElementById('pay').getBoundingClientRect();"
                             " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        checkout.tap(x, y)
        checkout.wait_for("location.pathname.endsWith('/paid') && document.readyState === 'complete'", 15)

    def game_logged(self, game, text):
        """Whether the game's page has written a line containing text to its console."""
        for m in self.browser.events:
            if m.get("method") == "Runtime.consoleAPICalled" and m.get("sessionId") == game.page.session:
                if any(text in str(a.get("value", "")) for a in m["params"].get("args", [])):
                    return True
        return False

    def test_first_steps_by_touch_are_kept_over_a_reload_and_a_browser_restart(self):
        game = self.open_game()
        game.wait_shown(BUILDING + "Barrier/Enable/Tutorial")
        game.shot("web_1_new_game.png")
        game.tap(BUILDING + "Barrier/Enable/UnlockCash")  # the first floor bought
        game.wait_shown(BUILDING + "Kitchen_0/Tutorial2", 10)
        game.tap(BUILDING + "Kitchen_0/Tap")
        game.wait_shown(BUILDING + "Elevator/Tutorial3", 30)
        game.click(BUILDING + "Elevator/Tap")  # a mouse works as well
        game.wait_shown(BUILDING + "Restaurant/Tutorial4", 30)
        game.shot("web_2_elevator_up.png")
        pile = game.text(BUILDING + "Elevator/Pile/Cash/Value")
        self.assertNotEqual(pile, "0")
        cash = game.text("UI/TopBar/Cash/Value")
        # A finger dragged up the screen scrolls the building up.
        before = game.point(BUILDING + "Kitchen_0/Tap")[1]
        r = game.canvas()
        game.page.drag(r[0] + r[2] / 2, r[1] + r[3] * 0.8, r[1] + r[3] * 0.5)
        game.run_frames(30)
        self.assertLess(game.point(BUILDING + "Kitchen_0/Tap")[1], before - 50)

        game.page.reload()
        game.started()
        self.assertTrue(game.shown(BUILDING + "Kitchen_0"), "the bought floor is gone after a reload")
        self.assertFalse(game.shown(BUILDING + "Barrier/Enable/Tutorial"), "the tutorial began again")
        game.wait_shown(BUILDING + "Restaurant/Tutorial4", 10)
        self.assertEqual(game.text(BUILDING + "Elevator/Pile/Cash/Value"), pile)
        self.assertEqual(game.text("UI/TopBar/Cash/Value"), cash)

        # The browser closed and started again on the same profile: the save is in IndexedDB.
        self.browser.restart()
        game = self.open_game()
        self.assertTrue(game.shown(BUILDING + "Kitchen_0"), "the bought floor is gone after a browser restart")
        self.assertEqual(game.text(BUILDING + "Elevator/Pile/Cash/Value"), pile)
        game.shot("web_3_after_restart.png")

    def test_sound_starts_with_the_first_tap_and_the_picture_is_as_sharp_as_the_screen(self):
        game = self.open_game()
        game.wait_shown(BUILDING + "Barrier/Enable/UnlockCash")
        # The phone has three device pixels to the page's pixel: the picture gets two of them each
        # way, not one stretched, and the page still lays the canvas out at the screen's width.
        width, height, shown = game.page.eval("[Module.canvas.width, Module.canvas.height,"
                                              " Module.canvas.getBoundingClientRect().width]")
        self.assertEqual((width, height), (1080, 1920))
        self.assertAlmostEqual(shown, self.browser.width, delta=1)
        audio = ("(() => { const a = Module.SDL2 && Module.SDL2.audioContext;"
                 " return a ? [a.state, a.currentTime] : ['none', 0]; })()")
        game.run_frames(30)
        self.assertEqual(game.page.eval(audio)[0], "suspended", "sound started before the player touched the page")
        game.tap(BUILDING + "Barrier/Enable/UnlockCash")
        game.page.wait_for("Module.SDL2.audioContext.state === 'running'", 10)
        start = game.page.eval(audio)[1]
        game.page.wait_for("Module.SDL2.audioContext.currentTime > %f" % (start + 0.2), 10)  # and it plays on

    def test_the_canvas_shows_every_part_the_game_drew(self):
        game = self.open_game()
        game.wait_shown(BUILDING + "Barrier/Enable/UnlockCash")
        mismatches = "Module.ccall('kt_probe_canvas_mismatches', 'number', [], [])"
        # The tutorial's hand and the cook move, so most turns put only the parts that changed; a
        # part missed, misplaced or in the wrong colours stays on the canvas and shows here.
        for _ in range(3):
            game.run_frames(40)
            self.assertEqual(game.page.eval(mismatches), 0)
        game.tap(BUILDING + "Barrier/Enable/UnlockCash")  # a floor bought: much of the picture changes
        game.wait_shown(BUILDING + "Kitchen_0/Tutorial2", 10)
        game.run_frames(20)
        self.assertEqual(game.page.eval(mismatches), 0)

    def test_an_hour_in_a_hidden_tab_pays_the_managed_building_once(self):
        game = self.open_game()
        game.wait_shown(BUILDING + "Barrier/Enable/UnlockCash")
        game.tap(BUILDING + "Barrier/Enable/UnlockCash")
        game.wait_shown(BUILDING + "Kitchen_0/Manager")
        # Each manager for an advert: the house advert runs its seconds, then the seat is filled.
        for station in ("Kitchen_0", "Elevator", "Restaurant"):
            game.tap(BUILDING + station + "/Manager")
            game.wait_shown("UI/ManagerPopup/Popup/Panel/HireFree", 10)
            game.tap("UI/ManagerPopup/Popup/Panel/HireFree")
            game.wait_shown("UI/ManagerPopup/Popup/Panel/Assigned/List/Card_0", 20)
            game.tap("UI/ManagerPopup/Popup/Panel/Close")
            game.wait_gone("UI/ManagerPopup/Popup", 10)
        rate = game.text("UI/TopBar/IdleCash/Value")
        self.assertNotIn(rate, ("0", "0/s"))

        flushes = game.saved()
        game.set_hidden(True)
        # The pause notice saves; the copy to IndexedDB follows off the frame.
        game.page.wait_for("(Module.ktSaveFlushes || 0) > %d" % flushes, 10)
        game.move_clock(3600)
        game.set_hidden(False)
        game.wait_shown("UI/OfflinePopup/Popup", 10)
        game.shot("web_4_offline_reward.png")
        reward = game.text("UI/OfflinePopup/Popup/Panel/Amount/Value")
        self.assertNotIn(reward, ("", "0"))
        before = game.text("UI/TopBar/Cash/Value")
        game.tap("UI/OfflinePopup/Popup/Panel/Collect")
        game.page.wait_for("Module.ccall('kt_probe_text', 'string', ['string'], ['UI/TopBar/Cash/Value']) !== %r"
                           % before, 10)
        # Shown again at once: no second reward for the same hour.
        game.set_hidden(True)
        game.set_hidden(False)
        game.run_frames(30)  # the resume notice is handled on the next frames
        self.assertFalse(game.shown("UI/OfflinePopup/Popup"), "the hour was paid twice")

    def test_a_paypal_pack_paid_in_its_own_tab_is_credited_once(self):
        game = self.open_game()
        # The checkout opens in a tab of its own, in front of the game's; the player pays there.
        checkout, target, diamonds, bought = self.open_paypal_checkout(game)
        self.assertEqual(game.page.eval("document.visibilityState"), "hidden")
        self.pay(checkout)

        # Back to the game's tab: the order is settled and credited, and its tab closed.
        game.page.send("Page.bringToFront")
        game.page.wait_for(game.diamonds_are(diamonds + bought), 15)
        game.shot("web_5_paid_in_a_tab.png")
        self.browser.wait_event("Target.targetDestroyed", timeout=10, where=lambda p: p["targetId"] == target)

        game.page.reload()
        game.started()
        game.run_frames(120)  # a purchase left unsettled is settled in the first frames
        self.assertEqual(game.text("UI/TopBar/Diamond/Value"), str(diamonds + bought))

    # --- the save carried out of the browser and back ---

    def open_settings(self, game, button):
        game.tap("UI/TopBar/Settings")
        game.wait_shown(SETTINGS + button, 10)
        game.tap(SETTINGS + button)

    def first_floor_bought(self, game):
        game.wait_shown(BUILDING + "Barrier/Enable/UnlockCash")
        game.tap(BUILDING + "Barrier/Enable/UnlockCash")
        game.wait_shown(BUILDING + "Kitchen_0/Tap", 10)
        return game.text("UI/TopBar/Cash/Value")

    def test_a_save_downloaded_as_a_file_comes_back_through_the_file_chooser_in_a_fresh_game(self):
        folder = tempfile.mkdtemp(prefix="kt-web-downloads-")
        self.addCleanup(shutil.rmtree, folder, True)
        game = self.open_game()
        cash = self.first_floor_bought(game)
        self.browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder,
                                                          "eventsEnabled": True})
        self.open_settings(game, "Files/SaveFile")
        began = self.browser.wait_event("Browser.downloadWillBegin", timeout=15)
        name = began["suggestedFilename"]
        self.assertRegex(name, r"^kitchen-tower-save-\d{4}-\d\d-\d\d-\d{6}\.json$")
        self.browser.wait_event("Browser.downloadProgress", timeout=15,
                                where=lambda p: p["guid"] == began["guid"] and p["state"] == "completed")
        path = os.path.join(folder, name)
        with open(path) as f:
            saved = json.load(f)
        self.assertEqual(len(saved["restaurant"][0]["kitchen"]), 1, "the download is not the game as it is")
        game.wait_shown("UI/Notification/Warning", 10)
        self.assertEqual(game.text("UI/Notification/Warning/Text"), "Your save is in your downloads.")
        game.run_frames(30)  # the box grown in
        game.shot("web_6_save_downloaded.png")

        # Another phone, or the same one with its storage cleared: a new game.
        fresh = cdp.Browser()
        self.addCleanup(fresh.close)
        other = Game(fresh.open_page(self.sandbox.url))
        other.started()
        other.wait_shown(BUILDING + "Barrier/Enable/UnlockCash")
        self.assertFalse(other.shown(BUILDING + "Kitchen_0"))
        other.page.send("Page.setInterceptFileChooserDialog", {"enabled": True})

        def choose(chosen):
            opened = fresh.wait_event("Page.fileChooserOpened", other.page.session, timeout=15)
            other.page.send("DOM.setFileInputFiles", {"files": [chosen], "backendNodeId": opened["backendNodeId"]})

        # Larger than any save: refused by its size, before it is read.
        big = os.path.join(folder, "big.json")
        with open(big, "wb") as f:
            f.truncate(5 << 20)
        self.open_settings(other, "Files/OpenFile")
        choose(big)
        other.wait_shown("UI/SaveTransfer/Popup", 15)
        self.assertEqual(other.text("UI/SaveTransfer/Popup/Panel/Text"),
                         "The file cannot be opened: cannot read big.json: it holds 5242880 bytes, more than the "
                         "4 MiB a save may have.")
        other.tap("UI/SaveTransfer/Popup/Panel/Ok")
        other.wait_gone("UI/SaveTransfer/Popup", 10)

        other.tap(SETTINGS + "Files/OpenFile")
        choose(path)
        other.wait_shown("UI/Notification/Confirm", 15)
        self.assertEqual(other.text("UI/Notification/Confirm/Panel/Text"),
                         "Replace your game with the save from the file? The game you play now is kept as a backup.")
        other.shot("web_7_open_file_question.png")
        self.assertFalse(other.shown(BUILDING + "Kitchen_0"), "taken before the yes")
        other.tap("UI/Notification/Confirm/Panel/Yes")
        other.wait_shown(BUILDING + "Kitchen_0/Tap", 15)
        self.assertEqual(other.text("UI/TopBar/Cash/Value"), cash)
        other.run_frames(30)
        other.shot("web_8_file_in_play.png")
        # In the store, not only on the screen.
        other.page.reload()
        other.started()
        self.assertTrue(other.shown(BUILDING + "Kitchen_0"), "the opened save is gone after a reload")

    def test_a_copied_save_is_pasted_back_from_the_clipboard_once_the_browser_allows_it(self):
        origin = self.sandbox.url.rstrip("/")
        self.browser.send("Browser.grantPermissions", {"origin": origin,
                                                       "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        game = self.open_game()
        game.page.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
        cash = self.first_floor_bought(game)
        self.open_settings(game, "Transfer/CopySave")
        game.wait_shown("UI/Notification/Warning", 10)
        self.assertIn('"kitchen"', game.page.eval("navigator.clipboard.readText()"))

        # The page left and its storage cleared, then the game again: a new game, and a page that
        # holds no text of its own, so only the system clipboard has the save.
        game.page.navigate("about:blank")
        game.page.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
        game.page.navigate(self.sandbox.url)
        game.started()
        game.wait_shown(BUILDING + "Barrier/Enable/UnlockCash")
        self.assertFalse(game.shown(BUILDING + "Kitchen_0"), "the storage was not cleared")

        # Allowed: read straight from the clipboard, and asked about first; a no changes nothing.
        self.open_settings(game, "Transfer/PasteSave")
        game.wait_shown("UI/Notification/Confirm", 15)
        self.assertEqual(game.text("UI/Notification/Confirm/Panel/Text"),
                         "Replace your game with the pasted save? The game you play now is kept as a backup.")
        game.tap("UI/Notification/Confirm/Panel/No")
        game.wait_gone("UI/Notification/Confirm", 10)
        self.assertFalse(game.shown(BUILDING + "Kitchen_0"))

        # Refused: the player is told why and how to paste instead; nothing changes.
        self.browser.send("Browser.setPermission", {"origin": origin, "permission": {"name": "clipboard-read"},
                                                    "setting": "denied"})
        game.tap(SETTINGS + "Transfer/PasteSave")
        game.wait_shown("UI/SaveTransfer/Popup", 15)
        refusal = game.text("UI/SaveTransfer/Popup/Panel/Text")
        self.assertIn("the browser did not let the game read the clipboard", refusal)
        self.assertIn("Ctrl+V", refusal)
        game.shot("web_9_paste_refused.png")
        game.tap("UI/SaveTransfer/Popup/Panel/Ok")
        game.wait_gone("UI/SaveTransfer/Popup", 10)
        self.assertFalse(game.shown("UI/Notification/Confirm"))

        # The way it says: Ctrl+V into the page, then Paste save, still without the browser's leave.
        for kind in ("rawKeyDown", "keyUp"):
            key = {"type": kind, "modifiers": 2, "key": "v", "code": "KeyV", "windowsVirtualKeyCode": 86}
            if kind == "rawKeyDown":
                key["commands"] = ["paste"]
            game.page.send("Input.dispatchKeyEvent", key)
        game.tap(SETTINGS + "Transfer/PasteSave")
        game.wait_shown("UI/Notification/Confirm", 15)
        game.tap("UI/Notification/Confirm/Panel/Yes")
        game.wait_shown(BUILDING + "Kitchen_0/Tap", 15)
        self.assertEqual(game.text("UI/TopBar/Cash/Value"), cash)

    # --- the checkout on another site, which the game's tab cannot follow ---

    def test_a_pack_paid_on_another_sites_checkout_is_credited_once_when_the_player_comes_back(self):
        game = self.open_game_on_another_site()
        checkout, target, diamonds, bought = self.open_paypal_checkout(game)
        self.assertNotEqual(checkout.eval("location.origin"), game.page.eval("location.origin"))
        self.assertEqual(game.page.eval("document.visibilityState"), "hidden")
        # Back before paying: the game asks, finds it not paid yet and keeps the checkout open.
        game.page.send("Page.bringToFront")
        note = "UI/WebViewCanvas/MobilePlatform/WebView/Text"
        game.page.wait_for("Module.ccall('kt_probe_text', 'string', ['string'], [%r]).includes('not confirmed')"
                           % note, 15)
        game.shot("web_10_not_paid_yet.png")
        self.assertTrue(game.shown("UI/WebViewCanvas"))
        self.assertEqual(game.text("UI/TopBar/Diamond/Value"), str(diamonds))
        self.assertEqual(checkout.eval("location.pathname").count("/"), 2, "the checkout moved on by itself")
        checkout.send("Page.bringToFront")
        self.pay(checkout)  # its end page is another site's too: the game never sees it

        # Back to the game's tab: the game asks for the order, credits it and closes the checkout.
        game.page.send("Page.bringToFront")
        game.page.wait_for(game.diamonds_are(diamonds + bought), 15)
        self.assertTrue(self.game_logged(game, "OnPlayerBack"), "the player's return was not what asked")
        self.browser.wait_event("Target.targetDestroyed", timeout=10, where=lambda p: p["targetId"] == target)
        game.wait_gone("UI/WebViewCanvas", 10)
        game.wait_shown("UI/Notification/Warning", 10)
        self.assertIn("Received", game.text("UI/Notification/Warning/Text"))
        game.shot("web_11_credited_on_return.png")
        self.assertFalse(game.shown("UI/DepositInfoUI"), "a credit closes the deposit screen")

        game.page.reload()
        game.started()
        game.run_frames(120)  # a purchase left unsettled is settled in the first frames
        self.assertEqual(game.text("UI/TopBar/Diamond/Value"), str(diamonds + bought), "credited once")

    def test_a_pack_paid_while_the_player_stays_in_the_checkout_is_credited_by_the_games_own_look(self):
        game = self.open_game_on_another_site()
        # The game's window stays in sight beside the checkout's (two windows on a desktop): it goes
        # on running, and the player never comes back to it.
        game.page.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
        checkout, target, diamonds, bought = self.open_paypal_checkout(game)
        self.assertEqual(game.page.eval("document.visibilityState"), "visible")
        self.pay(checkout)
        # The game's own looks come on its real-time clock: moved on past the longest pause between
        # them, each time until the order is found paid (a look on the wire across a move may time out).
        for _ in range(3):
            game.move_monotonic(61)
            try:
                game.page.wait_for(game.diamonds_are(diamonds + bought), 5)
                break
            except cdp.CdpError:
                pass
        game.page.wait_for(game.diamonds_are(diamonds + bought), 1)
        self.assertFalse(self.game_logged(game, "OnPlayerBack"), "the player came back after all")
        self.browser.wait_event("Target.targetDestroyed", timeout=10, where=lambda p: p["targetId"] == target)
        game.wait_gone("UI/WebViewCanvas", 10)
        game.run_frames(120)
        self.assertEqual(game.text("UI/TopBar/Diamond/Value"), str(diamonds + bought), "credited once")

    def test_a_pack_paid_in_the_checkout_tab_left_open_by_a_reload_of_the_game_is_credited_once(self):
        game = self.open_game_on_another_site()
        checkout, target, diamonds, bought = self.open_paypal_checkout(game)
        # Back in the game's tab before paying, the player reloads it: the checkout's tab lives on.
        game.page.send("Page.bringToFront")
        game.page.reload()
        game.started()
        game.run_frames(120)  # the reloaded game has looked at the order once: not paid yet
        self.assertEqual(game.text("UI/TopBar/Diamond/Value"), str(diamonds))
        checkout.send("Page.bringToFront")
        self.pay(checkout)
        # Back to the reloaded game: it looks at the order again and credits it.
        game.page.send("Page.bringToFront")
        game.page.wait_for(game.diamonds_are(diamonds + bought), 20)
        game.page.reload()
        game.started()
        game.run_frames(120)
        self.assertEqual(game.text("UI/TopBar/Diamond/Value"), str(diamonds + bought), "credited once")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
