"""The stored inputs' form, shared by the generators beside this file.

An input file is the line "qor-input 1", then one line a frame: its
number (from 0), the frame's step in seconds, the pad's buttons, the
hold switch (always off here) and the stick's x and y (128 at rest;
docs/replay.md, "The recorded-input format"). A frame is held here as
(buttons, x, y); a part of a walk as a list of them, played at one step.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The frames' steps: the walks run at 60 frames a second, the menu pages
# of a cold start at 30.
MISSION_STEP = "0.0166666675"
PAGE_STEP = "0.0333333351"

# The pad's buttons.
NONE, START, UP, RIGHT, DOWN, LEFT = 0x0, 0x8, 0x10, 0x20, 0x40, 0x80
R, TRIANGLE, CIRCLE, CROSS, SQUARE = 0x200, 0x1000, 0x2000, 0x4000, 0x8000
# The stick at rest, on either axis.
CENTRE = 128


def hold(frames, buttons=NONE, x=CENTRE, y=CENTRE):
    """frames frames of the buttons held and the stick at (x, y)."""
    return [(buttons, x, y)] * frames


def stick(frames, x, y, buttons=NONE):
    """frames frames of the stick at (x, y), with the buttons held."""
    return hold(frames, buttons, x, y)


def walk(steps):
    """The frames of a list of steps (each a list of frames), in order."""
    return [frame for step in steps for frame in step]


def padded(frames, total):
    """frames, at rest after their end up to total frames."""
    assert len(frames) <= total, "the walk is longer than its run"
    return frames + hold(total - len(frames))


def read_input(name, first=0, last=None):
    """The (buttons, x, y) of each frame of the stored input name (beside
    this file), from frame first to frame last (inclusive; to its end when
    last is None)."""
    steps = []
    with open(os.path.join(HERE, name)) as lines:
        assert next(lines) == "qor-input 1\n", name
        for line in lines:
            frame, _, buttons, _, x, y = line.split()
            frame = int(frame)
            if frame < first or (last is not None and frame > last):
                continue
            steps.append((int(buttons, 16), int(x), int(y)))
    return steps


def write_input(name, parts):
    """Writes the input file name beside this file: each (step, frames) of
    parts in order, the frames numbered on from the part before."""
    lines = ["qor-input 1"]
    frame = 0
    for step, frames in parts:
        for buttons, x, y in frames:
            lines.append("%d %s 0x%08x 0 %d %d" % (frame, step, buttons, x, y))
            frame += 1
    path = os.path.join(HERE, name)
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("wrote %s (%d frames)" % (path, frame))
