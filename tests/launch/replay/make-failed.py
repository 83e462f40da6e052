#!/usr/bin/env python3
# Writes Failed.input: the sample mission's lost walk (M01_BEACH_lose.input,
# written by make-win-lose.py) and then, on the mission failed page, Down
# to RESTART, Cross on it and Cross on the question (YES): the mission
# reboots. Run it again whenever the lost walk is written again:
#
#   tests/launch/replay/make-failed.py
from replay_input import CROSS, DOWN, MISSION_STEP, NONE, hold, read_input, walk, write_input

# The page is up about frame 1380; the keys come once the lost walk has
# ended, each held a few frames and released for the box to open.
KEYS = [
    hold(40, NONE),
    hold(6, DOWN),
    hold(30, NONE),
    hold(6, CROSS),
    hold(40, NONE),
    hold(6, CROSS),
    hold(300, NONE),
]

write_input("Failed.input", [(MISSION_STEP, read_input("M01_BEACH_lose.input") + walk(KEYS))])
