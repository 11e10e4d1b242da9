#!/usr/bin/python3
"""The chart's menu and the table of balances as an assistive tool meets them
over the AT-SPI bus: presses "Výpočet", opens the chart's menu by the chart's
accessible action, chooses "Tabulka zůstatků…", reads cells with their column
headers, and closes the dialog by its button.

  balance-table-atspi.py APPLICATION

Exits 0 when all of that holds, 1 with the reason otherwise."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_tree import walk  # noqa: E402

# A popup menu is no child of its application in the tree; a tool meets its
# items by the focus they take, as a screen reader does.
focused = []


def on_focus(event):
    if event.detail1 == 1:
        focused.append(event.source)


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def pump(seconds):
    """Delivers the bus's events for `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not GLib.MainContext.default().iteration(False):
            time.sleep(0.02)


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        pump(0.2)
    raise SystemExit(f"FAIL: {what} did not appear within {seconds} s")


def named(app_name, role, name=None):
    def find():
        app = application(app_name)
        for node in walk(app):
            try:
                if node.get_role() == role and (name is None or node.get_name() == name) \
                        and node.get_state_set().contains(Atspi.StateType.SHOWING):
                    return node
            except GLib.Error:
                continue
        return None
    return find


def focused_item(name):
    def find():
        for node in reversed(focused):
            try:
                if node.get_role() == Atspi.Role.MENU_ITEM and node.get_name() == name:
                    return node
            except GLib.Error:
                continue
        return None
    return find


def do_action(node, wanted):
    names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    for index, name in enumerate(names):
        if name.lower() == wanted.lower():
            node.do_action(index)
            return
    raise SystemExit(f"FAIL: {node.get_name()!r} has no action {wanted!r}, only {names}")


def check(condition, message):
    if not condition:
        raise SystemExit(f"FAIL: {message}")


def main():
    app = sys.argv[1]
    button = wait_for("Výpočet", named(app, Atspi.Role.PUSH_BUTTON, "Výpočet"))
    # Registered once the program is up, and given a moment to hear of it.
    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    pump(1)
    chart = wait_for("the chart", named(app, Atspi.Role.IMAGE))
    do_action(button, "press")
    wait_for("the result", lambda: next(
        (n for n in walk(application(app)) if n.get_role() == Atspi.Role.TEXT
         and n.get_text(0, -1) == "25.937424601"), None))

    do_action(chart, "showMenu")
    menu_item = wait_for("the menu's first item taking the focus", focused_item("Tabulka zůstatků…"))
    check(menu_item.get_state_set().contains(Atspi.StateType.ENABLED), "the table not offered after a calculation")
    items = [n.get_name() for n in walk(menu_item.get_parent()) if n.get_role() == Atspi.Role.MENU_ITEM]
    check(items == ["Tabulka zůstatků…", "Kopírovat výsledek", "Uložit graf jako obrázek…",
                    "Dopočítat k cílové částce…"], f"menu items {items}")
    do_action(menu_item, "press")

    dialog = wait_for("the dialog", named(app, Atspi.Role.DIALOG, "Tabulka zůstatků"))
    table_node = wait_for("the table", lambda: next(
        (n for n in walk(dialog) if n.get_role() == Atspi.Role.TABLE), None))
    check(table_node.get_name() == "Tabulka zůstatků", f"the table is named {table_node.get_name()!r}")
    table = table_node
    check(table.get_n_rows() == 11 and table.get_n_columns() == 6,
          f"{table.get_n_rows()} rows, {table.get_n_columns()} columns")
    headers = [table.get_column_header(c).get_name() for c in range(6)]
    check(headers == ["Doba od začátku", "Vloženo za období", "Úroky za období", "Vloženo celkem",
                      "Úroky celkem", "Zůstatek"], f"headers {headers}")
    last = [table.get_accessible_at(10, c).get_name() for c in range(6)]
    check(last == ["10 let", "0", "2.357947691", "10", "15.937424601", "25.937424601"], f"last row {last}")
    # The header of a cell's column, as a reader asks for it.
    column = table.get_column_header(5).get_name()
    check(column == "Zůstatek", f"the last cell's column header {column!r}")
    print(f"heard over AT-SPI: {headers[5]} {last[5]}")

    close = wait_for("Zavřít", lambda: next(
        (n for n in walk(dialog) if n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == "Zavřít"), None))
    do_action(close, "press")
    wait_for("the dialog closing", lambda: None if named(app, Atspi.Role.DIALOG, "Tabulka zůstatků")() else True, 10)
    print("the chart's menu and the table answered over AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
