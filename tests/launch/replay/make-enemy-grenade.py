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
from replay_input import MISSION_STEP, NONE, RIGHT, UP, hold, walk, write_input

WALK = [
    hold(30, NONE),
    hold(61, RIGHT),   # turned to face a little east of north
    hold(11, NONE),
    hold(150, UP),     # between Crate1 and Crate2 to the north wall, then along it
    hold(108, NONE),
]

write_input("M01_BEACH_enemy_grenade.input", [(MISSION_STEP, walk(WALK))])
