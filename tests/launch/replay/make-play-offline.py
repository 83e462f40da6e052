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
import os

HERE = os.path.dirname(os.path.abspath(__file__))
MENU_STEP = "0.0333333351"
MISSION_STEP = "0.0166666675"
NONE, START, CROSS = 0x0, 0x8, 0x4000
CENTRE = 128

# The menus' keys: (frame it goes down, frames held).
MENU_KEYS = [(120, START, 6), (270, CROSS, 3), (310, CROSS, 3)]
# The frame whose state line first shows the crossing (the start counts
# four updates from the Cross's release).
MISSION_BOOT = 315
# The mission's frames: the tank map's walk, then the fight to the end and
# the complete page.
MISSION_FRAMES = 1200


def main():
    lines = ["qor-input 1"]
    for frame in range(MISSION_BOOT):
        buttons = NONE
        for down, key, held in MENU_KEYS:
            if down <= frame < down + held:
                buttons = key
        lines.append("%d %s 0x%08x 0 %d %d" % (frame, MENU_STEP, buttons, CENTRE, CENTRE))
    with open(os.path.join(HERE, "M02_CROSSING.input")) as source:
        walk = [line.split() for line in source if line.strip()][1:]
    for at in range(MISSION_FRAMES):
        fields = walk[at] if at < len(walk) else [str(at), MISSION_STEP, "0x00000000", "0", str(CENTRE), str(CENTRE)]
        fields[0] = str(MISSION_BOOT + at)
        lines.append(" ".join(fields))
    path = os.path.join(HERE, "PlayOffline.input")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("wrote %s (%d frames)" % (path, len(lines) - 1))


main()
