#!/usr/bin/env python3
# Writes M01_BEACH_fire.input, the fire walk: the player's M1 kills the
# sentry German0, he walks into room B past the bunker trigger, takes up
# the K98 dropped there and stands in German2's MG42 fire; then he steps
# out of it and orders his squad into room B, where Rifleman1's Thompson
# and German1's StG44 exchange bursts. Each step is held for a number of
# frames at 60 a second: the pad's buttons and the stick. When other work
# moves the soldiers, tune the steps here and run
#
#   tests/launch/replay/make-fire.py
#
# then write the stored lines again (scripts/update-replay-digests.sh).
# The exchange's test (tests/launch/SampleSoldierFireBootTest.cpp) and the
# MG42's sound test (SampleGunSoundsProcessTest.cpp) know the walk's length
# and the frame of its last order, which this prints: keep them with it.
# The squad's order (Square) sends the unit to the navigation point
# nearest the place 600 units ahead of the player's view; each rifleman's
# place around it keeps his offset from the unit's previous destination,
# turned as the unit's heading turns.
from replay_input import CENTRE, LEFT, MISSION_STEP, R, RIGHT, SQUARE, hold, padded, stick, walk, write_input

# The player turns right from the start, orders the squad (the place
# ahead of him lies nearest "PathNodeB5": Fire is freed from the mission's
# script's block and the checkpoint saved; the riflemen's places around
# it lie back in room A, out of the MG42's sight), turns back until his
# view rests on German0 as before (the stick's short pushes turn it the
# last few units), and R held kills the sentry: the clip falls a round a
# shot, its reload, the last shots.
OPENING = [
    hold(30),
    hold(30, RIGHT),
    hold(4, SQUARE),   # the squad ordered to PathNodeB5
    hold(32, LEFT),
    hold(2),
    stick(2, 200, CENTRE),
    hold(2),
    stick(1, 170, CENTRE),
    hold(57),
    hold(180, R),      # German0 falls
    hold(20),
    hold(100, R),      # the reload and the last shots
]

# Once German0 is dead no aim target turns his view: he turns left, then
# to face the doorway's side, walks there, turns to the doorway and walks
# into room B past the bunker trigger, turns right and walks over the K98
# beside the doorway ("K98Pickup0"), which he takes up, and steps back to
# where German2 at the MG42 behind the ramp sees him.
TO_MG42 = [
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
    stick(67, 0, CENTRE),
    hold(6),
    stick(14, CENTRE, 0),
    hold(35),
    stick(33, CENTRE, 255),
]

# He stands in the MG42's bursts, then walks forward behind the ramp, out
# of its sight, turns right and orders the squad (the place ahead lies
# nearest "CornerB2"): the riflemen walk into room B, to their places on
# its south side. Once they stand there he turns a little left and orders
# again (nearest "CornerB3"): from their places by PathNodeB5 and
# PathNodeB6 they walk on east, Rifleman1 to the way between the ramp's
# high end and the crate stack, where German2 at his gun and German1
# beside his corner see him. The order's moment and the turn before it
# decide whom each soldier sees first: with these the riflemen kill
# German2 at his gun, then Rifleman1's Thompson wounds German1.
INTO_ROOM_B = [
    hold(66),
    stick(33, CENTRE, 0),
    hold(6),
    hold(110, RIGHT),
    hold(4, SQUARE),   # the squad into room B
    hold(198),
    hold(8, LEFT),
    hold(4, SQUARE),   # and on east
]

# The walk ends standing still behind the ramp while the riflemen and the
# Germans fight: German1 kills both riflemen, then sees the player past
# the ramp's corner and his StG44's bursts wound him (from about frame
# 2310); the walk ends before they kill him.
FIRE_FRAMES = 2350

if __name__ == "__main__":
    steps = walk(OPENING + TO_MG42 + INTO_ROOM_B)
    write_input("M01_BEACH_fire.input", [(MISSION_STEP, padded(steps, FIRE_FRAMES))])
    print("the last order at frame %d" % (len(steps) - 4))
