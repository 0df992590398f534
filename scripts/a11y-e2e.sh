#!/usr/bin/env bash
# What a screen reader meets, end to end: runs the built program on Xvfb with
# Qt's AT-SPI bridge on a private accessibility bus, as Orca would find it,
# presses Start through AT-SPI and walks the tree: every control's role and
# name, the result table (rows, columns, headers, cells), the caption bar's
# tabs and the field names. Once as built (the Dutch texts) and once beside
# the shipped English language file.
#
#   scripts/a11y-e2e.sh [path/to/Trekkomat]     (default: build/src/app/Trekkomat)
#
# Without the tools the script skips, except under CI=true, where that is a
# failure. Debian packages: xvfb dbus at-spi2-core python3-pyatspi.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/common.sh"
app=${1:-$root/build/src/app/Trekkomat}

fail() {
  echo "a11y-e2e.sh: FAIL: $*" >&2
  exit 1
}
skip() {
  [ "${CI:-}" = "true" ] && fail "$* (not skippable under CI)"
  echo "a11y-e2e.sh: SKIPPED: $*"
  exit 0
}
step() { echo "a11y-e2e.sh: $*"; }

[ -x "$app" ] || fail "no program at $app (build it first)"
app=$(cd "$(dirname "$app")" && pwd)/$(basename "$app")
for tool in Xvfb xwininfo dbus-run-session; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "$launcher is not installed (at-spi2-core)"
# The distribution's Python carries pyatspi; another one first on PATH may not.
python=""
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import pyatspi' >/dev/null 2>&1; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || skip "no python3 with pyatspi (python3-pyatspi)"

work=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-a11y.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Two installations: the program alone, and the program beside the shipped
# language file.
mkdir -p "$work/dutch" "$work/english"
cp "$app" "$work/dutch/Trekkomat"
cp "$app" "$work/english/Trekkomat"
cp "$root/lang/english.lng" "$work/english/english.lng"

start_xvfb "$work" || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
step "Xvfb on $DISPLAY"

# The walker: finds the program on the accessibility bus, presses Start and
# checks what a screen reader would read.
cat >"$work/walk.py" <<'PYTHON'
import sys
import time

import pyatspi

language, program = sys.argv[1], sys.argv[2]
EXPECTED = {
    "dutch": dict(start="Start", print="Afdrukken", save="Opslaan", grid="Getrokken reeksen",
                  game="Lottospel", fields=["T/m getal", "Aantal getallen", "Aantal trekkingen"],
                  pages=["Lotto", "Help"], explanation="Hoe speel ik een lottospel?"),
    "english": dict(start="Start", print="Print", save="Save", grid="Drawn series",
                    game="Lottery game",
                    fields=["Up to number", "Numbers per series", "Number of draws"],
                    pages=["Lotto", "Help"], explanation="How do I play a lottery game?"),
}[language]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"  FAILED: {what}")
    return condition


def wait_for(predicate, seconds=15.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = predicate()
        except Exception:  # the tree is still being built
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        if candidate is not None and candidate.name == "Trekkomat":
            return candidate
    return None


def fresh(accessible):
    # Qt's objects change under the reader; never read a cached value.
    try:
        accessible.clear_cache()
    except Exception:
        pass
    return accessible


def has(accessible, state):
    return fresh(accessible).getState().contains(state)


def walk(accessible, depth=0, out=None):
    """Every object under `accessible`, the table's cells left out."""
    out = [] if out is None else out
    out.append((depth, accessible))
    if accessible.getRoleName() == "table":
        return out
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)
    return out


def find(root, role, name=None):
    for _, accessible in walk(root):
        if accessible.getRoleName() == role and (name is None or accessible.name == name):
            return accessible
    return None


