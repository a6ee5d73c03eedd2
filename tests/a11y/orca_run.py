"""Starts Orca for one test: orca_run.py PREFS_DIR DEBUG_FILE.

Orca's own command refuses to start while another Orca of the same user
runs anywhere on the machine, and its --replace kills every other one:
neither is for a test, which touches only what it started. This starts
Orca's main loop as that command does, minus the machine-wide search, on
the test's own buses and display."""

import sys

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], "w", buffering=1)

from orca import orca  # noqa: E402 (after the debug file, as Orca's command does)

manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
