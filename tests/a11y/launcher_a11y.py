"""The launcher worked through AT-SPI alone; see launcher_a11y.sh.
Usage: launcher_a11y.py SCRATCH PID (the folder the settings' commands write
in, and the program's process, whose window the filter's letters go to)"""

import os
import subprocess
import sys

from atspi_client import Events, act, check_table, fail, find, find_application, main, pump

scratch = sys.argv[1]
pid = sys.argv[2]

TREE = [
    # role, name, description, states it has, states it lacks
    ("frame", "Launcher a11y", None, {"showing"}, set()),
    ("heading", "Launcher a11y", None, {"showing"}, set()),
    ("push button", "Options", None, {"showing"}, set()),
    ("push button", "Exit", None, {"showing"}, set()),
    ("popup menu", "", None, set(), {"showing"}),
    ("menu item", "Note", None, set(), {"showing", "focused"}),
    ("separator", "", None, set(), {"showing"}),
    ("menu item", "Other", None, set(), {"showing"}),
    ("page tab list", "Tools", None, {"showing"}, set()),
    ("page tab", "Tools", None, {"showing"}, set()),
    ("page tab", "Tab 2", None, {"showing"}, set()),
    ("list item", "Mark", "writes the marker", {"showing", "selected", "focused"}, set()),
    ("list item", "Missing", "names no program", {"showing"}, {"selected", "focused"}),
    ("list item", "Third", "", {"showing"}, {"selected"}),
    # The list of the tab not shown is filled when the tab first shows.
]


def wait_file(path, text):
    if not pump(10, lambda: os.path.exists(path) and open(path).read() == text):
        fail(f"{path} never held {text!r}")


def test():
    app = find_application("launcher")
    events = Events("object:text-changed:insert", "object:state-changed:showing",
                    "object:state-changed:focused")
    pump(0.5)
    check_table(app, TREE)

    # A row run with its action; the busy sign is heard while it runs.
    act(find(app, "list item", "Mark"))
    events.wait("the busy sign as text of a push button",
                lambda e: e[0] == "object:text-changed:insert" and e[4] == "Running…")
    wait_file(os.path.join(scratch, "row.marker"), "row\n")
    # The key's own text is back once the command has ended.
    find(app, "push button", "Options", seconds=10)

    # A notice: shown as an alert, its texts in the event.
    events.clear()
    act(find(app, "list item", "Missing"))
    events.wait("the notice's texts",
                lambda e: e[0] == "object:text-changed:insert"
                and e[4] == "Command not found\nno-such-program-a11y\n"
                            "sh: 1: no-such-program-a11y: not found")
    events.wait("an alert shown",
                lambda e: e[0] == "object:state-changed:showing" and e[1] == "alert" and e[3] == 1)
    alert = find(app, "alert", "Command not found", showing=True)
    if alert.description != "no-such-program-a11y\nsh: 1: no-such-program-a11y: not found":
        fail(f"the alert's description is {alert.description!r}")

    # The highlight follows the row the user moves to, as a focus event.
    events.clear()
    act(find(app, "list item", "Third"), "SetFocus")
    events.wait("the focus on the row Third",
                lambda e: e[0] == "object:state-changed:focused" and e[2] == "Third" and e[3] == 1)

    # The first tab's options menu: opened with its key, an entry chosen
    # with its action; the keys say what they do while it is open.
    events.clear()
    act(find(app, "push button", "Options"))
    menu = find(app, "popup menu", "", showing=True)
    events.wait("the focus on the first entry",
                lambda e: e[0] == "object:state-changed:focused" and e[1] == "menu item"
                and e[3] == 1)
    check_table(menu, [
        ("menu item", "Note", None, {"showing", "focused"}, set()),
        ("separator", "", None, {"showing"}, {"focusable"}),
        ("menu item", "Other", None, {"showing"}, {"focused"}),
    ])
    find(app, "push button", "Choose", showing=True)
    find(app, "push button", "Close", showing=True)
    act(find(menu, "menu item", "Note"))
    wait_file(os.path.join(scratch, "menu.marker"), "menu\n")

    # The second tab, through its page tab; its list's row takes the focus.
    events.clear()
    act(find(app, "page tab", "Tab 2"))
    events.wait("the focus on the second tab's row",
                lambda e: e[0] == "object:state-changed:focused" and e[2] == "Second tab"
                and e[3] == 1)
    check_table(app, [
        ("list item", "Second tab", "its only row", {"showing", "focused", "selected"}, set()),
        ("list item", "Third", None, {"selected"}, {"showing", "focused"}),
    ])

    # Back to the first tab; then a row of the second, pressed from there:
    # its tab is shown and that row runs, not the first tab's current one.
    events.clear()
    act(find(app, "page tab", "Tools"))
    events.wait("the focus back on the first tab's row",
                lambda e: e[0] == "object:state-changed:focused" and e[2] == "Third" and e[3] == 1)
    act(find(app, "list item", "Second tab", showing=False))
    wait_file(os.path.join(scratch, "tab2.marker"), "tab2\n")
    check_table(app, [("list item", "Second tab", None, {"showing", "focused"}, set())])

    # A filter typed on the first tab (the one part that sends keys): the
    # focus event names the row that has the highlight, not the row at its
    # place among the rows left.
    act(find(app, "page tab", "Tools"))
    act(find(app, "list item", "Mark"), "SetFocus")
    pump(0.5)
    events.clear()
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", pid],
                            capture_output=True, text=True).stdout.split()[-1]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "type", "--delay", "40", "thi"], check=True)
    events.wait("the focus on the one row the filter leaves",
                lambda e: e[0] == "object:state-changed:focused" and e[2] == "Third" and e[3] == 1)
    if any(e[0] == "object:state-changed:focused" and e[3] == 1 and e[2] != "Third"
           for e in events.seen):
        fail(f"a row the filter hides was told as focused: {events.seen}")
    # The list holds the rows found, best first; the others are not in it.
    check_table(app, [
        ("list item", "Third", None, {"showing", "focused", "selected"}, set()),
    ])

    act(find(app, "push button", "Exit", showing=True))


main(test)
