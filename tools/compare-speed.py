#!/usr/bin/env python3
"""Speed of Karvo beside other engines, measured in one run.

  tools/compare-speed.py [--karvo BIN] [--perft BIN] [--old BIN] [--seconds N]

1. Nodes per second of Karvo and hoichess on the same fixed-time searches
   (the start position and a quiet middle game), from the last thinking line
   each prints.
2. karvo-perft against Stockfish's "go perft" on five standard positions,
   with the counts compared.
3. With --old: bench of that Karvo binary against the new one, alternated.

An engine that is not installed is skipped. Every figure is a ratio on this
machine in this run; nothing here passes or fails.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SEARCH_POSITIONS = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
    ("middle game",
     "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 1"),
]

PERFT_POSITIONS = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6),
    ("kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5),
    ("position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7),
    ("position 4",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5),
    ("position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     5),
]

THINKING = re.compile(r"^\s*(\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s")


def find(path, *fallbacks):
    for p in (path,) + fallbacks:
        if p and os.path.isfile(p) and os.access(p, os.X_OK):
            return p
        if p and shutil.which(p):
            return shutil.which(p)
    return None


def xboard_nps(binary, fen, seconds, extra, workdir):
    """Nodes per second of the last thinking line of one fixed-time search."""
    script = ("xboard\nprotover 2\n" + extra + "new\nforce\npost\n"
              "st %d\nsetboard %s\ngo\n" % (seconds, fen))
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            cwd=workdir, text=True, errors="replace")
    proc.stdin.write(script)
    proc.stdin.flush()
    last = None
    deadline = time.time() + seconds * 4 + 10
    for line in proc.stdout:
        m = THINKING.match(line)
        if m:
            last = m
        if line.startswith("move ") or time.time() > deadline:
            break
    try:
        proc.stdin.write("quit\n")
        proc.stdin.close()
    except OSError:
        pass
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
    if not last or int(last.group(3)) == 0:
        return None
    return int(last.group(4)) / (int(last.group(3)) / 100.0)


def karvo_perft(binary, fen, depth):
    t0 = time.perf_counter()
    out = subprocess.run([binary, str(depth), fen], capture_output=True,
                         text=True, check=True).stdout
    return int(out.split()[-1]), time.perf_counter() - t0


def stockfish_perft(proc, fen, depth):
    proc.stdin.write("position fen %s\nisready\n" % fen)
    proc.stdin.flush()
    for line in proc.stdout:
        if line.strip() == "readyok":
            break
    t0 = time.perf_counter()
    proc.stdin.write("go perft %d\n" % depth)
    proc.stdin.flush()
    for line in proc.stdout:
        if line.startswith("Nodes searched:"):
            return int(line.split(":")[1]), time.perf_counter() - t0
    raise RuntimeError("stockfish ended")


def bench_seconds(binary, workdir):
    out = subprocess.run([binary], input="1\n\nbench\nquit\n",
                         capture_output=True, text=True, errors="replace",
                         cwd=workdir).stdout
    m = re.search(r"n/s = (\d+)/([0-9.]+)", out)
    return int(m.group(1)), float(m.group(2))


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--karvo", default=os.path.join(ROOT, "build", "karvo"))
    ap.add_argument("--perft",
                    default=os.path.join(ROOT, "build", "tools", "karvo-perft"))
    ap.add_argument("--old", help="an older karvo binary to compare bench with")
    ap.add_argument("--seconds", type=int, default=5,
                    help="time of each fixed-time search (default 5)")
    ap.add_argument("--bench-runs", type=int, default=3,
                    help="bench runs of each binary, alternated (default 3)")
    ap.add_argument("--hoichess", default="/usr/games/hoichess")
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    args = ap.parse_args()

    karvo = find(args.karvo)
    if not karvo:
        sys.exit("no karvo binary at %s" % args.karvo)
    hoichess = find(args.hoichess, "hoichess")
    stockfish = find(args.stockfish, "stockfish")
    perft = find(args.perft)
    # Away from any karvo.ini, so the defaults hold (no book).
    workdir = tempfile.mkdtemp(prefix="karvo-speed-")

    print("nodes per second, %d s a search" % args.seconds)
    if not hoichess:
        print("  hoichess not installed: skipped")
    for name, fen in SEARCH_POSITIONS:
        k = xboard_nps(karvo, fen, args.seconds, "", workdir)
        line = "  %-12s karvo %6.2f M" % (name, (k or 0) / 1e6)
        if hoichess:
            h = xboard_nps(hoichess, fen, args.seconds, "book close\n", workdir)
            line += "   hoichess %6.2f M" % ((h or 0) / 1e6)
            if k and h:
                line += "   ratio %.2f" % (k / h)
        print(line, flush=True)

    if perft and stockfish:
        print("perft, karvo-perft against stockfish go perft")
        sf = subprocess.Popen([stockfish], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
        sf.stdin.write("uci\n")
        sf.stdin.flush()
        for line in sf.stdout:
            if line.strip() == "uciok":
                break
        kt = st = 0.0
        for name, fen, depth in PERFT_POSITIONS:
            kn, kd = karvo_perft(perft, fen, depth)
            sn, sd = stockfish_perft(sf, fen, depth)
            kt += kd
            st += sd
            flag = "" if kn == sn else "   COUNTS DIFFER: %d %d" % (kn, sn)
            print("  %-12s depth %d  %11d  karvo %6.2f s  stockfish %6.2f s"
                  "  ratio %.2f%s" % (name, depth, kn, kd, sd, sd / kd, flag),
                  flush=True)
        sf.stdin.write("quit\n")
        sf.stdin.close()
        sf.wait()
        print("  total        karvo %6.2f s  stockfish %6.2f s  ratio %.2f"
              % (kt, st, st / kt))
    else:
        print("perft: %s not found: skipped"
              % ("karvo-perft" if not perft else "stockfish"))

    if args.old:
        old = find(args.old)
        if not old:
            sys.exit("no karvo binary at %s" % args.old)
        times = {karvo: [], old: []}
        for _ in range(args.bench_runs):
            for b in (old, karvo):
                n, s = bench_seconds(b, workdir)
                times[b].append((n, s))
        on = {n for n, _ in times[old]}
        nn = {n for n, _ in times[karvo]}
        om = statistics.median(s for _, s in times[old])
        nm = statistics.median(s for _, s in times[karvo])
        print("bench, median of %d alternated runs" % args.bench_runs)
        print("  old %s nodes %s  %.2f s  %.2f M n/s"
              % (old, ",".join(map(str, on)), om, min(on) / om / 1e6))
        print("  new %s nodes %s  %.2f s  %.2f M n/s"
              % (karvo, ",".join(map(str, nn)), nm, min(nn) / nm / 1e6))
        print("  ratio %.2f" % (om / nm))
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
