#!/usr/bin/env python3
"""Fast games across Karvo's front ends, counted by kind of fault.

Runs tools/match.py once for each configuration below (the xboard protocol
with one and four search threads, pondering on and off, and UCI through
polyglot, against fairymax and phalanx) and adds up what each summary says:
games, results, and the games lost by an illegal move, a crash, a time
forfeit or a false claim, the protocol errors Karvo printed and the games
left unfinished.

    tools/soak.py                      # 1,000 games at 10 s + 0.1 s
    tools/soak.py --scale 0.1          # a tenth of the games
    tools/soak.py --tc 0:05 --inc 0.05 --concurrency 6

Needs what match.py needs, and Debian's phalanx (apt-get install phalanx).
Exits 1 when any fault was counted or a run gave no summary.
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# (name, games, Karvo threads, pondering, UCI through polyglot, opponent)
RUNS = [
    ("xboard 1 thread", 200, 0, False, False, "/usr/games/fairymax"),
    ("xboard 1 thread, ponder", 200, 0, True, False, "/usr/games/phalanx"),
    ("xboard 4 threads", 150, 4, False, False, "/usr/games/phalanx"),
    ("xboard 4 threads, ponder", 150, 4, True, False, "/usr/games/fairymax"),
    ("uci", 150, 0, False, True, "/usr/games/fairymax"),
    ("uci, ponder", 150, 0, True, True, "/usr/games/phalanx"),
]

FIELDS = ["games", "wins", "draws", "losses", "illegal moves", "crashes",
          "time forfeits", "false claims", "protocol errors", "unfinished"]
FAULTS = FIELDS[4:]
SUMMARY = re.compile(
    r"Karvo (\d+) games: (\d+) wins, (\d+) draws, (\d+) losses; illegal moves "
    r"(\d+), crashes (\d+), time forfeits (\d+), false claims (\d+), protocol "
    r"errors (\d+), unfinished (\d+)")


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--engine", default=os.path.join(HERE, "..", "build", "karvo"),
                   help="Karvo binary (default build/karvo)")
    p.add_argument("--tc", default="0:10", help="xboard -tc (default 0:10)")
    p.add_argument("--inc", default="0.1", help="increment in seconds")
    p.add_argument("--scale", type=float, default=1.0,
                   help="multiplies every run's number of games")
    p.add_argument("--concurrency", type=int, default=4,
                   help="xboard instances side by side (halved with 4 threads)")
    p.add_argument("--out", default="soak-out", help="folder of the runs")
    return p.parse_args()


def main():
    args = parse_args()
    total = dict.fromkeys(FIELDS, 0)
    failed_runs = []
    for i, (name, games, cores, ponder, uci, opponent) in enumerate(RUNS):
        games = max(2, int(round(games * args.scale)) // 2 * 2)
        concurrency = args.concurrency if cores <= 1 else max(1, args.concurrency // 2)
        cmd = [sys.executable, os.path.join(HERE, "match.py"),
               "--engine", args.engine, "--games", str(games),
               "--tc", args.tc, "--inc", args.inc,
               "--concurrency", str(concurrency), "--opponent", opponent,
               "--out", os.path.join(args.out, "run%d" % (i + 1))]
        if cores:
            cmd += ["--cores", str(cores)]
        if ponder:
            cmd += ["--ponder"]
        if uci:
            cmd += ["--uci"]
        print("soak: %s: %d games against %s" % (name, games,
                                                 os.path.basename(opponent)),
              flush=True)
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, errors="replace")
        m = SUMMARY.search(run.stdout)
        if not m:
            print(run.stdout)
            failed_runs.append(name)
            continue
        counts = dict(zip(FIELDS, map(int, m.groups())))
        print("soak: %s: %s" % (name, m.group(0)), flush=True)
        for k in FIELDS:
            total[k] += counts[k]
    print("soak: %d games: %d wins, %d draws, %d losses" %
          (total["games"], total["wins"], total["draws"], total["losses"]))
    print("soak: " + ", ".join("%s %d" % (k, total[k]) for k in FAULTS))
    if failed_runs:
        print("soak: no summary from: " + ", ".join(failed_runs))
    return 1 if failed_runs or any(total[k] for k in FAULTS) else 0


if __name__ == "__main__":
    sys.exit(main())
