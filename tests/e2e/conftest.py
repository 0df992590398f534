"""The end-to-end harness: the built program on real desktops, read and driven
as a screen reader does.

    python3 -m pytest tests/e2e --app build/src/app/Trekkomat --desktop openbox

The harness starts and stops everything it needs (the X server, the window
manager or compositor, the session and accessibility buses, the print
spooler). A check that cannot run for a missing tool is skipped, and a run
with a skipped check ends with exit code 77, which ctest reports as skipped;
under CI=true a missing tool is a failure instead.
"""

import importlib.util
import os
import shutil
import sys
import tempfile
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

import desktops  # noqa: E402 - after the path above

ROOT = Path(__file__).resolve().parents[2]
SKIPPED = 77
STARTS = 3


def pytest_addoption(parser):
    parser.addoption("--app", help="the built program (Trekkomat)")
    parser.addoption("--desktop", action="append", choices=sorted(desktops.DESKTOPS),
                     help="the desktops to try the window on (repeatable; default: all)")
    parser.addoption("--screenshots", metavar="DIR",
                     help="keep pictures of the window after Start and on the Help page in DIR "
                          "(resources/screenshots holds the ones the AppStream file shows)")
    parser.addoption("--keep", action="store_true",
                     help="keep the work folder (logs, saved files) and print its path")


def pytest_configure(config):
    config.addinivalue_line("markers", "desktops(*names): the desktops a check runs on")
    # The buses come first: Dogtail and the AT-SPI library join them as the
    # checks are collected.
    config.e2e_work = Path(tempfile.mkdtemp(prefix="trekkomat-e2e."))
    # Private folders for everything the buses and programs keep: the
    # accessibility bus's socket lives under the runtime folder (or, without
    # one, at a fixed place in the user's cache, where another run would take
    # it over).
    for name in ("XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"):
        folder = config.e2e_work / name.lower()
        folder.mkdir(mode=0o700)
        os.environ[name] = str(folder)
    try:
        for module in ("pyatspi", "dogtail"):
            if importlib.util.find_spec(module) is None:
                raise desktops.MissingTool(f"the Python module {module} is not installed")
        config.e2e_bus = desktops.AccessibilityBus(config.e2e_work)
    except desktops.MissingTool as missing:
        shutil.rmtree(config.e2e_work, ignore_errors=True)
        if os.environ.get("CI") == "true":
            pytest.exit(f"{missing} (not skippable under CI)", returncode=1)
        pytest.exit(f"skipped: {missing}", returncode=SKIPPED)
    from dogtail.config import config as dogtail

    dogtail.checkForA11y = False
    dogtail.logDebugToFile = False
    dogtail.logDebugToStdOut = False
    dogtail.searchBackoffDuration = 0.1
    dogtail.actionDelay = 0.05
    dogtail.defaultDelay = 0.05


def pytest_unconfigure(config):
    bus = getattr(config, "e2e_bus", None)
    if bus is not None:
        bus.stop()
    work = getattr(config, "e2e_work", None)
    if work is None:
        return
    if config.getoption("keep"):
        print(f"\ne2e work folder: {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)


def pytest_generate_tests(metafunc):
    if "desktop" in metafunc.fixturenames:
        marker = metafunc.definition.get_closest_marker("desktops")
        names = marker.args if marker else ("x11", "openbox")
        metafunc.parametrize("desktop", names, indirect=True, scope="session")
    if "start" in metafunc.fixturenames:
        # Placement races show on a later start as often as on the first.
        metafunc.parametrize("start", range(1, STARTS + 1), ids=lambda n: f"start{n}")


def pytest_collection_modifyitems(config, items):
    # Only the desktops asked for; a check meant for others is not run, which
    # is not the same as skipped.
    # One desktop after another, in the order named, never two at once more
    # than needed.
    order = {name: i for i, name in enumerate(config.getoption("desktop")
                                                or sorted(desktops.DESKTOPS))}

    def desktop_of(item):
        call = getattr(item, "callspec", None)
        return call.params.get("desktop") if call else None

    items.sort(key=lambda item: order.get(desktop_of(item), -1))
    wanted = config.getoption("desktop")
    if not wanted:
        return
    keep, drop = [], []
    for item in items:
        desktop = desktop_of(item)
        (keep if desktop is None or desktop in wanted else drop).append(item)
    if drop:
        config.hook.pytest_deselected(items=drop)
        items[:] = keep


def cannot_run(why):
    if os.environ.get("CI") == "true":
        pytest.fail(f"{why} (not skippable under CI)", pytrace=False)
    pytest.skip(why)


@pytest.fixture(scope="session")
def work(request):
    return request.config.e2e_work


@pytest.fixture(scope="session")
def app(request):
    path = request.config.getoption("app") or ROOT / "build/src/app/Trekkomat"
    path = Path(path).resolve()
    if not os.access(path, os.X_OK):
        pytest.fail(f"no program at {path} (build it first)", pytrace=False)
    return path


@pytest.fixture(scope="session")
def bus(request):
    return request.config.e2e_bus


@pytest.fixture(scope="session")
def desktop(request, work):
    # A desktop may be made again when the checks come back to it.
    folder = Path(tempfile.mkdtemp(prefix=f"{request.param}.", dir=work))
    try:
        desktop = desktops.DESKTOPS[request.param](folder)
    except desktops.MissingTool as missing:
        cannot_run(str(missing))
    yield desktop
    desktop.stop()


@pytest.fixture(scope="session")
def spooler(work):
    try:
        spooler = desktops.Spooler(ROOT / "scripts/test-printer.sh")
    except desktops.MissingTool as missing:
        cannot_run(str(missing))
    yield spooler
    spooler.stop()


@pytest.fixture
def launch(app, work, desktop, bus, spooler):
    """Starts the program (as often as a check needs), with the private
    spooler's queue as the default printer; what is still running at the end
    of the check is ended."""
    from program import Program

    started = []

    def start(**options):
        program = Program(app, work, desktop, bus, spooler=spooler, **options)
        started.append(program)
        return program

    yield start
    for program in started:
        program.kill()
        program.wait_gone_from_bus()


@pytest.fixture
def program(launch):
    return launch()


@pytest.fixture
def screenshot(request, desktop, start):
    """Keeps a picture of the window under a name, once (on the bare X server's
    first start), when --screenshots asks for them."""
    folder = request.config.getoption("screenshots")

    def keep(program, name):
        if folder is None or desktop.name != "x11" or start != 1:
            return
        from program import keep_picture

        keep_picture(program, Path(folder) / f"{name}.png")

    return keep


@pytest.fixture
def english():
    return ROOT / "lang/english.lng"


@pytest.hookimpl(trylast=True)
def pytest_sessionfinish(session, exitstatus):
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    skipped = reporter is not None and reporter.stats.get("skipped")
    if skipped and exitstatus == pytest.ExitCode.OK:
        session.exitstatus = SKIPPED
