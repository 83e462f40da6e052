#!/usr/bin/env python3
# Writes the sample mission's two ends as recorded input:
# M01_BEACH_win.input (the mission won), M01_BEACH_lose.input (the
# player killed in the Germans' fire) and Completed.input (the won walk,
# then the mission complete page's keys). Each walk is a list of steps, each
# held for a number of frames at 60 a second: the pad's buttons and the
# stick. When other work moves the soldiers, tune the steps here and run
#
#   tests/launch/replay/make-win-lose.py
#
# then write the stored lines again (scripts/update-replay-digests.sh).
import os

STEP = "0.0166666675"
NONE, LEFT, R, SQUARE, DOWN, TRIANGLE = 0x0, 0x80, 0x200, 0x8000, 0x40, 0x1000
CIRCLE, CROSS = 0x2000, 0x4000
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

# From the bunker he walks north behind the crate stack, out of the MG42's
# sight, empties his clip into the wall and reloads there. Then south to
# the stack's corner, from where German2 at the MG42 stands clear past the
# ramp's high end: he turns to him and fires until he falls, empties the
# clip and reloads again. German1 crouches behind the ramp's high end: a
# standing player's view passes over him, so he walks down along the
# ramp's side toward him, turned so that he comes out past the ramp's
# corner facing him, crouches and fires.
WIN = OPENING + TO_BUNKER + [
    stick(53, 255, CENTRE),
    stick(33, CENTRE, 0),
    press(24, R),       # the clip's last rounds into the wall
    idle(12),
    press(4, R),        # the reload
    idle(60),
    stick(53, 0, CENTRE),
    stick(24, CENTRE, 0),
    stick(61, 0, CENTRE),
    stick(16, CENTRE, 0),
    stick(34, 255, CENTRE),
    press(130, R),      # German2 falls; the clip emptied
    idle(10),
    press(4, R),        # the reload
    idle(60),
    stick(37, 0, CENTRE),
    stick(9, CENTRE, 0),
    stick(24, 255, CENTRE),
    stick(60, CENTRE, 0),  # with the corner points 40 off their cover German1 stands farther east
    press(6, DOWN),
    press(90, R | DOWN),  # German1 falls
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

# The mission complete page after the won walk (Completed.input, played
# on a story start at NORMAL): the page is up by the walk's last frame;
# Circle takes the medal panel's QUIT, Cross YES on "POP_QUIT" and Cross
# YES on "MC_SAVE", then the save and the menu map's boot run out the
# frames the process test plays (CompletedRunFrames).
COMPLETED = padded(WIN, WIN_FRAMES) + [
    press(4, CIRCLE),
    idle(40),
    press(4, CROSS),
    idle(40),
    press(4, CROSS),
]
COMPLETED_FRAMES = 3000

write("M01_BEACH_win.input", padded(WIN, WIN_FRAMES))
write("M01_BEACH_lose.input", padded(LOSE, LOSE_FRAMES))
write("Completed.input", padded(COMPLETED, COMPLETED_FRAMES))
