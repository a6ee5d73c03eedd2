#!/usr/bin/python3
"""corvane's --json output read by Python's json module and compared, value
for value, with what the phone tree holds: --list, --which (an extension
and a MIME type), --check and --history. A name that is not UTF-8 comes
back byte for byte through the surrogate escapes.

Usage: json_output.py CORVANE
"""
import json
import os
import subprocess
import sys
import tempfile

corvane = sys.argv[1]
# A cross build's tests run the binary through its emulator.
emulator = os.environ.get("EZX_TEST_EMULATOR", "").split()
failures = []


def run(root, *args):
    done = subprocess.run([*emulator, corvane, "--root", root, *args], capture_output=True)
    return done.returncode, done.stdout, done.stderr


def document(root, *args, status=0):
    code, out, err = run(root, *args)
    if code != status:
        failures.append(f"{args}: status {code}, wanted {status}: {err!r}")
    try:
        return json.loads(out.decode("utf-8"))
    except ValueError as error:
        failures.append(f"{args}: not one JSON document ({error}): {out!r}")
        return None


def same(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}:\n  got    {got!r}\n  wanted {wanted!r}")


def raw(text):
    """The bytes a JSON string stands for."""
    return text.encode("utf-8", "surrogateescape")


with tempfile.TemporaryDirectory() as root:
    am = os.path.join(root, "ezxlocal/download/appwrite/am")
    card = os.path.join(root, "mmc/mmca1/.system/java")
    os.makedirs(am)
    os.makedirs(card)
    # Alpha and a folder named in Latin-1 on the card; Gamma in the phone.
    with open(os.path.join(card, "CardRegistry"), "wb") as f:
        f.write(b"AppID = {1111}\nDirectory = ../../mmc/mmca1/.system/QTDownLoad/Alpha\n"
                b"AppID = {2222}\nDirectory = ../../mmc/mmca1/.system/QTDownLoad/Caf\xe9\n")
    with open(os.path.join(am, "UserRegistry"), "wb") as f:
        f.write(b"AppID = {3333}\nDirectory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/Gamma\n")
    with open(os.path.join(am, "UserMime"), "wb") as f:
        f.write(b"[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n"
                b"[text/plain]\nAppList = {1111};\nAppID = {1111}\n\n")
    with open(os.path.join(am, "mime.types"), "wb") as f:
        f.write(b"text/plain txt\napplication/x-gamma gam txt \"q\\\n")

    listing = document(root, "--list", "--json")
    if listing is not None:
        names = [raw(app["name"]) for app in listing["applications"]]
        same("--list names, byte for byte", names, [b"Alpha", b"Caf\xe9", b"Gamma"])
        same("--list", listing["applications"][0],
             {"appId": "1111", "name": "Alpha", "storage": "card", "type": "text/plain",
              "extensions": ["txt"], "opens": ["txt"]})
        same("--list: no type", listing["applications"][1]["type"], None)
        same("--list: an extension another line opens", listing["applications"][2],
             {"appId": "3333", "name": "Gamma", "storage": "phone",
              "type": "application/x-gamma", "extensions": ["gam", "txt", "\"q\\"],
              "opens": ["gam", "\"q\\"]})

    typesPath = os.path.join(am, "mime.types")
    which = document(root, "--which", "Photo.TXT", "--json")
    if which is not None:
        same("--which by file name", which,
             {"query": "Photo.TXT", "type": "text/plain", "extension": "txt", "opener": "Alpha",
              "lines": [{"file": typesPath, "line": 1, "text": "text/plain txt", "decides": True},
                        {"file": typesPath, "line": 2, "text": "application/x-gamma gam txt \"q\\",
                         "decides": False}],
              "applications": [{"appId": "1111", "name": "Alpha", "claim": 7,
                                "registry": os.path.join(card, "CardRegistry"),
                                "registryLine": 1}]})
    which = document(root, "--which", "application/x-gamma", "--json")
    if which is not None:
        same("--which by MIME type: its extensions", which["extensions"], ["gam", "txt", "\"q\\"])
        same("--which by MIME type: who opens it", which["opener"], "Gamma")

    check = document(root, "--check", "--json", status=1)
    if check is not None:
        same("--check", check["problems"],
             [{"file": typesPath, "line": 2, "warning": False,
               "what": "extension txt is listed under application/x-gamma and under text/plain (line 1)",
               "count": 1}])

    for step in (["--add", "Gamma", "g1"], ["--default", "Gamma", "txt"], ["--undo"]):
        code, _, err = run(root, *step, "--quiet")
        if code != 0:
            failures.append(f"{step}: status {code}: {err!r}")
    history = document(root, "--history", "--json")
    if history is not None:
        got = [{k: v for k, v in change.items() if k != "when"} for change in history["changes"]]
        same("--history", got,
             [{"number": 1, "what": "add g1 to application/x-gamma", "files": ["mime.types"],
               "undoes": None, "usable": True, "next": True},
              {"number": 2, "what": "make application/x-gamma open txt", "files": ["mime.types"],
               "undoes": None, "usable": True, "next": False},
              {"number": 3, "what": "undo to before 2", "files": ["mime.types"],
               "undoes": 2, "usable": True, "next": False}])
        for change in history["changes"]:
            if not change["when"].endswith("Z"):
                failures.append(f"--history: a time that is not UTC: {change['when']!r}")

    code, out, err = run(root, "--add", "Gamma", "g2", "--json")
    same("--json with --add is a usage error", code, 2)

for failure in failures:
    print("FAIL:", failure)
print("PASS" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
