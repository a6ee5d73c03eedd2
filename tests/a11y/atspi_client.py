"""A small AT-SPI client for the tests: finds a program's accessible tree,
walks it, works its actions and listens for its events, as a screen reader
would. Run with Debian's /usr/bin/python3, which has python3-pyatspi."""

import sys
import time

import pyatspi
from gi.repository import GLib


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def pump(seconds, until=None):
    """Runs the main loop for at most seconds (events arrive only then),
    returning as soon as until() is true."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if until is not None and until():
            return True
        time.sleep(0.02)
    return until() if until is not None else True


def find_application(name, seconds=20):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                found.append(app)
                return True
        return False

    if not pump(seconds, look):
        fail(f"no application named {name!r} on the accessibility bus")
    return found[0]


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def walk(node, limit=200):
    """Every node under node (node too), depth first; lists longer than
    limit children are cut (a combo box may hold thousands of items)."""
    out = [node]
    for i in range(min(node.childCount, limit)):
        child = node.getChildAtIndex(i)
        if child is not None:
            out.extend(walk(child, limit))
    return out


def describe(node):
    return (f"{node.getRoleName()} {node.name!r} desc={node.description!r} "
            f"{sorted(states(node))}")


def find(root, role, name, seconds=5, showing=None):
    """The first node with that role and name under root, waiting for it to
    appear; showing=True asks for one on screen."""
    found = []

    def look():
        try:
            for node in walk(root):
                if node.getRoleName() == role and node.name == name:
                    if showing is None or ("showing" in states(node)) == showing:
                        found.append(node)
                        return True
        except GLib.Error:  # a node went while the tree was walked: again
            pass
        return False

    if not pump(seconds, look):
        fail(f"no {role} named {name!r}; the tree:\n" +
             "\n".join(describe(n) for n in walk(root)))
    return found[0]


def check_table(root, table, seconds=10):
    """table rows: (role, name, description or None, states it has, states
    it must not have). Each row must match a node of the tree; on a loaded
    machine the tree may take a while to settle, so it is walked again
    until it does or seconds have passed."""
    last = {}

    def settled():
        try:
            last["nodes"], last["errors"] = table_errors(root, table)
        except GLib.Error as error:  # a node went while the tree was walked
            last.setdefault("nodes", [])
            last["errors"] = [f"the tree changed while it was read: {error}"]
        return not last["errors"]

    pump(seconds, settled)
    nodes, errors = last["nodes"], last["errors"]
    if errors:
        fail("tree table:\n  " + "\n  ".join(errors) + "\nthe tree:\n" +
             "\n".join(describe(n) for n in nodes))


def table_errors(root, table):
    nodes = walk(root)
    errors = []
    for role, name, description, has, lacks in table:
        candidates = [n for n in nodes if n.getRoleName() == role and n.name == name]
        if not candidates:
            errors.append(f"missing: {role} {name!r}")
            continue
        ok = False
        seen = []
        for node in candidates:
            got = states(node)
            seen.append(describe(node))
            if description is not None and node.description != description:
                continue
            if not set(has) <= got or set(lacks) & got:
                continue
            ok = True
            break
        if not ok:
            errors.append(f"{role} {name!r}: wanted desc={description!r} with {sorted(has)} "
                          f"without {sorted(lacks)}; found {seen}")
    return nodes, errors


def act(node, action="Press"):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail(f"{describe(node)} has no action {action!r}, only {names}")
    actions.doAction(names.index(action))


class Events:
    """Collects events of the given types, as (type, source role, source
    name, detail1, any_data) taken when the event arrives."""

    def __init__(self, *types):
        self.seen = []
        self.types = types
        pyatspi.Registry.registerEventListener(self.on_event, *types)

    def on_event(self, event):
        try:
            role = event.source.getRoleName()
            name = event.source.name
        except Exception:  # the source may be gone already
            role, name = None, None
        self.seen.append((event.type, role, name, event.detail1, event.any_data))

    def wait(self, what, test, seconds=10):
        if not pump(seconds, lambda: any(test(e) for e in self.seen)):
            fail(f"no event: {what}; seen: {self.seen}")

    def clear(self):
        self.seen.clear()


def main(test):
    try:
        test()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
