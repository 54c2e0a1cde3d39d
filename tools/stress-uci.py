#!/usr/bin/env python3
"""Stress the lines Karvo answers while it searches with several threads.

UCI (default): ROUNDS times "position startpos", "go infinite", a pause,
"isready", "stop"; every round must give exactly one bestmove and one
readyok, and every line printed must be a whole, well-formed UCI line.

    tools/stress-uci.py                          # 1500 rounds, 6 threads
    tools/stress-uci.py --rounds 200 --threads 4 --engine build-tsan/karvo
    tools/stress-uci.py --xboard --rounds 500    # analyze, ping N / pong N

With --xboard: "cores T", "post", "analyze", then ROUNDS times ".", a pause
and "ping N"; each ping must be answered by "pong N" on a line of its own,
in order, and every other line must be a thinking or a stat01 line.

The engine runs in a fresh temporary folder (no karvo.ini unless --ini).
Its standard error is kept; a sanitizer report there counts as a fault.
Prints a summary; exits 1 on any fault.
"""

import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

MOVE = r"[a-h][1-8][a-h][1-8][qrbn]?"
SAN = r"(?:O-O-O|O-O|[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](?:=[QRBN])?)[+#]?"
THINKING = re.compile(r"\d+ -?\d+ \d+ \d+ %s[!?]?(?: %s)*" % (SAN, SAN))
STAT01 = re.compile(r"stat01: \d+ \d+ \d+ \d+ \d+ %s" % MOVE)
PONG = re.compile(r"pong (\d+)")
BESTMOVE = re.compile(r"bestmove (?:0000|%s)(?: ponder %s)?" % (MOVE, MOVE))
INFO_COUNTS = {"depth", "seldepth", "time", "nodes", "multipv", "currmovenumber",
               "hashfull", "nps", "tbhits", "sbhits", "cpuload"}
SANITIZER = ("WARNING: ThreadSanitizer", "ERROR: ThreadSanitizer",
             "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--engine", default=os.path.join(here, "..", "build", "karvo"),
                   help="Karvo binary (default build/karvo)")
    p.add_argument("--rounds", type=int, default=1500, help="rounds (default 1500)")
    p.add_argument("--threads", type=int, default=0,
                   help="search threads (default 6 for UCI, 4 for --xboard)")
    p.add_argument("--xboard", action="store_true",
                   help="xboard analysis with ping/pong instead of UCI")
    p.add_argument("--pause", type=float, default=0.05,
                   help="seconds between the go (or the dot) and the isready "
                        "(or the ping); default 0.05")
    p.add_argument("--timeout", type=float, default=10,
                   help="seconds a round may wait for its answers (default 10)")
    p.add_argument("--ini", help="karvo.ini to run the engine with")
    p.add_argument("--examples", type=int, default=5,
                   help="faulty lines shown per kind (default 5)")
    return p.parse_args()


def info_problem(words):
    """'' when the words after 'info' form a well-formed info line."""
    i, seen = 0, set()
    if not words:
        return "empty info"
    while i < len(words):
        f = words[i]
        if f in seen:
            return "field twice: " + f
        seen.add(f)
        if f == "string":
            return "" if i + 1 < len(words) else "empty info string"
        if f in ("pv", "refutation", "currline"):
            rest = words[i + 1:]
            if not rest or not all(re.fullmatch(MOVE, m) for m in rest):
                return "bad moves after " + f
            return ""
        if i + 1 >= len(words):
            return "field without value: " + f
        v = words[i + 1]
        if f in INFO_COUNTS:
            if not v.isdigit():
                return "%s must be a count: %s" % (f, v)
            i += 2
        elif f == "currmove":
            if not re.fullmatch(MOVE, v):
                return "bad currmove " + v
            i += 2
        elif f == "score":
            if v not in ("cp", "mate") or i + 2 >= len(words) \
                    or not re.fullmatch(r"-?\d+", words[i + 2]):
                return "score cp N | mate N"
            i += 3
            if i < len(words) and words[i] in ("lowerbound", "upperbound"):
                i += 1
        else:
            return "unknown info field " + f
    return ""


def uci_problem(line):
    if line == "":
        return "empty line"
    if "\r" in line:
        return "carriage return"
    if line == "readyok" or BESTMOVE.fullmatch(line):
        return ""
    if line.startswith("info "):
        return info_problem(line.split()[1:])
    return "not a UCI line"


