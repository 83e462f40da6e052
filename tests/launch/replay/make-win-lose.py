#!/usr/bin/env python3
# Writes the sample mission's two ends as recorded input:
# M01_BEACH_win.input (the mission won) and M01_BEACH_lose.input (the
# player killed in the Germans' fire). Each walk is a list of steps, each
# held for a number of frames at 60 a second: the pad's buttons and the
# stick. When other work moves the soldiers, tune the steps here and run
#
#   tests/launch/replay/make-win-lose.py
#
# then write the stored lines again (scripts/update-replay-digests.sh).
import os

STEP = "0.0166666675"
NONE, LEFT, R, SQUARE, DOWN, TRIANGLE = 0x0, 0x80, 0x200, 0x8000, 0x40, 0x1000
CENTRE = 128

def idle(frames):
    return (frames, NONE, CENTRE, CENTRE)

def press(frames, buttons):
    return (frames, buttons, CENTRE, CENTRE)

def stick(frames, x, y, buttons=NONE):
    return (frames, buttons, x, y)

# Both ends start alike: the player turns to the sentry German0 and presses
# R while Fire is blocked (no shot: the clip stays full), then Square
# orders the squad (Fire free again, the checkpoint saved while he stands
# at the start), and R held kills the sentry.
OPENING = [
    idle(30),
    press(8, LEFT),
    idle(12),
    press(6, R),        # blocked: no shot
    idle(14),
    press(4, SQUARE),   # the squad ordered; the checkpoint follows
    idle(86),
    press(180, R),      # German0 falls
    idle(20),
    press(100, R),      # the reload and the last shots
]

# From the sentry's body to room B past the bunker trigger, the fire
# input's walk.
TO_BUNKER = [
    stick(12, 0, CENTRE),
    idle(18),
    stick(75, 255, CENTRE),
    idle(6),
    stick(24, CENTRE, 0),
    idle(6),
    stick(67, 0, CENTRE),
    idle(6),
    stick(99, CENTRE, 0),
    idle(6),
]

# Toward room B's far side, past the ramp's high end, he turns to German2
# at the MG42 and fires, reloading between the holds. Not yet a win: his
# shots meet the ramp or the gun and hurt neither German (docs/status.md);
# tune these steps until the squad falls.
WIN = OPENING + TO_BUNKER + [
    stick(60, 255, CENTRE),
    stick(30, CENTRE, 0),
    stick(86, 0, CENTRE),
    idle(30),
    press(240, R),
    idle(20),
    press(240, R),
    idle(20),
    press(240, R),
]

# Back from the bunker to where German2 at the MG42 sees him, and he stays
# in the fire.
LOSE = OPENING + TO_BUNKER + [
    stick(67, 0, CENTRE),
    idle(6),
    stick(14, CENTRE, 0),
    idle(35),
    stick(33, CENTRE, 255),
]

# Each walk ends standing still: the lost mission once its failed end has
# come (the player falls about frame 1370, the end two seconds after), the
# won one once its end has come.
WIN_FRAMES, LOSE_FRAMES = 2100, 1560

def padded(steps, total):
    frames = sum(step[0] for step in steps)
    assert frames <= total, "the walk is longer than its run"
    return steps + [idle(total - frames)] if frames < total else steps

def write(name, steps):
    lines = ["qor-input 1"]
    frame = 0
    for frames, buttons, x, y in steps:
        for _ in range(frames):
            lines.append("%d %s 0x%08x 0 %d %d" % (frame, STEP, buttons, x, y))
            frame += 1
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("wrote %s (%d frames)" % (path, frame))

write("M01_BEACH_win.input", padded(WIN, WIN_FRAMES))
write("M01_BEACH_lose.input", padded(LOSE, LOSE_FRAMES))
