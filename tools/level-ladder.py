#!/usr/bin/env python3
"""The ladder of Karvo's strength levels: matches, in shards, and the Elo scale.

The ladder is a list of pairings, each a number of game pairs (an opening
played twice, colours reversed) at 10 s + 0.1 s: every Karvo level against
its neighbours on the ladder and against the anchors, Debian's engines
fairymax, phalanx and glaurung, whose published ratings fix the scale. This
script is the arbiter: it keeps both clocks, checks every move with
tools/chessboard.py and ends a game at mate, stalemate, threefold
repetition, the 50-move rule or bare material, or when a side plays an
illegal move, loses on time or its engine ends.

    # the plan: every game pair of the ladder, numbered
    tools/level-ladder.py plan --levels 600,1000,1400,1800,2200 --pairs 50
    # shard 3 of 16 of that plan (any runner: a machine, a core, a job)
    taskset -c 0,1 tools/level-ladder.py run --levels 600,1000,1400,1800,2200 \\
        --pairs 50 --shard 3/16 --concurrency 2 --out /work/data/ladder
    # the scale from every shard's games found in the folder
    tools/level-ladder.py rate /work/data/ladder

Players: "karvo:ELO" is Karvo over UCI with UCI_LimitStrength true and
UCI_Elo ELO ("karvo:full" at full strength), "karvo-xboard:ELO" the same
through xboard's engine options; "fairymax" and "phalanx" speak
xboard; "glaurung" speaks UCI with Threads 1. Each shard writes one JSON
line a game to OUT/shard-I-of-N.jsonl, appending; a shard run again skips
the pairs its file holds already, so an interrupted shard resumes.

"rate" fits logistic Elo to all the games by maximum likelihood (a draw
half a win), the anchors held at the ratings in ANCHOR_ELO (or --anchor
NAME=ELO), with one draw added to each pairing, and prints for each level its score against each opponent, its
Elo and the 95 % margin, and the games lost on time by either side. Exits 1
when a Karvo level lost a game on time, played an illegal move or crashed.
"""

import argparse
import glob
import json
import math
import os
import queue
import shlex
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chessboard  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# LEVEL_LADDER_DEBUG=1: every line to and from the engines on stderr.
DEBUG = bool(os.environ.get("LEVEL_LADDER_DEBUG"))

# Published ratings of the anchors: CCRL 40/15, single CPU, the 64-bit
# entries (Glaurung 2.2; Phalanx XXIV, the list's nearest to Debian's XXV).
# Fairy-Max has no entry there: it is rated from its games like a level.
ANCHOR_ELO = {
    "phalanx": 2521,
    "glaurung": 2793,
}

ENGINES = {
    "fairymax": ("xboard", "/usr/games/fairymax", []),
    "phalanx": ("xboard", "/usr/games/phalanx", []),
    "glaurung": ("uci", "/usr/games/glaurung", ["Threads=1"]),
}


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = p.add_subparsers(dest="command", required=True)
    for name in ("plan", "run"):
        s = sub.add_parser(name)
        s.add_argument("--levels", default="600,1000,1400,1800,2200",
                       help="Karvo's UCI_Elo levels, comma-separated ('full' too)")
        s.add_argument("--anchors", default="fairymax,phalanx,glaurung",
                       help="anchor engines, comma-separated")
        s.add_argument("--pairs", type=int, default=50,
                       help="game pairs a pairing (default 50: 100 games)")
        s.add_argument("--pairings", help="only these pairings, e.g. "
                       "'karvo:1000/fairymax,karvo:1000/karvo:1400'")
        s.add_argument("--engine", default=os.path.join(HERE, "..", "build", "karvo"),
                       help="Karvo's binary (default build/karvo)")
        s.add_argument("--openings", default=os.path.join(HERE, "match-openings.txt"),
                       help="lines of SAN moves (default tools/match-openings.txt)")
        if name == "run":
            s.add_argument("--shard", default="1/1", help="I/N: the I-th of N shards")
            s.add_argument("--concurrency", type=int, default=1,
                           help="game pairs side by side")
            s.add_argument("--tc", type=float, default=10, help="seconds a side a game")
            s.add_argument("--inc", type=float, default=0.1, help="increment in seconds")
            s.add_argument("--margin", type=float, default=0.1,
                           help="seconds past the clock before a flag falls")
            s.add_argument("--out", required=True, help="folder for the shard files")
    r = sub.add_parser("rate")
    r.add_argument("folder", nargs="+",
                   help="the --out folder of the shards; with several, the "
                   "levels of each but the last are told apart by their "
                   "folder's name (full strength and the engines are the same "
                   "players in all)")
    r.add_argument("--anchor", action="append", default=[],
                   help="NAME=ELO: an anchor's rating in place of ANCHOR_ELO")
    return p.parse_args()


