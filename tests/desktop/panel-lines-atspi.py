#!/usr/bin/python3
"""The text panel read line by line over the AT-SPI bus, as a screen reader
moves through it: puts a long paragraph into the panel through its editable
text, then walks its lines from the start. Every line is one row of the
panel (its characters share their top), the next line starts on a lower row,
and the lines put together give the whole text back.

  panel-lines-atspi.py APPLICATION

Exits 0 when all of that holds, 1 with the reason otherwise."""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_tree import walk  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)

PANEL = "Zadání a výpis programu"
PARAGRAPH = "Sestavte program, který spočítá zůstatek na účtu po zadaném počtu let. " * 6


def find_panel(name):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None or app.get_name() != name:
                continue
            for node in walk(app):
                try:
                    if node.get_name() == PANEL and node.get_role() != Atspi.Role.LABEL:
                        return node
                except GLib.Error:
                    continue
        time.sleep(0.2)
    return None


def fail(reason):
    print(f"FAIL: {reason}", file=sys.stderr)
    sys.exit(1)


def main():
    panel = find_panel(sys.argv[1])
    if panel is None:
        fail(f"no panel named {PANEL!r}")
    if not Atspi.EditableText.set_text_contents(panel, PARAGRAPH):
        fail("the panel took no text")
    length = Atspi.Text.get_character_count(panel)
    whole = Atspi.Text.get_text(panel, 0, length)
    if PARAGRAPH.rstrip() not in whole:
        fail(f"the panel holds {whole!r}")

    def top(offset):
        return Atspi.Text.get_character_extents(panel, offset, Atspi.CoordType.SCREEN).y

    lines, offset, previous_top = [], 0, None
    while offset < length:
        # What a reader asks when it moves by line; the bridge of this
        # toolkit answers the older query only.
        line = Atspi.Text.get_text_at_offset(panel, offset, Atspi.TextBoundaryType.LINE_START)
        if line.start_offset != offset or line.end_offset <= offset:
            fail(f"the line at {offset} runs {line.start_offset}..{line.end_offset}")
        row = top(offset)
        for at in range(line.start_offset, line.end_offset):
            if whole[at] != "\n" and top(at) != row:
                fail(f"line {len(lines)} {line.content!r} spans two rows at offset {at}")
        if previous_top is not None and row <= previous_top:
            fail(f"line {len(lines)} {line.content!r} is not below the one before")
        lines.append(line.content)
        previous_top = row
        offset = line.end_offset
    if "".join(lines) != whole:
        fail("the lines do not put the text back together")
    if len(lines) < 2:
        fail(f"one line for {len(PARAGRAPH)} characters: the panel wrapped nothing")
    print(f"{len(lines)} lines, each one row")
    return 0


if __name__ == "__main__":
    sys.exit(main())
