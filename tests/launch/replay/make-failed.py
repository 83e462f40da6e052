#!/usr/bin/env python3
# Writes Failed.input: the sample mission's lost walk (M01_BEACH_lose.input,
# written by make-win-lose.py) and then, on the mission failed page, Down
# to RESTART, Cross on it and Cross on the question (YES): the mission
# reboots. Run it again whenever the lost walk is written again:
#
#   tests/launch/replay/make-failed.py
import os

STEP = "0.0166666675"
NONE, DOWN, CROSS = 0x0, 0x40, 0x4000
CENTRE = 128

HERE = os.path.dirname(os.path.abspath(__file__))

# The page is up about frame 1380; the keys come once the lost walk has
# ended, each held a few frames and released for the box to open.
KEYS = [
    (40, NONE),
    (6, DOWN),
    (30, NONE),
    (6, CROSS),
    (40, NONE),
    (6, CROSS),
    (300, NONE),
]

with open(os.path.join(HERE, "M01_BEACH_lose.input")) as source:
    lines = [line.rstrip("\n") for line in source if line.strip()]
assert lines[0] == "qor-input 1"
frame = len(lines) - 1
for frames, buttons in KEYS:
    for _ in range(frames):
        lines.append("%d %s 0x%08x 0 %d %d" % (frame, STEP, buttons, CENTRE, CENTRE))
        frame += 1
path = os.path.join(HERE, "Failed.input")
with open(path, "w") as out:
    out.write("\n".join(lines) + "\n")
print("wrote %s (%d frames)" % (path, frame))
