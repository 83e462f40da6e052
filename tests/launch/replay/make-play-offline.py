#!/usr/bin/env python3
# Writes PlayOffline.input: qoroff from the title into the story's second
# mission, the tank map M02_CROSSING, and on to its end. On a stick whose
# profile has finished the beach, the title's Start (frame 120) leads to
# the main menu, Cross (frame 270) opens the story page, whose Continue
# (focused: a next story mission remains) Cross (frame 310) starts the
# crossing. From the frame the mission boots on, the tank map's own walk
# (M02_CROSSING.input: the player walks up the rise with the Bazooka he
# took at his start and fires it at the Panzer IV) plays, then the pad
# rests while the Sherman and the Panzer trade shells, the Panzer falls
# and the mission complete page opens. Run it again whenever the start's
# frames or the tank map's walk change:
#
#   tests/launch/replay/make-play-offline.py
#
# then write the stored lines again (scripts/update-replay-digests.sh).
from replay_input import CROSS, MISSION_STEP, PAGE_STEP, START, hold, padded, read_input, write_input

# The menus' keys: (frame it goes down, frames held).
MENU_KEYS = [(120, START, 6), (270, CROSS, 3), (310, CROSS, 3)]
# The frame whose state line first shows the crossing (the start counts
# four updates from the Cross's release).
MISSION_BOOT = 315
# The mission's frames: the tank map's walk, then the fight to the end and
# the complete page.
MISSION_FRAMES = 1200


def main():
    menus = hold(MISSION_BOOT)
    for down, key, held in MENU_KEYS:
        menus[down : down + held] = hold(held, key)
    mission = padded(read_input("M02_CROSSING.input")[:MISSION_FRAMES], MISSION_FRAMES)
    write_input("PlayOffline.input", [(PAGE_STEP, menus), (MISSION_STEP, mission)])


main()
