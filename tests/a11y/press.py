"""Presses one node of the program's tree through AT-SPI, as a screen
reader's user does: press.py ROLE NAME (the first showing node of that role
and name, in the one application on the bus that has a window)."""

import sys

import pyatspi

from atspi_client import act, fail, find, main, pump


def test():
    role, name = sys.argv[1], sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    apps = [a for a in apps if a is not None and a.childCount > 0 and a.name != "orca"]
    if not apps:
        fail("no application on the accessibility bus")
    act(find(apps[-1], role, name, showing=True))
    pump(0.2)


main(test)
