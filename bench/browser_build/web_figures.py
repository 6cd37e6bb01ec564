"""Figures of the browser build (printed, never asserted): the download, the first frame after
navigation, a turn of the busy 30-floor building beside the desktop build's, and where a save's
copy to IndexedDB happens. Each figure of the page is taken in several runs, each in a browser of
its own, and given as min / median / max.
Usage: bench/browser_build/web_figures.py [BUILD_DIR] [--runs N] [--web DIR] [--profile FILE]
  BUILD_DIR  the desktop build (kt-sandbox, the game, bench_stations), default build/
  --runs N   runs of each figure of the page, default 3
  --web DIR  the page's files, default BUILD_DIR/web
  --profile FILE  one more run on the sharp screen under the DevTools' sampling profiler: the
             profile of its 600 frames into FILE (it opens in the DevTools' Performance panel), the
             functions that took most of the page's own time printed. With the names of the game's
             functions when the page was built by KT_WEB_PROFILING=1 scripts/web-build.sh (then
             --web BUILD_DIR/web-profiling). The profiled run counts in no other figure."""
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(root, "tests", "browser_build"))
args = sys.argv[1:]


def option(name, default):
    if name not in args:
        return default
    at = args.index(name)
    value = args[at + 1]
    del args[at:at + 2]
    return value


runs = int(option("--runs", 3))
web_option = option("--web", None)
profile_file = option("--profile", None)
build = os.path.abspath(args[0] if args else os.path.join(root, "build"))
web = os.path.abspath(web_option) if web_option else os.path.join(build, "web")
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


def desktop_ms():
    """The desktop build's step of the same building (bench_stations): alone, one after another
    (the painter having looked once, nothing drawn), and inside its window's turns (after a
    repaint, as the page's step is measured); and the window's turn (a step and a repaint of what
    changed in the kept frame, at one pixel to the picture's; the window's own showing of it not
    counted). In ms, lists over the benchmark's repetitions."""
    bench = os.path.join(build, "bench/economy/bench_stations")
    if not os.path.exists(bench):
        return None
    out = subprocess.run([bench, "--benchmark_filter=BM_BusyBuilding(Frame|WindowTurn|SharpWindowTurn)/30$",
                          "--benchmark_repetitions=%d" % runs, "--benchmark_format=json"],
                         capture_output=True, text=True).stdout
    out = out[out.index("{"):]  # after the line of targets it prints first
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            name = b.get("run_name", b["name"])
            times.setdefault(name, []).append(b["real_time"] * scale[b["time_unit"]])
            if "step_us" in b:
                times.setdefault(name + " step", []).append(b["step_us"] * 1e-3)
    return (times.get("BM_BusyBuildingFrame/30"), times.get("BM_BusyBuildingWindowTurn/30 step"),
            times.get("BM_BusyBuildingWindowTurn/30"), times.get("BM_BusyBuildingSharpWindowTurn/30"))


def spread(values, digits=3):
    """min / median / max"""
    v = sorted(values)
    form = "%%.%df" % digits
    return " / ".join(form % x for x in (v[0], statistics.median(v), v[-1]))


def load_busy_building(page, game, text):
    """The busy building, pasted in as a player moves a save."""
    game.started()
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


def print_profile(profile, top=15):
    """The functions that took most of the page's own time (what was not idle) in a profile."""
    nodes = {n["id"]: n for n in profile["nodes"]}
    deltas = profile["timeDeltas"][1:] + [0]
    spent = {}
    for sample, delta in zip(profile["samples"], deltas):
        name = nodes[sample]["callFrame"]["functionName"] or "(anonymous)"
        spent[name] = spent.get(name, 0) + delta
    busy = sum(t for name, t in spent.items() if name not in ("(idle)", "(program)"))
    print("  profile: the page's own time by function, as a share of it (self time):")
    for name, t in sorted(spent.items(), key=lambda kv: -kv[1])[:top + 2]:
        if name not in ("(idle)", "(program)"):
            print("    %5.1f%%  %s" % (100.0 * t / busy, name[:110]))


