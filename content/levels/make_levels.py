#!/usr/bin/env python3
"""Writes the six level scenes ("Hra", "Hra 2" ... "Hra 6") from their descriptions in this folder
(hra.py, hra2.py ... hra6.py, built of the pieces in levelkit.py). Edit those and run it again; never
edit the scenes by hand. Run from anywhere:
    python3 content/levels/make_levels.py           write every scene
    python3 content/levels/make_levels.py --check   exit 1, naming the file, when a committed scene
                                                    differs from what would be written
A level the game could not play (too few spider spawn places, no box places, ...) stops both with a
message naming the scene and the object, before anything is written.
"""
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import levelkit  # noqa: E402

LEVELS = ["hra", "hra2", "hra3", "hra4", "hra5", "hra6"]


def main(argv):
    check_only = "--check" in argv[1:]
    unknown = [a for a in argv[1:] if a != "--check"]
    if unknown:
        print(f"make_levels: unknown option {unknown[0]} (use --check or nothing)", file=sys.stderr)
        return 2
    outputs = []
    for name in LEVELS:
        module = importlib.import_module(name)
        level = module.build()
        try:
            levelkit.check(level)
        except levelkit.LevelError as e:
            print(f"make_levels: {module.FILE}: {e}", file=sys.stderr)
            return 1
        outputs.append((module.FILE, levelkit.dumps(level) + "\n"))
    differing = []
    for path, text in outputs:
        full = os.path.join(levelkit.CONTENT, path)
        if check_only:
            try:
                with open(full) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                differing.append(path)
        else:
            with open(full, "w") as f:
                f.write(text)
    for path in differing:
        print(f"make_levels: content/{path} differs from what content/levels/ writes; run "
              f"python3 content/levels/make_levels.py and commit the result", file=sys.stderr)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