# ---- The plan ----

def pairings(args):
    """The pairings of the ladder: each level against the next one up and
    against every anchor; --pairings picks some."""
    if args.pairings:
        return [tuple(x.split("/", 1)) for x in args.pairings.split(",")]
    levels = ["karvo:" + x.strip() for x in args.levels.split(",") if x.strip()]
    anchors = [x.strip() for x in args.anchors.split(",") if x.strip()]
    out = []
    for i, level in enumerate(levels):
        if i + 1 < len(levels):
            out.append((level, levels[i + 1]))
        out.extend((level, a) for a in anchors)
    return out


def plan(args):
    """Every game pair: (number, first player, second player, opening)."""
    out, n = [], 0
    for first, second in pairings(args):
        for k in range(args.pairs):
            out.append((n, first, second, k))
            n += 1
    return out


def read_openings(path):
    """Each line of SAN moves as its moves in coordinates."""
    out = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            board, moves = chessboard.Board(), []
            for word in text.split():
                word = word.rstrip("+#")
                found = [m for m in board.legal_moves()
                         if board.san(m).rstrip("+#") == word]
                if len(found) != 1:
                    sys.exit("level-ladder: %s:%d: no move %s" % (path, number, word))
                moves.append(found[0])
                board = board.push(found[0])
            out.append(moves)
    if not out:
        sys.exit("level-ladder: no opening in %s" % path)
    return out


# ---- The engines ----

class EngineGone(Exception):
    pass


