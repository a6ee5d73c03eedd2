# shellcheck shell=bash
# Orca itself, the screen reader, for a test under Xvfb. Source it after
# tests/e2e/lib.sh, tests/a11y/bus.sh and a11y_start_bus:
#
#   orca_start           # Orca on the test's bus with scratch settings;
#                        # exits 77 (skip) where Orca is not installed
#   orca_steps FILE COPY # runs a table of steps (see below) against the
#                        # program started with e2e_start_app; Orca's whole
#                        # debug file is copied to COPY as it goes
#   orca_forget_said     # before a second program's walk
#
# Orca runs as one of the test's processes (orca_run.py), without a speech
# server (one with no sound device hangs it after a few utterances): what it
# would speak is in its debug file, one "SPEECH OUTPUT: '…'" line an
# utterance, logged before it is handed on.

ORCA_PID=
ORCA_LOG=
ORCA_SEEN=0

orca_cleanup() {
    [ -n "$ORCA_PID" ] && kill "$ORCA_PID" 2>/dev/null
    [ -n "${ORCA_COPY:-}" ] && cp "$ORCA_LOG" "$ORCA_COPY" 2>/dev/null
    a11y_cleanup
}
trap orca_cleanup EXIT

orca_start() {
    "$A11Y_PYTHON" -c 'import orca.orca' 2>/dev/null || {
        echo "SKIP: orca is not installed (scripts/install-deps)" >&2
        exit 77
    }
    prefs="$E2E_TMP/orca-prefs"
    mkdir -p "$prefs" "$E2E_TMP/home/.config" "$E2E_TMP/home/.local/share" "$E2E_TMP/home/.cache"
    # The place of a row or tab among the others, which a user asks for.
    cat >"$prefs/orca-customizations.py" <<'PY'
import orca.settings
orca.settings.enablePositionSpeaking = True
# No speech server: one with no sound device hangs Orca; every utterance
# is logged before it would be handed on.
import orca.speech
orca.speech._initSpeechServer = lambda *args: None
PY
    ORCA_LOG="$E2E_TMP/orca.debug"
    HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" \
        XDG_DATA_HOME="$E2E_TMP/home/.local/share" XDG_CACHE_HOME="$E2E_TMP/home/.cache" \
        "$A11Y_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/orca_run.py" "$prefs" "$ORCA_LOG" \
        >"$E2E_TMP/orca.out" 2>&1 &
    ORCA_PID=$!
    for _ in $(seq 150); do
        if grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$ORCA_LOG" 2>/dev/null; then
            ORCA_SEEN=$(grep -ac "SPEECH OUTPUT: '" "$ORCA_LOG")
            return 0
        fi
        kill -0 "$ORCA_PID" 2>/dev/null || e2e_fail "orca ended: $(tail -n 5 "$E2E_TMP/orca.out")"
        sleep 0.1
    done
    e2e_fail "orca did not start: $(tail -n 5 "$E2E_TMP/orca.out")"
}

# What Orca said until now is not heard by the next walk's first step (a
# program walked after another).
orca_forget_said() {
    ORCA_SEEN=$(grep -ac "SPEECH OUTPUT: '" "$ORCA_LOG")
}

# What Orca has said since the last step, one utterance a line.
orca_said() {
    grep -a "SPEECH OUTPUT: '" "$ORCA_LOG" | sed -e "s/^.*SPEECH OUTPUT: '//" -e "s/' *[[{].*\$//" -e "s/'\$//" \
        | tail -n "+$((ORCA_SEEN + 1))"
}

# Waits until Orca has said text (a fixed string, anywhere in one
# utterance) since the last step.
orca_wait_said() {
    for _ in $(seq 60); do
        orca_said | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}

# FILE: one step a line, "KEYS | WHAT ORCA SAYS | …", # for comments.
# KEYS are xdotool key names separated by spaces, "type:TEXT" for letters,
# "press:ROLE:NAME" for a screen reader's press of a node (its Press
# action through AT-SPI), "wait" for nothing, "sleep:SECONDS" to let time
# pass (a command run to its end). Each text after a "|" must be
# said, in that order of checking, before the next step, and a text after
# "!" must not have been said by then; the step's
# utterances go to the test's log.
orca_steps() {
    ORCA_COPY=$2
    step=0
    while IFS= read -r line; do
        case "$line" in '' | '#'*) continue ;; esac
        step=$((step + 1))
        keys=${line%%|*}
        keys=$(printf '%s' "$keys" | sed -e 's/^ *//' -e 's/ *$//')
        # The first step hears all the program said from its start.
        [ "$step" = 1 ] || ORCA_SEEN=$(grep -ac "SPEECH OUTPUT: '" "$ORCA_LOG")
        case "$keys" in
        type:*) e2e_type "${keys#type:}" ;;
        press:*)
            target=${keys#press:}
            a11y_python "$(dirname "${BASH_SOURCE[0]}")/press.py" "${target%%:*}" "${target#*:}" \
                || e2e_fail "step $step ($keys): the press failed"
            ;;
        wait) ;;
        sleep:*) sleep "${keys#sleep:}" ;;
        *)
            # shellcheck disable=SC2086
            e2e_key $keys
            ;;
        esac
        rest=
        [ "$line" = "${line#*|}" ] || rest=${line#*|}
        while [ -n "$rest" ]; do
            want=${rest%%|*}
            want=$(printf '%s' "$want" | sed -e 's/^ *//' -e 's/ *$//')
            [ "$rest" = "${rest#*|}" ] && rest= || rest=${rest#*|}
            [ -n "$want" ] || continue
            case "$want" in
            '!'*)
                sleep 0.5
                ! orca_said | grep -qF -- "${want#!}" \
                    || e2e_fail "step $step ($keys): Orca said '${want#!}'; it said:
$(orca_said)"
                continue
                ;;
            esac
            orca_wait_said "$want" || e2e_fail "step $step ($keys): Orca never said '$want'; it said:
$(orca_said)"
        done
        sleep 0.3
        echo "step $step: $keys"
        orca_said | sed 's/^/    said: /'
    done <"$1"
    cp "$ORCA_LOG" "$ORCA_COPY"
}