def labels(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def press(accessible):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            return action.doAction(i)
    return action.doAction(0)


def key_binding(accessible):
    try:
        action = accessible.queryAction()
        return action.getKeyBinding(0) if action.nActions else ""
    except NotImplementedError:
        return ""


def table_texts(table):
    grid = table.queryTable()
    return [[fresh(grid.getAccessibleAt(r, c)).name for c in range(grid.nColumns)]
            for r in range(grid.nRows)]


app = wait_for(find_app)
if app is None:
    print("  FAILED: the program did not appear on the accessibility bus")
    sys.exit(1)
frame = wait_for(lambda: find(app, "frame"))
check(frame is not None and frame.name == "Trekkomat", "a frame named Trekkomat")
table = wait_for(lambda: find(app, "table", EXPECTED["grid"]))
if not check(table is not None, f"a table named {EXPECTED['grid']!r}"):
    sys.exit(1)

# Start, pressed as a screen reader presses it.
start = find(app, "push button", EXPECTED["start"])
check(start is not None, f"a push button {EXPECTED['start']!r}")
before = table_texts(table)
press(start)
after = wait_for(lambda: (lambda t: t if t != before else None)(table_texts(table)))
check(after is not None, "Start drew new series into the table")

grid = table.queryTable()
check(grid.nRows == 10 and grid.nColumns == 6,
      f"10 rows and 6 columns (got {grid.nRows} and {grid.nColumns})")
headers = [grid.getColumnHeader(c).name for c in range(grid.nColumns)]
check(headers == [f"B{c + 1}" for c in range(6)], f"column headers B1..B6 (got {headers})")
check(fresh(grid.getColumnHeader(0)).getRoleName() in ("table column header", "column header"),
      "headers are column headers")
rows = table_texts(table)
for r in (0, 4, 9):
    numbers = [int(text) for text in rows[r]] if all(t.isdigit() for t in rows[r]) else []
    check(len(numbers) == 6 and numbers == sorted(set(numbers)) and 1 <= numbers[0]
          and numbers[-1] <= 45, f"row {r + 1} holds six ascending numbers of 1..45 ({rows[r]})")
cell = fresh(grid.getAccessibleAt(0, 0))
check(cell.getRoleName() == "table cell", f"cells are table cells (got {cell.getRoleName()!r})")
check(grid.isRowSelected(0) and not grid.isRowSelected(1), "the first series is selected")

# The caption bar's tabs.
tabs = find(app, "page tab list")
check(tabs is not None and tabs.childCount == 2, "a page tab list with two tabs")
lotto, help_tab = tabs.getChildAtIndex(0), tabs.getChildAtIndex(1)
check([lotto.name, help_tab.name] == ["Lotto", "Help"],
      f"tabs Lotto and Help (got {lotto.name!r}, {help_tab.name!r})")
check(has(lotto, pyatspi.STATE_SELECTED) and not has(help_tab, pyatspi.STATE_SELECTED),
      "Lotto is the selected tab")
explanation = next((a for _, a in walk(app) if a.getRoleName() == "label"
                    and a.name.startswith(EXPECTED["explanation"])), None)
check(explanation is not None and "<" not in explanation.name,
      "the explanation as plain text")
press(help_tab)
check(wait_for(lambda: has(help_tab, pyatspi.STATE_SELECTED)
               and not has(lotto, pyatspi.STATE_SELECTED)
               and has(explanation, pyatspi.STATE_SHOWING)),
      "the Help tab selected shows the explanation")
press(lotto)
check(wait_for(lambda: has(lotto, pyatspi.STATE_SELECTED) and has(table, pyatspi.STATE_SHOWING)),
      "back on the Lotto tab")

# The fields, named by their labels, with the values the window starts with.
for name, value in zip(EXPECTED["fields"], (45, 6, 10)):
    field = find(app, "spin button", name)
    check(field is not None and name in labels(field), f"a spin button named {name!r}")
    check(field is not None and fresh(field).queryValue().currentValue == value,
          f"{name!r} holds {value}")
game = find(app, "combo box")
check(game is not None and labels(game) == [EXPECTED["game"]],
      f"the game list labelled {EXPECTED['game']!r}")
for role, name in [("push button", EXPECTED["print"]), ("push button", EXPECTED["save"]),
                   ("push button", "Help"), ("push button", "Close"), ("status bar", None)]:
    check(find(app, role, name) is not None, f"a {role} {name or ''}".rstrip())
for name in EXPECTED["pages"]:
    check(find(app, "panel", name) is not None, f"a panel {name!r}")

# What Orca would read: every object with its role and name.
print(f"  controls as AT-SPI reports them ({language}):")
for depth, accessible in walk(app):
    role = accessible.getRoleName()
    name = accessible.name.replace("\n", " ")
    if len(name) > 60:
        name = name[:57] + "..."
    extra = []
    if role == "table":
        t = accessible.queryTable()
        extra.append(f"{t.nRows} rows x {t.nColumns} columns, headers "
                     + " ".join(t.getColumnHeader(c).name for c in range(t.nColumns)))
    if labels(accessible):
        extra.append("labelled by " + ", ".join(repr(n) for n in labels(accessible)))
    if role == "spin button":
        extra.append(f"value {fresh(accessible).queryValue().currentValue:g}")
    binding = key_binding(accessible) if role in ("push button",) else ""
    if binding:
        extra.append(f"key {binding}")
    if has(accessible, pyatspi.STATE_SELECTED) and role == "page tab":
        extra.append("selected")
    print("    " + "  " * depth + f"{role} {name!r}" + (f" ({'; '.join(extra)})" if extra else ""))

if failures:
    print(f"  {len(failures)} check(s) failed")
    sys.exit(1)
PYTHON

# One accessibility bus for both runs, inside a private session bus; the
# bus launcher and the programs keep their files in this script's folder.
cat >"$work/session.sh" <<'SESSION'
set -u
work=$1 python=$2 launcher=$3
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
status=0
for language in dutch english; do
  (cd "$work" && unset QT_QPA_PLATFORM WAYLAND_DISPLAY &&
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$work/$language/Trekkomat") \
    >"$work/$language.log" 2>&1 &
  app_pid=$!
  echo "a11y-e2e.sh: $language"
  timeout 120 "$python" "$work/walk.py" "$language" "$work/$language/Trekkomat" || status=1
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
done
kill "$launcher_pid" 2>/dev/null
wait "$launcher_pid" 2>/dev/null
exit $status
SESSION

if ! dbus-run-session -- bash "$work/session.sh" "$work" "$python" "$launcher" \
  2> >(grep -v 'Failed to set fd limit' >&2); then
  for log in dutch english launcher; do
    [ -s "$work/$log.log" ] && echo "--- $log.log" >&2 && tail -n 20 "$work/$log.log" >&2
  done
  fail "what a screen reader reads is not as it should be (see above)"
fi
echo "a11y-e2e.sh: passed"
