#!/usr/bin/python3
"""A client of the accessibility bus that keeps asking the program about its
windows, as a screen reader does while the user waits, and logs when each
request was made and how long its answer took:
  query_during_run.py PROGRAM_NAME LOG
"""

import sys
import time

import pyatspi


def main():
    name, log_path = sys.argv[1], sys.argv[2]
    app = None
    while app is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            candidate = desktop.getChildAtIndex(i)
            if candidate is not None and candidate.name == name:
                app = candidate
        time.sleep(0.1)
    # The main window, found once; then one request at a time, each a single
    # call the program has to answer itself (its geometry is never cached).
    window = app.getChildAtIndex(0)
    component = window.queryComponent()
    with open(log_path, "w", buffering=1) as log:
        while True:
            start = time.monotonic()
            try:
                component.getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                pass
            end = time.monotonic()
            log.write("%.3f %.3f\n" % (start * 1000, (end - start) * 1000))
            time.sleep(0.02)

if __name__ == "__main__":
    main()
