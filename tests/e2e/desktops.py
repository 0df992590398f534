"""The desktops the window is tried on, each a set of private processes.

A bare X server, Openbox on one, and headless Weston; the session bus with the
accessibility bus a screen reader listens on; a private print spooler. Nothing
here reads or changes the machine's own display, buses or printers.
"""

import os
import re
import select
import shlex
import shutil
import subprocess
import time
from pathlib import Path

SCREEN = (1280, 1024)


class MissingTool(Exception):
    """A tool a check needs is not installed: the check cannot run."""


def need(*tools):
    for tool in tools:
        if shutil.which(tool) is None and not os.access(tool, os.X_OK):
            raise MissingTool(f"{tool} is not installed")


def wait_for(predicate, seconds=15.0, step=0.05):
    """The first true value of `predicate` within `seconds`, or None.

    Errors count as "not yet": the objects asked are still being built."""
    end = time.monotonic() + seconds
    while True:
        try:
            value = predicate()
        except Exception:  # noqa: BLE001 - anything the half-built object raises
            value = None
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


class Service:
    """A background process with its output in a log file; stopped at the end."""

    def __init__(self, args, log: Path, env=None, **kwargs):
        self.log = log
        self._out = open(log, "wb")
        self.process = subprocess.Popen(args, stdout=self._out, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, env=env, **kwargs)

    def running(self):
        return self.process.poll() is None

    def tail(self, lines=15):
        try:
            return "\n".join(self.log.read_text(errors="replace").splitlines()[-lines:])
        except OSError:
            return ""

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._out.close()


