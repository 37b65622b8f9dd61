#!/usr/bin/env python3
"""Writes corpus.txt, the committed input of orvane-cli's pipe benchmark:
100,000 short arithmetic lines, each 3 to 7 decimals joined by the four
operators. Divisors are never zero, so bc and orvane-cli read every line
alike. The same seed gives the same file: run it again only to change it.
"""
import os
import random

LINES = 100_000


def number(rng):
    whole = rng.randint(1, 999)
    decimals = rng.choice(("", "", ".5", ".25", ".%d" % rng.randint(1, 9), ".%02d" % rng.randint(1, 99)))
    return "%d%s" % (whole, decimals)


def main():
    rng = random.Random(20261222)
    rows = []
    for _ in range(LINES):
        terms = rng.randint(3, 7)
        parts = [number(rng)]
        for _ in range(terms - 1):
            parts.append(rng.choice("+-*/"))
            parts.append(number(rng))
        rows.append("".join(parts))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus.txt")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
