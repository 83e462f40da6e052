#!/usr/bin/env python3
# Writes M01_BEACH_icons.input: a walk whose frames show both squads' unit
# icons at once, with the German unit's clock filled by the player's hits.
# The player's squad's icon stands over its riflemen, who at the mission's
# start walk to room A's far corner and to the place off the player's ways
# near the doorway, so from room A's south wall the doorway holds both: the
# squad's icon over it (its order icon on top) and the German one through
# it, over its unit's centroid in room B while the sentry German0 lives. The
# walk keeps German0 alive, orders the squad with Square (the order mode
# shows the player his own squad's icon), walks along room A's west side and
# east to the south wall near (286, 462), turns left to German0, hits him
# twice (the unit's suppression, 0.57 and then 0.82, fills the clock) and
# turns right: the view sweeps from German0 back to the doorway and holds
# from about frame 520 to 530 on the two icons, one above the other about
# the screen's middle, the clock about half full, then sweeps on past the
# squad's icon. The held frames come before German0's grenade bursts: he
# throws one as the player reaches the wall, more than 400 units from him,
# and its blast (about frame 535) puts the HUD's blood on the view at places
# drawn from the random source, which moves whenever any soldier's steps
# do, so the picture is taken before it (the waits before the hits are
# short for that). The walk along the west side stops short of the wall so
# that the grenade is thrown only at the wall's east end. Each step
# is held for a number of frames at 60 a second: the pad's buttons and the
# stick. When other work moves the soldiers, tune the steps here, run
#
#   tests/launch/replay/make-icons.py
#
# and write the stored lines again (scripts/update-replay-digests.sh) and the
# picture (docs/golden-pictures.md).
from replay_input import CENTRE, LEFT, MISSION_STEP, R, SQUARE, hold, padded, stick, walk, write_input

WALK = [
    hold(30),
    hold(8, LEFT),        # to German0 (the aim assist takes him)
    hold(12),
    hold(4, SQUARE),      # the squad ordered: its icon shows
    hold(90),              # the squad's walk, the objective and the checkpoint's save before the walk
    stick(64, 255, CENTRE),
    hold(4),
    stick(52, CENTRE, 0),  # along room A's west side, short of its south wall
    hold(4),
    stick(64, 0, CENTRE),
    hold(4),
    stick(26, CENTRE, 0),  # east to the wall at about (286, 462)
    hold(4),
    stick(60, 0, CENTRE),  # past the doorway toward German0
    hold(4),
    stick(12, 0, CENTRE),  # German0 in the crosshair
    hold(4),
    hold(28, R),          # two hits (frames 450 and 470)
    stick(44, 255, CENTRE),  # the sweep back to the doorway
    hold(10),              # held on both icons (frames 520 to 530)
    stick(40, 255, CENTRE),  # on past the squad's icon
    hold(20),
]
FRAMES = 590

write_input("M01_BEACH_icons.input", [(MISSION_STEP, padded(walk(WALK), FRAMES))])
