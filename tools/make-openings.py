#!/usr/bin/env python3
"""Make balanced openings for match.py: short random lines from the start,
kept when a short Karvo search scores them near equal.

Each line is --plies random legal moves from the start position; the
position after it is kept when it is new, not in check, not over, and
Karvo's search to --depth (UCI, Style Tuned by default) scores it within
--band centipawns of zero. One FEN a line goes to --out.

    tools/make-openings.py --seed 1 --count 1300 --out /tmp/o1.txt
    tools/make-openings.py --merge /tmp/o*.txt --out tools/openings.txt

A run is repeatable: the same seed, count and engine give the same file.
Runs with different seeds are shards; --merge joins them, dropping
positions that two shards share.
"""

import argparse
import os
import random
import shlex
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chessboard  # noqa: E402


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--engine", default=os.path.join(here, "..", "build", "karvo") + " --uci",
                   help="UCI engine command line (default build/karvo --uci)")
    p.add_argument("--option", action="append", default=[],
                   help="NAME=VALUE sent as setoption (default Style=Tuned)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--count", type=int, default=100, help="openings to write")
    p.add_argument("--plies", type=int, default=8, help="random plies a line")
    p.add_argument("--depth", type=int, default=8, help="search depth of the filter")
    p.add_argument("--band", type=int, default=60,
                   help="largest |score| kept, in centipawns")
    p.add_argument("--out", required=True, help="file to write")
    p.add_argument("--merge", nargs="+", metavar="FILE",
                   help="join these files into --out instead, without duplicates")
    return p.parse_args()


def position_key(fen):
    """Placement, side, castling and en passant: the move counters aside."""
    return " ".join(fen.split()[:4])


def merge(files, out):
    seen, lines = set(), []
    for path in files:
        with open(path) as f:
            for line in f:
                fen = line.split("#", 1)[0].strip()
                if fen and position_key(fen) not in seen:
                    seen.add(position_key(fen))
                    lines.append(fen)
    with open(out, "w") as f:
        f.write("".join(fen + "\n" for fen in lines))
    print("make-openings: %d openings from %d files in %s" % (len(lines), len(files), out))


class Uci:
    def __init__(self, command, options):
        self.proc = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        for name, value in options:
            self.send("setoption name %s value %s" % (name, value))
        self.send("isready")
        self.wait_for("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def wait_for(self, word):
        lines = []
        for line in self.proc.stdout:
            lines.append(line)
            if line.split()[:1] == [word]:
                return lines
        sys.exit("make-openings: the engine ended before %r" % word)

    def score(self, fen, depth):
        """Centipawns for the side to move, or None for a mate score."""
        self.send("ucinewgame")
        self.send("position fen " + fen)
        self.send("go depth %d" % depth)
        score = None
        for line in self.wait_for("bestmove"):
            w = line.split()
            if w[:1] != ["info"] or "score" not in w:
                continue
            at = w.index("score")
            if "lowerbound" in w or "upperbound" in w:
                continue
            score = int(w[at + 2]) if w[at + 1] == "cp" else None
        return score

    def close(self):
        self.send("quit")
        self.proc.wait(timeout=10)


def random_line(rng, plies):
    board = chessboard.Board()
    for _ in range(plies):
        moves = board.legal_moves()
        if not moves:
            return None
        board = board.push(rng.choice(moves))
    if board.in_check() or not board.legal_moves():
        return None
    return board


def main():
    args = parse_args()
    if args.merge:
        merge(args.merge, args.out)
        return 0
    options = [tuple(o.split("=", 1)) for o in args.option] or [("Style", "Tuned")]
    engine = Uci(args.engine, options)
    rng = random.Random(args.seed)
    seen, kept, tried = set(), [], 0
    start = time.time()
    while len(kept) < args.count:
        board = random_line(rng, args.plies)
        if board is None:
            continue
        fen = board.fen()
        if position_key(fen) in seen:
            continue
        seen.add(position_key(fen))
        tried += 1
        score = engine.score(fen, args.depth)
        if score is not None and abs(score) <= args.band:
            kept.append(fen)
    engine.close()
    with open(args.out, "w") as f:
        f.write("".join(fen + "\n" for fen in kept))
    print("make-openings: %d of %d positions kept in %.0f s (seed %d)"
          % (len(kept), tried, time.time() - start, args.seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
