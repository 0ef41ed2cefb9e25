#!/usr/bin/python3
"""What a screen reader is told of the desktop window, read from the accessibility bus (AT-SPI)
as a screen reader reads it: the About box announced when it opens at start-up (and from F1),
with its texts and its button; the main window's controls, each with its name, its description and, for the
buttons, its access key; and, after a repair, the line that says how it ended.

    accessibility_check.py PROGRAM FOLDER

PROGRAM is TolvexRecover, started here on FOLDER/Day1.csv; run on an X display with a window
manager, in a D-Bus session whose accessibility bus is on (scripts/test-accessibility.sh).
Prints one line per check and "N passed, N failed"; exits 1 when any failed."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program, folder = sys.argv[1], sys.argv[2]
passed = failed = 0


def check(name, ok, seen=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok: {name}")
    else:
        failed += 1
        print(f"FAILED: {name}" + (f" (seen: {seen})" if seen else ""))


heard = []


def on_event(event):
    try:
        heard.append((event.type, event.source.getRoleName(), event.source.name))
    except Exception:  # a source gone meanwhile says nothing
        pass


def serve(seconds, until=lambda: False):
    """Serves the bus's events for up to `seconds`, or until `until` holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end and not until():
        while context.iteration(False):
            pass
        time.sleep(0.02)
    return until()


def heard_that(kind, role, name):
    return lambda: any(e[0].startswith(kind) and e[1] == role and e[2] == name for e in heard)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "TolvexRecover":
            return app
    return None


def find(node, role, name=None):
    """The first element under `node` with this role (and name)."""
    if node is None:
        return None
    if node.getRoleName() == role and (name is None or node.name == name):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def showing(node):
    return node is not None and node.getState().contains(pyatspi.STATE_SHOWING)


def press_key(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.getKeyBinding(i)
    return ""


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=False)


for kind in ("window:activate", "focus:"):
    pyatspi.Registry.registerEventListener(on_event, kind)

app_process = subprocess.Popen([program, os.path.join(folder, "Day1.csv")])
try:
    # Start-up: the About box, announced as it opens, its OK button with the keyboard.
    check("the About box is announced when it opens",
          serve(20, heard_that("window:activate", "dialog", "About")), heard)
    check("its OK button has the keyboard", serve(5, heard_that("focus", "push button", "OK")))
    about = find(application(), "dialog", "About")
    check("the About box is on the accessibility bus", showing(about))
    for text in ("Tolvex Data Recovery app", "Build 1.0.0.4"):
        check(f'the About box says "{text}"', find(about, "label", text) is not None)
    check("its button is named OK", find(about, "push button", "OK") is not None)
    key("Return")

    # The main window, then the save dialog for the data file named on the command line.
    check("the main window is on the accessibility bus",
          serve(20, lambda: showing(find(application(), "frame", "MainForm"))))
    check("the save dialog is announced",
          serve(20, heard_that("window:activate", "dialog", "Save Repaired File to")))
    form = find(application(), "frame", "MainForm")
    controls = [
        ("push button", "Start", "Alt+S"),
        ("push button", "Cancel", "Esc"),
        ("push button", "Open folder", "Alt+O"),
        ("push button", "Choose another place", "Alt+C"),
        ("progress bar", "Share of the data file read", None),
        ("menu bar", "Menu", None),
    ]
    for role, name, access in controls:
        control = find(form, role, name)
        check(f"the {role} {name!r} is named", control is not None)
        if control is None:
            continue
        check(f"the {role} {name!r} is described", control.description != "")
        if access is not None:
            binding = press_key(control)
            check(f"{name!r} is pressed with {access}", binding == access, binding)
    unnamed = [form]
    # Every element of the window has a name or a description a screen reader can say.
    while unnamed:
        node = unnamed.pop()
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            unnamed.append(child)
            if child.getRoleName() in ("push button", "progress bar", "label", "menu item"):
                if child.name == "" and child.description == "":
                    check(f"a {child.getRoleName()} says something", False)

    # The repair: the line below the controls is named by what it says.
    key("Return")
    check("after the repair, the Start button has the keyboard again",
          serve(30, heard_that("focus", "push button", "Start")))
    serve(1)
    copy = os.path.join(folder, "Day1.repaired.csv")
    status = find(form, "label", "Repaired with damage: saved to " + copy)
    check("the line below the controls says how the repair ended", status is not None)
    check("and is described", status is not None and status.description != "")
    check("Open folder shows", showing(find(form, "push button", "Open folder")))
    count = find(form, "label", "    36 Points repaired")
    check("the count is named by the count", count is not None)

    # Help > About by its key: the box is announced again.
    heard.clear()
    key("F1")
    check("F1's About box is announced",
          serve(20, heard_that("window:activate", "dialog", "About")))
    key("Escape")
finally:
    app_process.terminate()
    app_process.wait(10)

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
