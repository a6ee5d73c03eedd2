"""corvane worked through AT-SPI alone; see corvane_a11y.sh."""

import pyatspi
from gi.repository import GLib

from atspi_client import (Events, act, check_table, fail, find, find_application, main, pump,
                          states, walk)

TREE = [
    # role, name, description, states it has, states it lacks
    ("frame", "Corvane", None, {"showing"}, set()),
    ("heading", "Corvane", None, {"showing"}, set()),
    # Named by the application it holds; its label labels it.
    ("combo box", "Alpha", None, {"showing", "focused"}, set()),
    ("list item", "Alpha", None, {"selected"}, set()),
    ("list item", "Beta", None, set(), {"selected"}),
    ("list item", "Gamma", None, set(), {"selected"}),
    ("text", "File type", None, {"showing", "multi line", "read only", "focusable"}, {"editable"}),
    ("push button", "Menu", None, {"showing"}, set()),
    ("push button", "Exit", None, {"showing"}, set()),
    ("popup menu", "", None, set(), {"showing"}),
    ("menu item", "About", None, set(), {"showing"}),
    ("menu item", "Apply", None, set(), {"showing"}),
    ("menu item", "Edit", None, set(), {"showing"}),
    ("menu item", "Remove", None, set(), set()),
    ("menu item", "Undo", None, set(), set()),
    ("menu item", "Language", None, set(), set()),
    ("menu item", "Exit", None, set(), set()),
    ("separator", "", None, set(), set()),
]


def view_text(app):
    view = find(app, "text", "File type").queryText()
    return view.getText(0, -1)


def pick(app, name):
    act(find(app, "list item", name))
    if not pump(5, lambda: "selected" in states(find(app, "list item", name))):
        fail(f"{name} did not become the current item")


def choose(app, entry):
    act(find(app, "push button", "Menu", showing=True))
    menu = find(app, "popup menu", "", showing=True)
    act(find(menu, "menu item", entry))


def answer(app, title, text):
    dialog = find(app, "dialog", title, seconds=10, showing=True)
    fields = [n for n in walk(dialog) if n.getRoleName() == "text"]
    if len(fields) != 1 or not fields[0].name:
        fail(f"the dialog {title!r} has no one labelled edit line: {[f.name for f in fields]}")
    fields[0].queryEditableText().setTextContents(text)
    if fields[0].queryText().getText(0, -1) != text:
        fail(f"the edit line of {title!r} did not take {text!r}")
    act(find(dialog, "push button", "OK"))
    if not pump(5, lambda: "showing" not in states(dialog)):
        fail(f"the dialog {title!r} stayed open after OK")


def test():
    app = find_application("corvane")
    events = Events("object:text-changed:insert", "object:state-changed:showing",
                    "object:state-changed:selected")
    pump(0.5)
    check_table(app, TREE)
    if view_text(app) != "No file type yet\nOn the memory card":
        fail(f"the view of Alpha reads {view_text(app)!r}")

    pick(app, "Gamma")
    # The box that has the focus tells its new value: as its name and as
    # the text it reads.
    events.wait("Gamma told by the combo box",
                lambda e: e[0] == "object:text-changed:insert" and e[1] == "combo box"
                and e[4] == "Gamma")
    if not pump(5, lambda: view_text(app) == "Type: application/x-gamma\nExtensions: gam\nIn the phone"):
        fail(f"the view of Gamma reads {view_text(app)!r}")
    # The view tells its new text, for a reader that is on it.
    events.wait("the view's new text",
                lambda e: e[0] == "object:text-changed:insert" and e[1] == "text"
                and e[2] == "File type" and e[4].startswith("Type: application/x-gamma"))
    box = find(app, "combo box", "Gamma")
    labels = [r.getTarget(0).name for r in box.getRelationSet()
              if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if labels != ["Installed applications:"]:
        fail(f"the combo box is labelled by {labels}")

    # Each key pressed while the menu is open or a dialog asks: Back closes
    # the menu, Cancel the dialog, and corvane stays with nothing asked.
    act(find(app, "push button", "Menu", showing=True))
    menu = find(app, "popup menu", "", showing=True)
    act(find(app, "push button", "Back", showing=True))
    if not pump(5, lambda: "showing" not in states(menu)):
        fail("Back did not close the menu")
    # Select chooses the highlighted entry, the first: About, closed by OK.
    act(find(app, "push button", "Menu", showing=True))
    find(app, "popup menu", "", showing=True)
    act(find(app, "push button", "Select", showing=True))
    about = find(app, "dialog", "About", seconds=10, showing=True)
    act(find(about, "push button", "OK"))
    if not pump(5, lambda: "showing" not in states(about)):
        fail("OK did not close About")
    choose(app, "Edit")
    dialog = find(app, "dialog", "Extension", seconds=10, showing=True)
    act(find(dialog, "push button", "Cancel"))
    if not pump(5, lambda: "showing" not in states(dialog)):
        fail("Cancel did not close the dialog")
    find(app, "push button", "Exit", showing=True)

    pick(app, "Beta")
    choose(app, "Edit")
    answer(app, "Description", "abc")
    answer(app, "Extension", "xyz")
    # Each notice shows as a notification, named by all it says, the
    # outcome first: a screen reader speaks it as it shows.
    events.wait("the notice that the answers are ready, with what Apply will do",
                lambda e: e[0] == "object:state-changed:showing" and e[1] == "notification"
                and e[3] == 1 and e[2] == "OK: New file type ready to apply. "
                                          "To apply: xyz for Beta, new type application/x-abc")

    events.clear()
    choose(app, "Apply")
    events.wait("the notice that the association is written",
                lambda e: e[0] == "object:state-changed:showing" and e[1] == "notification"
                and e[3] == 1
                and e[2] == "OK: Saving the association. xyz for Beta, new type application/x-abc")
    if not pump(5, lambda: view_text(app).startswith("Type: application/x-abc\nExtensions: xyz")):
        fail(f"the view of Beta after Apply reads {view_text(app)!r}")

    # A notice that has gone is gone from the tree too.
    def no_notice():
        try:
            return not any(n.getRoleName() == "notification" for n in walk(app))
        except GLib.Error:  # a node went while the tree was walked: again
            return False

    if not pump(8, no_notice):
        fail("notices stay in the tree after they have gone")

    # Another language: every name follows at once, and the menu made
    # again in it is the only one in the tree.
    choose(app, "Language")
    dialog = find(app, "dialog", "Choose a language", seconds=10, showing=True)
    # Chosen as a screen reader chooses it (Toggle selects): that entry is
    # the one taken.
    act(find(dialog, "list item", "Español"), "Toggle")
    act(find(dialog, "push button", "OK"))
    find(app, "push button", "Menú", showing=True, seconds=10)
    box = find(app, "combo box", "Beta")
    if not pump(5, lambda: [r.getTarget(0).name for r in box.getRelationSet()
                            if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
                == ["Aplicaciones instaladas:"]):
        fail("the combo box's label did not follow the language")
    find(app, "text", "Tipo de archivo")

    def menus():
        try:
            return [n for n in walk(app) if n.getRoleName() == "popup menu"]
        except GLib.Error:  # a node went while the tree was walked: again
            return None

    if not pump(5, lambda: menus() is not None and len(menus()) == 1):
        fail(f"{len(menus() or [])} popup menus in the tree after the switch")
    find(menus()[0], "menu item", "Acerca de")

    act(find(app, "push button", "Salir", showing=True))


main(test)
