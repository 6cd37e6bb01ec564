"""Figures of the browser build (printed, never asserted): the download, the first frame after
navigation, a frame of the busy 30-floor building beside the desktop build's, and where a save's
copy to IndexedDB happens. Usage: bench/browser_build/web_figures.py [BUILD_DIR] (default build/)."""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(root, "tests", "browser_build"))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
web = os.path.join(build, "web")
sys.argv = [sys.argv[0], os.path.join(build, "servers/sandbox/kt-sandbox"), web]
import cdp  # noqa: E402
import web_game_test as game_test  # noqa: E402


def native_step_ms(save_text):
    """The desktop game's own step of the same building: the headless game (no drawing) run for
    60 and for 10 seconds of game time on the save; the difference over the 3000 frames between."""
    conf = json.load(open(os.path.join(root, "content", "configuration.json")))
    times = {}
    for seconds in (10, 60):
        with tempfile.TemporaryDirectory() as folder:
            game = os.path.join(build, "src/app/kitchen-tower")
            subprocess.run([game, "--headless", "--data-dir", folder, "--seconds", "0.1"], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            c = sqlite3.connect(os.path.join(folder, "prefs.sqlite3"))
            c.execute("update prefs set value=? where key=?", (save_text, conf["general"]["dataName"]))
            c.commit()
            c.close()
            start = time.perf_counter()
            subprocess.run([game, "--headless", "--data-dir", folder, "--seconds", str(seconds)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times[seconds] = time.perf_counter() - start
    return (times[60] - times[10]) * 1000 / (50 * 60)


def busy_save():
    """The 30-floor building of scripts/measure-idle.sh: every floor at the level with the most
    cooks, every station managed; its JSON text."""
    conf = json.load(open(os.path.join(root, "content", "configuration.json")))
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([os.path.join(build, "src/app/kitchen-tower"), "--headless", "--data-dir", folder,
                        "--seconds", "1"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        c = sqlite3.connect(os.path.join(folder, "prefs.sqlite3"))
        key = conf["general"]["dataName"]
        rec = json.loads(c.execute("select value from prefs where key=?", (key,)).fetchone()[0])
    r = rec["restaurant"][0]
    rec["tutorialCompleted"] = [1, 2, 3, 4, 5, 6]
    floors = 30
    level = max(conf["kitchen"]["bonusTransporterLevel"])
    r["restaurant"]["level"] = max(conf["restaurant"]["bonusWaiterLevel"])
    r["elevator"]["level"] = 50
    r["kitchen"] = [{"level": level, "floor": i, "cash": 0} for i in range(floors)]

    def manager(where, floor=0):
        return {"assign": True, "price": 0, "kitchenFloor": floor, "remainingTime": 0, "lastActive": r["dateTime"],
                "location": where, "skill": 0, "state": 0, "experience": 0}
    r["profile"] = [manager(0, i) for i in range(floors)] + [manager(1), manager(2)]
    return json.dumps(rec)


def desktop_frame_ms():
    """The desktop build's step of the same building and its whole drawn frame, in ms (bench_stations)."""
    bench = os.path.join(build, "bench/economy/bench_stations")
    if not os.path.exists(bench):
        return None
    out = subprocess.run([bench, "--benchmark_filter=BM_BusyBuilding(Rendered)?Frame/30(/0)?$",
                          "--benchmark_format=json"], capture_output=True, text=True).stdout
    out = out[out.index("{"):]  # after the line of targets it prints first
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}
    runs = {b["name"]: b["real_time"] * scale[b["time_unit"]] for b in json.loads(out)["benchmarks"]}
    return runs.get("BM_BusyBuildingFrame/30"), runs.get("BM_BusyBuildingRenderedFrame/30/0")


def main():
    sizes = {}
    for name in ("kitchen-tower.html", "kitchen-tower.js", "kitchen-tower.wasm", "kitchen-tower.data"):
        sizes[name] = (os.path.getsize(os.path.join(web, name)), os.path.getsize(os.path.join(web, name + ".gz")))
    print("download: %.2f MB as sent (gzip), %.2f MB unpacked" % (sum(g for _, g in sizes.values()) / 1e6,
                                                                  sum(s for s, _ in sizes.values()) / 1e6))
    for name, (plain, packed) in sizes.items():
        print("  %-20s %9d bytes, %9d gzip" % (name, plain, packed))

    sandbox = game_test.Sandbox()
    browser = cdp.Browser()
    try:
        page = browser.open_page()
        game = game_test.Game(page)
        firsts = []
        for visit in ("first visit", "reload", "reload"):
            if visit == "first visit":
                page.navigate(sandbox.url)
            else:
                page.reload()
            page.wait_for("Module.ktFirstFrameMs > 0", 20)
            firsts.append(page.eval("Module.ktFirstFrameMs"))
        print("first frame after navigation: %s ms (first visit, then reloads; loopback)" %
              ", ".join("%.0f" % f for f in firsts))

        # The busy building, pasted in as a player moves a save.
        game.started()
        text = busy_save()
        page.eval("(() => { const d = new DataTransfer(); d.setData('text/plain', %s);"
                  " document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d})); })()" % json.dumps(text))
        game.wait_shown("UI/TopBar/Settings")
        game.tap("UI/TopBar/Settings")
        game.wait_shown("UI/SettingPopup/Popup/Panel/Transfer/PasteSave")
        game.tap("UI/SettingPopup/Popup/Panel/Transfer/PasteSave")
        page.wait_for("Module.ccall('kt_probe_shown', 'number', ['string'], ['UI/Notification/Confirm/Panel/Yes']) === 1"
                      " || Module.ccall('kt_probe_shown', 'number', ['string'], ['UI/SaveTransfer/Popup']) === 1", 20)
        if game.shown("UI/SaveTransfer/Popup"):
            raise RuntimeError("the busy save was refused: " + game.text("UI/SaveTransfer/Popup/Panel/Text"))
        game.tap("UI/Notification/Confirm/Panel/Yes")
        game.wait_shown("UI/Building/Viewport/Content/Kitchen_29", 20)
        game.run_frames(120)
        page.eval("Module.ktFrameStats.reset()")
        game.run_frames(600, 60)
        stats = page.eval("Module.ktFrameStats.read()")
        step = stats["stepMs"] / stats["steps"]
        draw = stats["drawMs"] / stats["turns"]
        game.shot("web_busy_building.png")
        print("busy 30-floor building in headless Chromium: a game step %.3f ms, drawing what changed %.3f ms a turn"
              % (step, draw))
        native = native_step_ms(text)
        print("  the desktop game's step of the same save (headless, no drawing): %.3f ms; the page's is %.2fx"
              % (native, step / native))
        desktop = desktop_frame_ms()
        if desktop:
            print("  bench_stations (the building's stations alone): a step %.3f ms, a step with the whole frame"
                  " drawn %.3f ms" % desktop)
        print("saves: %d copies to IndexedDB finished; the longest write on the frame %.3f ms (SQLite in the page's"
              " memory and handing the files to IndexedDB), the copy itself off the frame" %
              (page.eval("Module.ktSaveFlushes"), page.eval("Module.ktLongestSaveMs || 0")))
    finally:
        browser.close()
        sandbox.stop()


main()
