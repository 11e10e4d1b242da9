#!/usr/bin/python3
"""Finds a control of a running program by its accessible name, as a user's
assistive tool does, over the AT-SPI bus of the session.

  accessible-control.py APPLICATION NAME   prints the centre of the control's
                                           box on the screen: "X Y"

Waits up to 20 s for the control to appear; exits 1 when it does not."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, name, depth=0):
    if node is None or depth > 12:
        return None
    try:
        if node.get_name() == name and node.get_role() != Atspi.Role.LABEL:
            return node
        for index in range(node.get_child_count()):
            found = find(node.get_child_at_index(index), name, depth + 1)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def main():
    application, name = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None or app.get_name() != application:
                continue
            control = find(app, name)
            if control is not None:
                box = control.get_extents(Atspi.CoordType.SCREEN)
                if box.width > 0 and box.height > 0:
                    print(box.x + box.width // 2, box.y + box.height // 2)
                    return 0
        time.sleep(0.2)
    print(f"no control named {name!r} in {application!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
