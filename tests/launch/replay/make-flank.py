#!/usr/bin/env python3
# Writes M01_BEACH_flank.input, the walk of launch_tests'
# FSampleDestinationBootTest (760 frames): the stored walk's way into
# room B, where the player touches the bunker's trigger (the riflemen's
# unit moves on to PathNodeB1), a wait out of the Germans' sight while the
# riflemen walk to their formation places, then east along the room's
# middle past German1's corner (CornerB0, behind the ramp's high end) to
# where it no longer covers him, and back west while German1 runs for
# another corner.
#
# German1 throws a grenade at a player he last rated beyond his grenade's
# blast once a lob reaches him (about 265 units off, near the trigger);
# the player stops short of that and stays within the blast of German1
# for over a second, so German1 rates him again and throws nothing (a
# grenade there bursts among the riflemen on their way). German1 decides
# on his destination once a second (at 1.02 s, 2.02 s, ...), while he
# sees the player where his corner does not cover him: the player
# reaches his stop past the corner a few frames before one of those
# (frame 661; arriving ten frames earlier or later still works),
# and backs away before German1's rifle wears him down and before he
# stands in German1's way. When other work moves the soldiers, tune the
# steps here and run
#
#   tests/launch/replay/make-flank.py
from replay_input import CENTRE, MISSION_STEP, hold, padded, read_input, stick, walk, write_input

# The stored walk's opening, up to his first steps in room B.
OPENING = read_input("M01_BEACH.input", 0, 320)

WALK = [
    hold(12),                   # slides to a stop at about (763, 250), on the trigger
    stick(45, 255, CENTRE),     # turned right, about 60 degrees
    stick(40, CENTRE, 255),     # back north-west to about (690, 112): the ramp hides him from the MG42
    hold(123),                  # the riflemen walk to their places (PathNodeB5, PathNodeB6)
    stick(25, CENTRE, 0),       # out to the room's middle at about (783, 250)
    hold(4),
    stick(44, 0, CENTRE),       # turned left to face east
    stick(30, CENTRE, 0),       # east past CornerB0 to about (983, 252) by frame 655
    hold(40),                   # German1 leaves CornerB0 for CornerB3
    stick(76, CENTRE, 255),     # back west toward the doorway
]

write_input("M01_BEACH_flank.input", [(MISSION_STEP, padded(OPENING + walk(WALK), 760))])