class Engine:
    """The engine through pipes; its lines arrive in a queue."""

    def __init__(self, args):
        self.dir = tempfile.mkdtemp(prefix="karvo-stress-")
        if args.ini:
            shutil.copy(args.ini, os.path.join(self.dir, "karvo.ini"))
        self.err_path = os.path.join(self.dir, "stderr.txt")
        self.err = open(self.err_path, "wb")
        env = dict(os.environ, LC_ALL="C", LANG="C", HOME=self.dir,
                   XDG_CONFIG_HOME=os.path.join(self.dir, "config"))
        self.proc = subprocess.Popen([os.path.abspath(args.engine)], cwd=self.dir,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.err, env=env)
        self.lines = queue.Queue()
        self.partial = b""
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        out = self.proc.stdout
        while True:
            chunk = os.read(out.fileno(), 65536)
            if not chunk:
                if self.partial:
                    self.lines.put(self.partial.decode("latin-1"))
                self.lines.put(None)
                return
            self.partial += chunk
            *whole, self.partial = self.partial.split(b"\n")
            for w in whole:
                self.lines.put(w.decode("latin-1"))

    def send(self, text):
        try:
            self.proc.stdin.write(text.encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def line(self, deadline):
        """The next line; None at the end of output, False on timeout."""
        left = deadline - time.time()
        if left <= 0:
            return False
        try:
            return self.lines.get(timeout=left)
        except queue.Empty:
            return False

    def wait_for(self, want, timeout):
        """Lines up to and including the first that want() accepts, and it."""
        deadline = time.time() + timeout
        seen = []
        while True:
            line = self.line(deadline)
            if line is None or line is False:
                return seen, None
            seen.append(line)
            if want(line):
                return seen, line

    def finish(self, last):
        self.send(last)
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            status = self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = self.proc.wait()
        self.err.close()
        with open(self.err_path, "rb") as f:
            err = f.read().decode("latin-1")
        shutil.rmtree(self.dir, ignore_errors=True)
        return status, err


class Faults:
    def __init__(self, examples):
        self.kinds = {}
        self.examples = examples

    def add(self, kind, text):
        self.kinds.setdefault(kind, []).append(text)

    def count(self):
        return sum(len(v) for v in self.kinds.values())

    def report(self):
        for kind, items in sorted(self.kinds.items()):
            print("  %-28s %d" % (kind, len(items)))
            for t in items[:self.examples]:
                print("      %s" % t)


def run_uci(args, e, faults):
    seen, ok = e.wait_for(lambda l: l == "uciok", 20)
    if not ok:
        faults.add("no uciok", " | ".join(seen[-3:]))
        return 0
    e.send("setoption name Threads value %d\nisready\n" % args.threads)
    seen, ok = e.wait_for(lambda l: l == "readyok", 20)
    if not ok:
        faults.add("no readyok at start", " | ".join(seen[-3:]))
        return 0
    done = missed = 0
    for r in range(1, args.rounds + 1):
        e.send("position startpos\ngo infinite\n")
        time.sleep(args.pause)
        e.send("isready\nstop\n")
        deadline = time.time() + args.timeout
        best = ready = 0
        while best < 1 or ready < 1:
            line = e.line(deadline)
            if line is None:
                faults.add("engine ended", "round %d" % r)
                return done
            if line is False:
                faults.add("missing answer", "round %d: %d bestmove, %d readyok"
                           % (r, best, ready))
                break
            problem = uci_problem(line)
            if problem:
                faults.add("malformed line", "round %d: %s: %r" % (r, problem, line))
            if line == "readyok":
                ready += 1
            elif line.startswith("bestmove"):
                best += 1
        if best > 1 or ready > 1:
            faults.add("extra answer", "round %d: %d bestmove, %d readyok" % (r, best, ready))
        done = r
        if line is False:
            # Lost answers: go on, unless the engine no longer answers at all.
            missed += 1
            if missed >= 3:
                return done
        else:
            missed = 0
    return done


def run_xboard(args, e, faults):
    e.send("xboard\nprotover 2\n")
    # The banner announces features of its own; the answer to protover
    # ends with a line of its own.
    seen, ok = e.wait_for(lambda l: l == "feature done=1", 20)
    if not ok:
        faults.add("no feature done=1", " | ".join(seen[-3:]))
        return 0
    e.send("cores %d\npost\nanalyze\n" % args.threads)
    done = 0
    for r in range(1, args.rounds + 1):
        time.sleep(args.pause)
        e.send(".\nping %d\n" % r)
        deadline = time.time() + args.timeout
        while True:
            line = e.line(deadline)
            if line is None:
                faults.add("engine ended", "round %d" % r)
                return done
            if line is False:
                faults.add("missing pong", "round %d" % r)
                return done
            m = PONG.fullmatch(line)
            if m:
                n = int(m.group(1))
                if n == r:
                    break
                faults.add("pong out of order", "round %d: %r" % (r, line))
            elif "pong" in line:
                faults.add("glued pong", "round %d: %r" % (r, line))
            elif line == "":
                faults.add("empty line", "round %d" % r)
            elif not THINKING.fullmatch(line) and not STAT01.fullmatch(line):
                faults.add("malformed line", "round %d: %r" % (r, line))
        done = r
    e.send("exit\nping %d\n" % (args.rounds + 1))
    seen, ok = e.wait_for(lambda l: l == "pong %d" % (args.rounds + 1), args.timeout)
    if not ok:
        faults.add("missing pong", "after exit")
    return done


def main():
    args = parse_args()
    if not args.threads:
        args.threads = 4 if args.xboard else 6
    if not os.access(args.engine, os.X_OK):
        sys.exit("stress: engine %s not found; build it first" % args.engine)
    faults = Faults(args.examples)
    t0 = time.time()
    e = Engine(args)
    if args.xboard:
        done = run_xboard(args, e, faults)
    else:
        e.send("uci\n")
        done = run_uci(args, e, faults)
    # Whatever still comes is an answer no line asked for.
    time.sleep(0.3)
    while True:
        try:
            line = e.lines.get_nowait()
        except queue.Empty:
            break
        if line is None:
            break
        if args.xboard and (THINKING.fullmatch(line) or STAT01.fullmatch(line)):
            continue
        if not args.xboard and line.startswith("info ") and not uci_problem(line):
            continue
        faults.add("extra line at the end", repr(line))
    status, err = e.finish("quit\n")
    if status != 0:
        faults.add("exit status", str(status))
    for mark in SANITIZER:
        if mark in err:
            at = err.index(mark)
            faults.add("sanitizer report", err[at:at + 300].replace("\n", " | "))
            break
    mode = "xboard" if args.xboard else "UCI"
    print("stress %s: %s, %d threads, %d of %d rounds in %.1f s, %d faults"
          % (mode, args.engine, args.threads, done, args.rounds, time.time() - t0,
             faults.count()))
    faults.report()
    return 1 if faults.count() or done < args.rounds else 0


if __name__ == "__main__":
    sys.exit(main())