class XServer:
    """A private Xvfb on a display it picks itself."""

    def __init__(self, work: Path):
        need("Xvfb", "xdotool", "xwininfo", "xprop")
        read_end, write_end = os.pipe()
        self.service = Service(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-noreset"], work / "xvfb.log", pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < end:
            ready, _, _ = select.select([read_end], [], [], 0.2)
            if ready:
                chunk = os.read(read_end, 32)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.service.stop()
            raise RuntimeError(f"Xvfb did not start:\n{self.service.tail()}")
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.service.stop()


class X:
    """The X tools, on one display."""

    def __init__(self, display):
        self.display = display

    def run(self, *args, check=True):
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"{args[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args])

    def windows_of(self, pid, name=None):
        args = ["search", "--all", "--onlyvisible", "--pid", pid]
        if name is not None:
            args += ["--name", f"^{re.escape(name)}$"]
        result = self.run("xdotool", *[str(a) for a in args], check=False)
        return [int(w) for w in result.split()]

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen, as the X server has it."""
        info = self.run("xwininfo", "-id", str(window))
        field = {k.strip(): v.strip() for k, v in
                 (line.split(":", 1) for line in info.splitlines() if ":" in line)}
        return (int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"]),
                int(field["Width"]), int(field["Height"]))

    def property(self, window, name):
        """A property's value as xprop prints it ("" when it is not set): after
        "= " for most types, after "# " for a window."""
        text = self.run("xprop", *(["-root"] if window is None else ["-id", str(window)]), name)
        found = re.match(r"[^(]*\([^)]*\)(?:\s*=\s*|:[^#]*#\s*)(.*)", text.strip())
        return found.group(1).strip() if found else ""

    def work_area(self):
        """The screen minus what panels keep, as the window manager says."""
        values = self.property(None, "_NET_WORKAREA")
        if not values:
            return (0, 0) + SCREEN
        return tuple(int(v) for v in values.split(",")[:4])

    def move_pointer(self, x, y):
        """Moves the pointer and waits until it is there (xdotool's own waiting
        would sit out its time limit when it is there already)."""
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        self.xdotool("click", button)

    def pointer(self):
        fields = dict(item.split(":") for item in self.xdotool("getmouselocation").split()
                      if ":" in item)
        return int(fields["x"]), int(fields["y"])


class Desktop:
    """Where the program's window lives, and how input reaches it.

    `x` asks the X server the window is on (None when it runs natively on
    Wayland); `input` is where pointer and keys are sent (None where nothing
    can send them)."""

    def __init__(self, name, env, x, input_x, window_manager):
        self.name = name
        self.env = env
        self.x = x
        self.input = input_x
        self.window_manager = window_manager
        self._stops = []

    def on_stop(self, stop):
        self._stops.append(stop)

    def stop(self):
        for stop in reversed(self._stops):
            stop()


def bare_x(work: Path):
    server = XServer(work)
    x = X(server.display)
    desktop = Desktop("x11", {"DISPLAY": server.display}, x, x, window_manager=False)
    desktop.on_stop(server.stop)
    return desktop


def openbox(work: Path):
    need("openbox")
    desktop = bare_x(work)
    try:
        config = work / "openbox-config"
        config.mkdir()
        env = dict(os.environ, DISPLAY=desktop.x.display, XDG_CONFIG_HOME=str(config))
        # Openbox claims the screen before it grabs its keys; the command it
        # runs once it is fully started is the sign that Alt+F4 reaches it.
        ready = work / "openbox-ready"
        manager = Service(["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(str(ready))}"],
                          work / "openbox.log", env=env)
        desktop.on_stop(manager.stop)
        if not wait_for(lambda: ready.exists() and desktop.x.property(
                None, "_NET_SUPPORTING_WM_CHECK"), 20):
            raise RuntimeError(f"Openbox did not take the screen:\n{manager.tail()}")
        desktop.name = "openbox"
        desktop.window_manager = True
        return desktop
    except BaseException:
        desktop.stop()
        raise


def weston(work: Path):
    """Weston with XWayland, headless. It has no seat: nothing can press
    anything there but a screen reader."""
    need("weston", "Xwayland")
    runtime = work / "weston-runtime"
    runtime.mkdir(mode=0o700)
    socket = "trekkomat-e2e"
    env = dict(os.environ, XDG_RUNTIME_DIR=str(runtime))
    for name in ("WAYLAND_DISPLAY", "DISPLAY"):
        env.pop(name, None)
    log = work / "weston.log"
    compositor = Service(
        ["weston", "--backend=headless-backend.so", "--xwayland", f"--socket={socket}",
         "--no-config", "--idle-time=0", f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
         f"--log={log}"],
        work / "weston.out", env=env)
    try:
        def xwayland_display():
            found = re.search(r"xserver listening on display (:\d+)", log.read_text(errors="replace"))
            return found.group(1) if found and (runtime / socket).exists() else None

        display = wait_for(xwayland_display, 30)
        if display is None:
            raise RuntimeError(f"Weston did not start:\n{compositor.tail()}")
        x = X(display)
        # XWayland starts with its first client; let that be this one, not the
        # program, whose window would otherwise race Weston's window manager
        # for its first place.
        if not wait_for(lambda: x.property(None, "_NET_SUPPORTING_WM_CHECK"), 30):
            raise RuntimeError(f"XWayland did not start:\n{compositor.tail()}")
        desktop = Desktop("weston", {"DISPLAY": display, "WAYLAND_DISPLAY": socket,
                                     "XDG_SESSION_TYPE": "wayland",
                                     "XDG_RUNTIME_DIR": str(runtime)},
                          x, None, window_manager=True)
        desktop.on_stop(compositor.stop)
        return desktop
    except BaseException:
        compositor.stop()
        raise


DESKTOPS = {
    "x11": bare_x,
    "openbox": openbox,
    "weston": weston,
}


class AccessibilityBus:
    """A private session bus and the accessibility bus on it.

    The test process itself joins them (through its environment) before the
    AT-SPI library is loaded, so Dogtail reads what a screen reader would."""

    LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

    def __init__(self, work: Path):
        need("dbus-daemon", self.LAUNCHER)
        result = subprocess.run(
            ["dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1",
             "--print-pid=1", f"--address=unix:dir={work}"],
            capture_output=True, text=True, timeout=30, check=True)
        address, pid = result.stdout.split()
        self.bus_pid = int(pid)
        self.env = {"DBUS_SESSION_BUS_ADDRESS": address}
        os.environ.update(self.env)
        # The launcher asks no display: the bus address comes through D-Bus.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.launcher = Service([self.LAUNCHER, "--launch-immediately"], work / "at-spi.log",
                                env=env)

    def stop(self):
        self.launcher.stop()
        try:
            os.kill(self.bus_pid, 15)
        except ProcessLookupError:
            pass


class Spooler:
    """The project's private CUPS spooler; its default queue writes PDF files."""

    def __init__(self, script: Path):
        need("pdftotext")
        result = subprocess.run(["bash", str(script), "start"], capture_output=True, text=True,
                                timeout=120)
        if result.returncode != 0:
            raise RuntimeError(f"the test spooler did not start: {result.stderr.strip()}")
        self.env = {}
        for line in result.stdout.splitlines():
            words = shlex.split(line)
            if len(words) == 2 and words[0] == "export":
                name, value = words[1].split("=", 1)
                self.env[name] = value
        self.script = script
        self.folder = Path(self.env["TREKKOMAT_TEST_CUPS"])

    @property
    def output(self):
        """The file the default queue writes each job into, replacing the last."""
        return self.folder / "out" / f"{self.env['LPDEST']}.pdf"

    def idle(self):
        env = dict(os.environ, **self.env)
        result = subprocess.run(["lpstat", "-o"], env=env, capture_output=True, text=True,
                                timeout=30)
        return result.returncode == 0 and not result.stdout.strip()

    def stop(self):
        subprocess.run(["bash", str(self.script), "stop"], env=dict(os.environ, **self.env),
                       capture_output=True, timeout=60)