def measure_page(sandbox, text, scale_factor, shot=None, profile=None):
    """One run in a browser of its own with a phone's screen of scale_factor device pixels to the
    page's: the first frames after navigation (first visit, two reloads), then 600 frames of the
    busy building: (first frames, step ms, drawing ms a turn, whole turn ms, the canvas's size,
    the saves)."""
    browser = cdp.Browser()
    try:
        page = browser.open_page()
        page.send("Emulation.setDeviceMetricsOverride", {"width": browser.width, "height": browser.height,
                  "deviceScaleFactor": scale_factor, "mobile": True})
        game = game_test.Game(page)
        firsts = []
        for visit in ("first visit", "reload", "reload"):
            if visit == "first visit":
                page.navigate(sandbox.url)
            else:
                page.reload()
            page.wait_for("Module.ktFirstFrameMs > 0", 20)
            firsts.append(page.eval("Module.ktFirstFrameMs"))
        load_busy_building(page, game, text)
        game.run_frames(120)
        if profile:
            page.send("Profiler.enable")
            page.send("Profiler.setSamplingInterval", {"interval": 100})
            page.send("Profiler.start")
        page.eval("Module.ktFrameStats.reset()")
        game.run_frames(600, 60)
        stats = page.eval("Module.ktFrameStats.read()")
        if profile:
            recorded = page.send("Profiler.stop")["profile"]
            with open(profile, "w") as f:
                json.dump(recorded, f)
            print_profile(recorded)
        if shot:
            game.shot(shot)
        canvas = page.eval("Module.canvas.width + 'x' + Module.canvas.height")
        saves = (page.eval("Module.ktSaveFlushes"), page.eval("Module.ktLongestSaveMs || 0"))
        return (firsts, stats["stepMs"] / stats["steps"], stats["drawMs"] / stats["turns"],
                (stats["stepMs"] + stats["drawMs"]) / stats["turns"], canvas, saves)
    finally:
        browser.close()


def main():
    sizes = {}
    for name in ("kitchen-tower.html", "kitchen-tower.js", "kitchen-tower.wasm", "kitchen-tower.data"):
        sizes[name] = (os.path.getsize(os.path.join(web, name)), os.path.getsize(os.path.join(web, name + ".gz")))
    print("download: %.2f MB as sent (gzip), %.2f MB unpacked" % (sum(g for _, g in sizes.values()) / 1e6,
                                                                  sum(s for s, _ in sizes.values()) / 1e6))
    for name, (plain, packed) in sizes.items():
        print("  %-20s %9d bytes, %9d gzip" % (name, plain, packed))

    text = busy_save()
    sandbox = game_test.Sandbox()
    results = {}
    try:
        # A phone's sharp screen (three device pixels to the page's: the picture drawn at twice its
        # size), and a plain one (the picture one to one, as the desktop's window draws it).
        for scale_factor in (3, 1):
            results[scale_factor] = [measure_page(sandbox, text, scale_factor,
                                                  "web_busy_building_x%d.png" % scale_factor if i == 0 else None)
                                     for i in range(runs)]
        if profile_file:
            print("profiled run on a phone's sharp screen (600 frames, into %s):" % profile_file)
            measure_page(sandbox, text, 3, profile=profile_file)
    finally:
        sandbox.stop()

    sharp = results[3]
    print("first frame after navigation, loopback, ms (min / median / max of %d runs): first visit %s;"
          " reloads %s" % (runs, spread([r[0][0] for r in sharp], 0),
                           spread([f for r in sharp for f in r[0][1:]], 0)))
    desktop = desktop_ms()
    native = native_step_ms(text)
    print("busy 30-floor building, ms (min / median / max of %d runs of 600 frames):" % runs)
    for scale_factor, label in ((3, "a phone's sharp screen"), (1, "a plain screen")):
        r = results[scale_factor]
        print("  the page on %s (canvas %s): a game step %s; drawing what changed %s a turn; the whole turn %s"
              % (label, r[0][4], spread([x[1] for x in r]), spread([x[2] for x in r]), spread([x[3] for x in r])))
    print("  the desktop game's step of the same save (headless, no drawing): %.4f" % native)
    if desktop and all(desktop):
        alone, step, turn, sharp_turn = desktop
        print("  the desktop's bench_stations: a step %s one after another, %s inside the window's turns; a"
              " window's turn (a step and what changed repainted, not shown) %s at one pixel to the picture's,"
              " %s at two each way (1080x1920, as the page on a sharp screen)"
              % (spread(alone, 4), spread(step, 4), spread(turn), spread(sharp_turn)))
        for scale_factor, label, desk in ((3, "sharp", sharp_turn), (1, "plain", turn)):
            r = results[scale_factor]
            print("  the page's whole turn on the %s screen is %.2fx the desktop window's turn of the same pixels;"
                  " its step %.1fx the desktop's inside the window's turns"
                  % (label, statistics.median([x[3] for x in r]) / statistics.median(desk),
                     statistics.median([x[1] for x in r]) / statistics.median(step)))
    flushes = [x[5][0] for r in results.values() for x in r]
    longest = max(x[5][1] for r in results.values() for x in r)
    print("saves: %d to %d copies to IndexedDB finished a run; the longest write on the frame %.3f ms (SQLite in the"
          " page's memory and handing the files to IndexedDB), the copy itself off the frame" %
          (min(flushes), max(flushes), longest))


main()
