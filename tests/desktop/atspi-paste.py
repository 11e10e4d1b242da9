#!/usr/bin/python3
"""An assistive tool's paste into one of the window's edits over the AT-SPI
bus: finds the edit named CONTROL in APPLICATION, asks it to paste the
clipboard at POSITION, then reads the edit until it answers, timing both as
the tool meets them.

  atspi-paste.py APPLICATION CONTROL POSITION

Prints "paste_ms N" (the paste call), "answered_ms N" (from the paste until a
read of the edit answered) and "reply true|false|error"; exits 1 when the
edit is not found or never answers."""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_tree import walk  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)


def find_edit(app_name, name):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None or app.get_name() != app_name:
                continue
            for node in walk(app):
                try:
                    if node.get_name() == name and node.get_role() != Atspi.Role.LABEL:
                        return node
                except GLib.Error:
                    continue
        time.sleep(0.2)
    return None


def main():
    app_name, name, position = sys.argv[1], sys.argv[2], int(sys.argv[3])
    edit = find_edit(app_name, name)
    if edit is None:
        print(f"FAIL: no edit named {name!r}", file=sys.stderr)
        return 1
    start = time.monotonic()
    try:
        reply = "true" if Atspi.EditableText.paste_text(edit, position) else "false"
    except GLib.Error:
        reply = "error"
    pasted = time.monotonic()
    deadline = start + 60
    while True:
        try:
            Atspi.Text.get_character_count(edit)
            break
        except GLib.Error:
            if time.monotonic() > deadline:
                print("FAIL: the edit never answered", file=sys.stderr)
                return 1
    answered = time.monotonic()
    print(f"paste_ms {(pasted - start) * 1000:.0f}")
    print(f"answered_ms {(answered - start) * 1000:.0f}")
    print(f"reply {reply}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
