# shellcheck shell=bash
# The accessibility bus for a test under Xvfb. Source it after
# tests/e2e/lib.sh and e2e_start_x:
#
#   a11y_start_bus     # a private session bus and the AT-SPI bus on it;
#                      # exits 77 (skip) when they cannot start
#   a11y_python FILE   # Debian's python3 with pyatspi, on that bus
#
# Programs started after a11y_start_bus expose their tree on the bus.

A11Y_DBUS_PID=
A11Y_LAUNCHER_PID=
# Debian's own python, which has python3-pyatspi, whatever python3 is first
# on PATH.
A11Y_PYTHON=/usr/bin/python3

a11y_cleanup() {
    [ -n "$A11Y_LAUNCHER_PID" ] && kill "$A11Y_LAUNCHER_PID" 2>/dev/null
    [ -n "$A11Y_DBUS_PID" ] && kill "$A11Y_DBUS_PID" 2>/dev/null
    e2e_cleanup
}
trap a11y_cleanup EXIT

a11y_skip() {
    echo "SKIP: the accessibility bus cannot start: $*" >&2
    exit 77
}

a11y_start_bus() {
    command -v dbus-daemon >/dev/null 2>&1 || a11y_skip "dbus-daemon is not installed"
    bus_launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$bus_launcher" ] || a11y_skip "$bus_launcher is not installed (at-spi2-core)"
    "$A11Y_PYTHON" -c 'import pyatspi' 2>/dev/null \
        || e2e_fail "$A11Y_PYTHON cannot import pyatspi: install python3-pyatspi (scripts/install-deps)"
    bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>"$E2E_TMP/dbus.log") \
        || a11y_skip "dbus-daemon: $(cat "$E2E_TMP/dbus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(printf '%s\n' "$bus" | sed -n 1p)
    A11Y_DBUS_PID=$(printf '%s\n' "$bus" | sed -n 2p)
    export DBUS_SESSION_BUS_ADDRESS
    "$bus_launcher" --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
    A11Y_LAUNCHER_PID=$!
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        kill -0 "$A11Y_LAUNCHER_PID" 2>/dev/null || a11y_skip "at-spi-bus-launcher ended: $(cat "$E2E_TMP/at-spi.log")"
        sleep 0.1
    done
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1 || a11y_skip "the AT-SPI bus did not answer"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

a11y_python() {
    "$A11Y_PYTHON" "$@"
}
