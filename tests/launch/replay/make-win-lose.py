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
from replay_input import CENTRE, CIRCLE, CROSS, DOWN, LEFT, MISSION_STEP, R, SQUARE, hold, padded, stick, walk, write_input

# Both ends start alike: the player turns to the sentry German0 and presses
# R while Fire is blocked (no shot: the clip stays full), then Square
# orders the squad (Fire free again, the checkpoint saved while he stands
# at the start), and R held kills the sentry.
OPENING = [
    hold(30),
    hold(8, LEFT),
    hold(12),
    hold(6, R),        # blocked: no shot
    hold(14),
    hold(4, SQUARE),   # the squad ordered; the checkpoint follows
    hold(86),
    hold(180, R),      # German0 falls
    hold(20),
    hold(100, R),      # the reload and the last shots
]

# From the sentry's body to room B past the bunker trigger, the fire
# input's walk.
TO_BUNKER = [
    stick(12, 0, CENTRE),
    hold(18),
    stick(75, 255, CENTRE),
    hold(6),
    stick(24, CENTRE, 0),
    hold(6),
    stick(67, 0, CENTRE),
    hold(6),
    stick(99, CENTRE, 0),
    hold(6),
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
    hold(24, R),       # the clip's last rounds into the wall
    hold(12),
    hold(4, R),        # the reload
    hold(60),
    stick(53, 0, CENTRE),
    stick(24, CENTRE, 0),
    stick(61, 0, CENTRE),
    stick(16, CENTRE, 0),
    stick(34, 255, CENTRE),
    hold(130, R),      # German2 falls; the clip emptied
    hold(10),
    hold(4, R),        # the reload
    hold(60),
    stick(37, 0, CENTRE),
    stick(9, CENTRE, 0),
    stick(24, 255, CENTRE),
    stick(60, CENTRE, 0),  # with the corner points 40 off their cover German1 stands farther east
    hold(6, DOWN),
    hold(90, R | DOWN),  # German1 falls
]

# Back from the bunker to where German2 at the MG42 sees him, and he stays
# in the fire.
LOSE = OPENING + TO_BUNKER + [
    stick(67, 0, CENTRE),
    hold(6),
    stick(14, CENTRE, 0),
    hold(35),
    stick(33, CENTRE, 255),
]

# Each walk ends standing still: the lost mission once its failed end has
# come (the player falls about frame 1370, the end two seconds after), the
# won one once its end has come.
WIN_FRAMES, LOSE_FRAMES = 2100, 1560

# The mission complete page after the won walk (Completed.input, played
# on a story start at NORMAL): the page is up by the walk's last frame;
# Circle takes the medal panel's QUIT, Cross YES on "POP_QUIT" and Cross
# YES on "MC_SAVE", then the save and the menu map's boot run out the
# frames the process test plays (CompletedRunFrames).
COMPLETED = [padded(walk(WIN), WIN_FRAMES),
    hold(4, CIRCLE),
    hold(40),
    hold(4, CROSS),
    hold(40),
    hold(4, CROSS),
]
COMPLETED_FRAMES = 3000

write_input("M01_BEACH_win.input", [(MISSION_STEP, padded(walk(WIN), WIN_FRAMES))])
write_input("M01_BEACH_lose.input", [(MISSION_STEP, padded(walk(LOSE), LOSE_FRAMES))])
write_input("Completed.input", [(MISSION_STEP, padded(walk(COMPLETED), COMPLETED_FRAMES))])