class Engine:
    """An engine process whose lines a thread reads into a queue."""

    def __init__(self, command):
        self.command = command
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, bufsize=1, start_new_session=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            if DEBUG:
                print("%d> %s" % (self.proc.pid, line.rstrip("\n")), file=sys.stderr)
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, line):
        if DEBUG:
            print("%d< %s" % (self.proc.pid, line), file=sys.stderr)
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise EngineGone()

    def until(self, test, timeout):
        """The first line test accepts; None on a timeout."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                raise EngineGone()
            if test(line):
                return line

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except (EngineGone, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()


class UciPlayer(Engine):
    def __init__(self, command, options):
        super().__init__(command)
        self.send("uci")
        if self.until(lambda l: l == "uciok", 30) is None:
            raise EngineGone()
        for option in options:
            name, value = option.split("=", 1)
            self.send("setoption name %s value %s" % (name, value))
        self.ready()

    def ready(self):
        self.send("isready")
        if self.until(lambda l: l == "readyok", 30) is None:
            raise EngineGone()

    def new_game(self, tc, inc):
        self.send("ucinewgame")
        self.ready()

    def move(self, board, moves, clock, side, inc, timeout):
        self.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        self.send("go wtime %d btime %d winc %d binc %d"
                  % (int(1000 * max(clock[0], 0.001)), int(1000 * max(clock[1], 0.001)),
                     int(1000 * inc), int(1000 * inc)))
        line = self.until(lambda l: l.startswith("bestmove"), timeout)
        if line is None:
            return None
        words = line.split()
        return words[1] if len(words) > 1 else ""


class XboardPlayer(Engine):
    """CECP version 2: the moves of the game come in force mode, then the
    clocks and go."""

    def __init__(self, command, options=()):
        super().__init__(command)
        self.send("xboard")
        self.send("protover 2")
        self.usermove = False
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            line = self.until(lambda l: l.startswith("feature"), deadline - time.monotonic())
            if line is None:
                break
            if "usermove=1" in line:
                self.send("accepted usermove")
                self.usermove = True
            if "done=1" in line:
                break
        for option in options:
            self.send("option " + option)
        self.played = []

    def new_game(self, tc, inc):
        self.send("new")
        self.send("easy")
        self.send("post")
        self.send("level 0 %d:%02d %g" % (int(tc) // 60, int(tc) % 60, inc))
        self.send("force")
        self.played = []

    @staticmethod
    def resigns(line):
        """The engine gave up: "resign", or a result that it resigns."""
        return line == "resign" or (line.split()[:1] in (["1-0"], ["0-1"])
                                    and "resign" in line.lower())

    def move(self, board, moves, clock, side, inc, timeout):
        # A resignation may follow the engine's last move.
        while not self.lines.empty():
            line = self.lines.get_nowait()
            if line is None:
                raise EngineGone()
            if self.resigns(line):
                return "resign"
        for m in moves[len(self.played):]:
            self.send(("usermove " if self.usermove else "") + m)
        self.played = list(moves)
        own, other = clock[side], clock[1 - side]
        self.send("time %d" % max(1, int(100 * own)))
        self.send("otim %d" % max(1, int(100 * other)))
        self.send("go")
        line = self.until(lambda l: l.startswith("move ") or self.resigns(l), timeout)
        self.send("force")
        if line is None:
            return None
        if self.resigns(line):
            return "resign"
        move = coordinates(board, line.split()[1])
        self.played.append(move)
        return move


def coordinates(board, move):
    """An engine's move in coordinates: as given, or the legal move whose
    SAN it is (phalanx writes castling as o-o)."""
    legal = board.legal_moves()
    if move.lower() in legal:
        return move.lower()
    word = move.rstrip("+#")
    if word.lower() in ("o-o", "0-0", "o-o-o", "0-0-0"):
        word = word.upper().replace("0", "O")
    for m in legal:
        if board.san(m).rstrip("+#") == word:
            return m
    return move


def start_player(name, args):
    if name.startswith("karvo:"):
        level = name.split(":", 1)[1]
        options = ["Threads=1", "OwnBook=false"]
        if level != "full":
            options += ["UCI_LimitStrength=true", "UCI_Elo=%d" % int(level)]
        return UciPlayer([args.engine, "--uci"], options)
    if name.startswith("karvo-xboard:"):
        level = name.split(":", 1)[1]
        options = ["OwnBook=0"]
        if level != "full":
            options += ["UCI_LimitStrength=1", "UCI_Elo=%d" % int(level)]
        return XboardPlayer([args.engine, "--xboard"], options)
    kind, path, options = ENGINES[name]
    if kind == "uci":
        return UciPlayer([path], options)
    return XboardPlayer([path])


# ---- A game ----

def play(players, names, opening, args):
    """One game, players[0] White, from the opening's moves. Returns
    (result, reason, the moves in coordinates, loser's fault: None, "time", "illegal" or
    "crash", the side at fault)."""
    board = chessboard.Board()
    seen = {}
    for m in opening:
        board = board.push(m)
    seen[board.key()] = 1
    moves = list(opening)
    clock = [args.tc, args.tc]
    for p in players:
        p.new_game(args.tc, args.inc)
    while True:
        legal = board.legal_moves()
        side = 0 if board.side == "w" else 1
        if not legal:
            if board.in_check():
                return ("0-1" if side == 0 else "1-0"), "checkmate", list(moves), None, None
            return "1/2-1/2", "stalemate", list(moves), None, None
        if seen[board.key()] >= 3:
            return "1/2-1/2", "threefold repetition", list(moves), None, None
        if board.halfmove >= 100:
            return "1/2-1/2", "50-move rule", list(moves), None, None
        if board.insufficient_material():
            return "1/2-1/2", "insufficient material", list(moves), None, None
        lose = "0-1" if side == 0 else "1-0"
        start = time.monotonic()
        try:
            move = players[side].move(board, moves, clock, side, args.inc, clock[side] + args.margin)
        except EngineGone:
            return lose, "%s ended" % names[side], list(moves), "crash", side
        used = time.monotonic() - start
        if move is None or used > clock[side] + args.margin:
            return lose, "%s lost on time" % names[side], list(moves), "time", side
        clock[side] += args.inc - used
        if move == "resign":
            return ("0-1" if side == 0 else "1-0"), "%s resigns" % names[side], \
                list(moves), None, None
        if move not in legal:
            return (lose, "%s played the illegal move %s" % (names[side], move),
                    list(moves), "illegal", side)
        moves.append(move)
        board = board.push(move)
        seen[board.key()] = seen.get(board.key(), 0) + 1


# ---- run ----

def run(args):
    index, count = (int(x) for x in args.shard.split("/"))
    if not 1 <= index <= count:
        sys.exit("level-ladder: --shard I/N needs 1 <= I <= N")
    openings = read_openings(args.openings)
    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, "shard-%d-of-%d.jsonl" % (index, count))
    done = set()
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                done.add(json.loads(line)["pair"])
    work = queue.Queue()
    mine = [p for p in plan(args) if p[0] % count == index - 1 and p[0] not in done]
    for p in mine:
        work.put(p)
    lock = threading.Lock()
    out = open(path, "a")
    faults = []
    print("level-ladder: shard %d/%d: %d game pairs to play, %d done"
          % (index, count, len(mine), len(done)), flush=True)

    def worker():
        live = {}
        try:
            while True:
                try:
                    number, first, second, k = work.get_nowait()
                except queue.Empty:
                    return
                opening = openings[k % len(openings)]
                records = []
                for game, names in enumerate(((first, second), (second, first))):
                    players = []
                    try:
                        for n in names:
                            if n not in live:
                                live[n] = start_player(n, args)
                            players.append(live[n])
                        result, reason, moves, fault, side = play(players, names, opening,
                                                                  args)
                    except EngineGone:
                        result, reason, moves, fault, side = "*", "an engine did not start", \
                            [], "crash", None
                    records.append({"pair": number, "game": game, "white": names[0],
                                    "black": names[1], "opening": k, "result": result,
                                    "reason": reason, "plies": len(moves),
                                    "moves": " ".join(moves), "fault": fault,
                                    "at_fault": names[side] if side is not None else None})
                    if fault:
                        # A side that misbehaved starts afresh.
                        for n in names:
                            if n in live:
                                live.pop(n).close()
                with lock:
                    for r in records:
                        out.write(json.dumps(r) + "\n")
                        if r["fault"]:
                            faults.append(r)
                            print("level-ladder: pair %d game %d: %s"
                                  % (number, r["game"], r["reason"]), flush=True)
                    out.flush()
        finally:
            for p in live.values():
                p.close()

    threads = [threading.Thread(target=worker) for _ in range(max(1, args.concurrency))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    out.close()
    print("level-ladder: shard %d/%d done; faults %d; %s" % (index, count, len(faults), path))
    return 1 if any(f["at_fault"] and f["at_fault"].startswith("karvo")
                    for f in faults) else 0


# ---- rate ----

def fit(games, anchors):
    """Maximum-likelihood logistic Elo of every player, the anchors fixed:
    Newton steps on each free player in turn. Returns ratings and, for each
    free player, the standard error from the curvature at the optimum."""
    players = sorted({g[0] for g in games} | {g[1] for g in games})
    rating = {p: float(anchors.get(p, 1500)) for p in players}
    free = [p for p in players if p not in anchors]
    c = math.log(10) / 400

    def expected(a, b):
        return 1 / (1 + 10 ** ((rating[b] - rating[a]) / 400))

    for _ in range(200):
        moved = 0.0
        for p in free:
            grad = curv = 0.0
            for a, b, s in games:
                if p == a:
                    e = expected(a, b)
                    grad += s - e
                elif p == b:
                    e = expected(b, a)
                    grad += (1 - s) - e
                else:
                    continue
                curv += e * (1 - e)
            if curv <= 0:
                continue
            step = max(-200.0, min(200.0, grad / (c * curv)))
            rating[p] += step
            moved = max(moved, abs(step))
        if moved < 0.01:
            break
    error = {}
    for p in free:
        curv = sum(expected(a, b) * (1 - expected(a, b))
                   for a, b, _ in games if p in (a, b))
        error[p] = 1 / (c * math.sqrt(curv)) if curv > 0 else math.inf
    return rating, error


def rate(args):
    anchors = dict(ANCHOR_ELO)
    for a in args.anchor:
        name, value = a.split("=", 1)
        anchors[name] = float(value)
    records = []
    for i, folder in enumerate(args.folder):
        tag = "" if i + 1 == len(args.folder) else os.path.basename(
            os.path.normpath(folder)) + "/"
        for path in sorted(glob.glob(os.path.join(folder, "shard-*.jsonl"))):
            with open(path) as f:
                for line in f:
                    r = json.loads(line)
                    for side in ("white", "black", "at_fault"):
                        p = r.get(side) or ""
                        if tag and p.startswith("karvo") and not p.endswith(":full"):
                            r[side] = tag + p
                    records.append(r)
    scored = [r for r in records if r["result"] in ("1-0", "0-1", "1/2-1/2")]
    if not scored:
        sys.exit("level-ladder: no game in %s" % " ".join(args.folder))
    games = [(r["white"], r["black"], {"1-0": 1.0, "0-1": 0.0}.get(r["result"], 0.5))
             for r in scored]
    # One draw more in each pairing keeps a level that scored nothing (or
    # everything) at a finite rating.
    prior = [(a, b, 0.5) for a, b in sorted({tuple(sorted(g[:2])) for g in games})]
    used = {k: v for k, v in anchors.items() if any(k in g[:2] for g in games)}
    rating, error = fit(games + prior, used)
    # Each level's points and games against each opponent.
    table = {}
    for a, b, s in games:
        for p, q, x in ((a, b, s), (b, a, 1 - s)):
            cell = table.setdefault(p, {}).setdefault(q, [0.0, 0])
            cell[0] += x
            cell[1] += 1
    def level_key(p):
        level = p.split(":", 1)[1]
        return ("/" in p, float("inf") if level == "full" else int(level), p)
    levels = sorted((p for p in table if "karvo" in p.split(":", 1)[0]),
                    key=level_key)
    print("| Level | Against (points/games) | Elo | 95 % |")
    print("|---|---|---|---|")
    for p in levels:
        against = ", ".join("%s %.1f/%d" % (q, v[0], v[1]) for q, v in sorted(table[p].items()))
        print("| %s | %s | %.0f | +/- %.0f |" % (p, against, rating[p], 1.96 * error[p]))
    print("Anchors: %s" % ", ".join("%s %.0f" % kv for kv in sorted(used.items())))
    free = sorted(p for p in rating if p not in table or p not in levels)
    free = [p for p in free if p not in used]
    if free:
        print("Rated from their games: %s" % ", ".join(
            "%s %.0f +/- %.0f" % (p, rating[p], 1.96 * error[p]) for p in free))
    faults = [r for r in records if r["fault"]]
    karvo_faults = [r for r in faults if "karvo" in (r["at_fault"] or "")]
    by_kind = {}
    for r in faults:
        by_kind[(r["at_fault"], r["fault"])] = by_kind.get((r["at_fault"], r["fault"]), 0) + 1
    print("Games %d; faults %s" % (len(records), ", ".join(
        "%s %s %d" % (who, kind, n) for (who, kind), n in sorted(by_kind.items(),
                                                              key=str)) or "none"))
    return 1 if karvo_faults else 0


def main():
    args = parse_args()
    if args.command == "plan":
        for number, first, second, k in plan(args):
            print("%d %s %s opening %d" % (number, first, second, k))
        return 0
    if args.command == "run":
        return run(args)
    return rate(args)


if __name__ == "__main__":
    sys.exit(main())
