"""The accessible tree as the AT-SPI clients of the tests walk it."""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402


def walk(node, depth=0):
    """Every node under `node`, itself first, to a depth the window never
    reaches; a child that went away while walked is left out."""
    if node is None or depth > 14:
        return
    yield node
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except GLib.Error:
            continue
        yield from walk(child, depth + 1)
