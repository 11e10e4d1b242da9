#!/usr/bin/python3
"""A client of the accessibility bus that keeps reading the result box, as a
screen reader does while the user waits, and logs when each request was made
and how long its answer took:
  query_during_run.py PROGRAM_NAME LOG [INTERVAL_MS]
"""

import sys
import time

import pyatspi


def main():
    name, log_path = sys.argv[1], sys.argv[2]
    interval = float(sys.argv[3]) / 1000 if len(sys.argv) > 3 else 0.02
    app = None
    while app is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            candidate = desktop.getChildAtIndex(i)
            if candidate is not None and candidate.name == name:
                app = candidate
        time.sleep(0.1)
    # The result box, found once; then one request at a time, each a single
    # call the program has to answer itself (a text is never cached).
    result = None
    while result is None:
        result = pyatspi.findDescendant(
            app.getChildAtIndex(0),
            lambda node: node.getRoleName() == "text" and node.name == "Vypočítaná cílová částka:")
        time.sleep(0.1)
    text = result.queryText()
    with open(log_path, "w", buffering=1) as log:
        while True:
            start = time.monotonic()
            try:
                text.getText(0, -1)
            except Exception:
                pass
            end = time.monotonic()
            log.write("%.3f %.3f\n" % (start * 1000, (end - start) * 1000))
            time.sleep(interval)

if __name__ == "__main__":
    main()
