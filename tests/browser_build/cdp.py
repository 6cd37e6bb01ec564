"""Headless Chromium driven over its DevTools pipe (NUL-framed JSON on descriptors 3 and 4),
for the browser build's tests and figures. Waits are on events and answers, each bounded."""
import base64
import json
import os
import select
import shutil
import subprocess
import tempfile
import time


def find_chromium():
    for path in ("/usr/lib/chromium/chromium", shutil.which("chromium") or ""):
        if path and os.access(path, os.X_OK):
            return path
    raise RuntimeError("no Chromium (install the Debian package chromium)")


class CdpError(RuntimeError):
    pass


class Browser:
    """One headless Chromium with a profile of its own (kept across restart())."""

    def __init__(self, width=390, height=844, profile=None):
        self.width, self.height = width, height
        self.profile = profile or tempfile.mkdtemp(prefix="kt-web-profile-")
        self.own_profile = profile is None
        self.proc = None
        self.start()

    def start(self):
        to_child_r, to_child_w = os.pipe()
        from_child_r, from_child_w = os.pipe()
        os.set_inheritable(to_child_r, True)
        os.set_inheritable(from_child_w, True)
        args = [find_chromium(), "--headless=new", "--remote-debugging-pipe", "--no-first-run",
                "--no-default-browser-check", "--disable-gpu-sandbox", "--no-sandbox",
                "--user-data-dir=" + self.profile, "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--window-size=%d,%d" % (self.width, self.height), "about:blank"]

        def fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)
            os.setsid()

        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=fds, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, close_fds=True)
        os.close(to_child_r)
        os.close(from_child_w)
        self.w, self.r = to_child_w, from_child_r
        self.buf = b""
        self.next_id = 1
        self.events = []
        self.sessions = {}

    # --- the wire ---
    def _read(self, timeout):
        ready, _, _ = select.select([self.r], [], [], timeout)
        if not ready:
            return False
        chunk = os.read(self.r, 1 << 20)
        if not chunk:
            raise CdpError("the browser went away")
        self.buf += chunk
        while b"\0" in self.buf:
            msg, self.buf = self.buf.split(b"\0", 1)
            self.events.append(json.loads(msg))
        return True

    def send(self, method, params=None, session=None, timeout=20):
        mid = self.next_id
        self.next_id += 1
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self.w, json.dumps(msg).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            for i, m in enumerate(self.events):
                if m.get("id") == mid:
                    del self.events[i]
                    if "error" in m:
                        raise CdpError("%s: %s" % (method, m["error"]))
                    return m.get("result", {})
            left = deadline - time.time()
            if left <= 0:
                raise CdpError("no answer to %s in %s s" % (method, timeout))
            self._read(left)

    def wait_event(self, method, session=None, timeout=20, where=lambda p: True):
        deadline = time.time() + timeout
        while True:
            for i, m in enumerate(self.events):
                if m.get("method") == method and (session is None or m.get("sessionId") == session) \
                        and where(m.get("params", {})):
                    del self.events[i]
                    return m["params"]
            left = deadline - time.time()
            if left <= 0:
                raise CdpError("no %s in %s s" % (method, timeout))
            self._read(left)

    def drain(self):
        while self._read(0):
            pass
        self.events = [m for m in self.events if "id" in m]

    # --- pages ---
    def open_page(self, url="about:blank"):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        return self.attach(target, url)

    def attach(self, target, url=None):
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        page.setup()
        if url:
            page.navigate(url)
        return page

    def close(self):
        if self.proc and self.proc.poll() is None:
            try:
                self.send("Browser.close", timeout=5)
                self.proc.wait(10)
            except Exception:
                os.killpg(self.proc.pid, 9)
                self.proc.wait()
        for fd in (getattr(self, "w", None), getattr(self, "r", None)):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.proc = None

    def restart(self):
        self.close()
        self.start()

    def __del__(self):
        self.close()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session, target):
        self.b, self.session, self.target = browser, session, target

    def send(self, method, params=None, timeout=20):
        return self.b.send(method, params, self.session, timeout)

    def setup(self):
        self.send("Page.enable")
        self.send("Runtime.enable")
        # A phone: its portrait screen, its pixel ratio, touch as its pointer.
        self.send("Emulation.setDeviceMetricsOverride", {"width": self.b.width, "height": self.b.height,
                  "deviceScaleFactor": 3, "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def navigate(self, url, timeout=20):
        self.send("Page.navigate", {"url": url})
        self.b.wait_event("Page.loadEventFired", self.session, timeout)

    def reload(self, timeout=20):
        self.send("Page.reload")
        self.b.wait_event("Page.loadEventFired", self.session, timeout)

    def eval(self, expression, timeout=20):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      timeout)
        if "exceptionDetails" in r:
            raise CdpError("%s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def wait_for(self, expression, timeout=30, step=0.05):
        """Until the expression is truthy in the page (polled each step; bounded)."""
        deadline = time.time() + timeout
        while True:
            value = self.eval(expression)
            if value:
                return value
            if time.time() > deadline:
                raise CdpError("still false after %s s: %s" % (timeout, expression))
            self.b._read(step)

    def tap(self, x, y):
        """A finger down and up at page pixels (x, y)."""
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def drag(self, x, y0, y1, steps=8):
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y0}]})
        for i in range(1, steps + 1):
            y = y0 + (y1 - y0) * i / steps
            self.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [{"x": x, "y": y}]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
