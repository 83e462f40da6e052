#!/usr/bin/env python3
# Writes Play.input, the main job's whole run as a player plays it on an
# empty memory stick: qoron started without arguments, the title screen,
# profile creation (the cold start's keys type "BRAVO_1" and "DONE"), the
# main menu, the story page, the chapter select, the difficulty page
# (NORMAL), the first story mission, and on its complete page the medal
# panel's QUIT, YES on "POP_QUIT" and YES on "MC_SAVE", which saves the
# profile to the stick. The pages' part runs at 30 frames a second, as the
# cold start's input does; the mission's at 60, as its walks do.
#
# The mission is the won walk (M01_BEACH_win.input, written by
# make-win-lose.py: the sentry, the bunker trigger, German2 at the MG42,
# German1 behind the ramp) with two changes in frames where it stands
# still, so that the Germans, who keep their own time, meet it as they
# meet the won walk: a hand grenade thrown at the sentry (Triangle) in
# place of the shot the mission's script blocks, and the squad's order
# (the order walk's turn and Square, M01_BEACH_order.input) behind the
# crate stack while the rifle reloads. When other work moves the soldiers,
# tune the won walk's steps in make-win-lose.py, run it, then this one
#
#   tests/launch/replay/make-play.py
#
# and write the stored lines again (scripts/update-replay-digests.sh).
from replay_input import CIRCLE, CENTRE, CROSS, DOWN, LEFT, MISSION_STEP, NONE, PAGE_STEP, R, RIGHT, SQUARE, START, TRIANGLE, hold, read_input, write_input

# The frames (of the pages' clock) of the menus' keys.
START_AT = 120          # the title screen's Start: the stick's load, then profile creation
TYPE_AT = 200           # the keyboard's first key
# The frames the pages' clock runs from the difficulty's Cross to the
# mission's first frame (the page's start delay and the boot).
BOOT_FRAMES = 5
# The frames after the save's YES: the save, the menu map's boot and its
# chapter select (the page the mission was started from). The run ends with the input (QOR_RUN_FRAMES, the input's
# length).
SAVE_FRAMES = 90
# The won walk's frames where he stands still behind the crate stack
# while the rifle reloads (its first reload), and the frames of each of
# the order's two turns (the place ahead of his view then lies nearest
# PathNodeB5, room B's south point, where the squad goes).
ORDER_AT, ORDER_TURN = 905, 25


# The keyboard's keys, taken from the cold start's input: from its first
# key on, each two frames down and two up, "BRAVO_1", then "DONE" (the
# keys end where a pause longer than a key's follows).
def keyboard():
    steps = read_input("ColdStart.input", 330)
    end = 0
    while end < len(steps) and any(step[0] != NONE for step in steps[end : end + 8]):
        end += 1
    return steps[:end]


def pages():
    steps = hold(START_AT) + hold(6, START)
    steps += hold(TYPE_AT - len(steps)) + keyboard()
    # The profile's save, then the main menu; Cross takes the story page,
    # Down its chapter select (the story's CONTINUE is skipped: a new
    # profile has nothing to continue), Cross the first chapter and Cross
    # NORMAL, the difficulty page's focus.
    steps += hold(66)
    steps += hold(3, CROSS) + hold(57)   # P_Story
    steps += hold(3, DOWN) + hold(27)
    steps += hold(3, CROSS) + hold(57)   # P_ChaptersB
    steps += hold(3, CROSS) + hold(57)   # P_Difficulty
    steps += hold(3, CROSS) + hold(BOOT_FRAMES)
    return steps


def mission():
    # The won walk (make-win-lose.py's M01_BEACH_win.input) as it stands:
    # the Germans keep their own time, so the additions below take the
    # place of frames where the walk stands still, never add frames before
    # the last German's fall.
    win = read_input("M01_BEACH_win.input")
    # The squad's order: behind the crate stack, while the rifle reloads,
    # he turns right (as the order walk, M01_BEACH_order.input, turns),
    # presses Square, the squad is sent to the path node ahead of his
    # view, and he turns back.
    at = ORDER_AT
    assert all(step == (NONE, CENTRE, CENTRE) for step in win[at : at + 2 * ORDER_TURN + 10])
    win[at : at + 2 * ORDER_TURN + 4] = hold(ORDER_TURN, RIGHT) + hold(4, SQUARE) + hold(ORDER_TURN, LEFT)
    # The hand grenade (Triangle): turned to the sentry German0, he throws
    # it at him in place of the walk's first shot, which the mission's
    # script blocks (Fire is blocked until the squad's first order; a
    # grenade is not).
    i = next(i for i, step in enumerate(win) if step[0] == R)
    while win[i][0] == R:
        win[i] = (TRIANGLE, CENTRE, CENTRE)
        i += 1
    # The complete page is up by the won walk's last frame: Circle takes
    # the medal panel's QUIT, Cross YES on "POP_QUIT", Cross YES on
    # "MC_SAVE"; the profile's save and the menu map's boot follow.
    complete = hold(4, CIRCLE) + hold(40) + hold(4, CROSS) + hold(40) + hold(4, CROSS) + hold(SAVE_FRAMES)
    return win + complete


if __name__ == "__main__":
    write_input("Play.input", [(PAGE_STEP, pages()), (MISSION_STEP, mission())])
