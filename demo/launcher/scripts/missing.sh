#!/bin/sh
# Runs a program that is not there: the shell says so with status 127, and
# the launcher shows a notice that names the entry.
no-such-program --really
