#!/usr/bin/env python3
# Writes M01_BEACH_enemy_grenade.input: a walk on which the sentry German0
# throws a hand grenade at the player. A German throws only where his own
# grenade's blast (400 units) cannot reach him, and the player's start
# stands about 160 units from the sentry; the stored walks leave his sight
# through the doorway before they are ever farther. This one turns the
# player right, toward room A's north wall, and walks him between the
# crates there, past 400 units from the sentry and in his sight: German0
# throws about frame 175, the grenade lands by the wall where the player
# stood and bursts 2.5 s later beside him as he walks on along the wall.
# When other work moves the sentry or the player, tune the steps here and
# run
#
#   tests/launch/replay/make-enemy-grenade.py
import os

STEP = "0.0166666675"
NONE, UP, RIGHT = 0x0, 0x10, 0x20
CENTRE = 128

def hold(frames, buttons):
    return (frames, buttons, CENTRE, CENTRE)

WALK = [
    hold(30, NONE),
    hold(61, RIGHT),   # turned to face a little east of north
    hold(11, NONE),
    hold(150, UP),     # between Crate1 and Crate2 to the north wall, then along it
    hold(108, NONE),
]

lines = ["qor-input 1"]
frame = 0
for frames, buttons, x, y in WALK:
    for _ in range(frames):
        lines.append("%d %s 0x%08x 0 %d %d" % (frame, STEP, buttons, x, y))
        frame += 1
path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "M01_BEACH_enemy_grenade.input")
with open(path, "w") as out:
    out.write("\n".join(lines) + "\n")
print("wrote %s (%d frames)" % (path, frame))
