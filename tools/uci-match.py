#!/usr/bin/env python3
"""Play two UCI engines against each other, this script the arbiter.

Game pairs: each opening is played twice, the engine White in the first
game and Black in the second; --concurrency pairs run side by side. The
script keeps both clocks (base plus increment), checks every move against
its own move generator, and ends a game at mate, stalemate, threefold
repetition, the 50-move rule or mating material gone, or when a side makes
an illegal move, runs out of time or its engine ends. With --sprt it stops
all games as soon as the SPRT of tools/sprt.py decides.

    tools/uci-match.py --engine "build/karvo --uci --ini modern.ini" \\
        --opponent "build/karvo --uci --ini classic.ini" \\
        --openings tools/openings.txt --tc 10 --inc 0.1 --concurrency 8 \\
        --games 20000 --sprt 0 10

Prints the games, W/D/L of the engine, the pentanomial counts of the
pairs, score, Elo with its 95 % margin and, with --sprt, the LLR and its
bounds; writes the games as PGN to --pgn. Exits 1 when a game ended by an
illegal move, a crash or a time loss of either engine.
"""

import argparse
import os
import queue
import shlex
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chessboard  # noqa: E402
import sprt  # noqa: E402


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--engine", required=True, help="first engine's command line")
    p.add_argument("--opponent", required=True, help="second engine's command line")
    p.add_argument("--openings", help="FEN or moves (SAN) a line, as match.py reads "
                                      "(default: the start position)")
    p.add_argument("--openings-offset", type=int, default=0,
                   help="first opening line to play (0-based)")
    p.add_argument("--games", type=int, help="games, with --sprt the most "
                                             "(default 2, with --sprt 20000)")
    p.add_argument("--tc", type=float, default=10, help="seconds a side a game")
    p.add_argument("--inc", type=float, default=0.1, help="increment in seconds")
    p.add_argument("--margin", type=float, default=0.1,
                   help="seconds past its clock a side may use before it "
                        "loses on time (default 0.1)")
    p.add_argument("--concurrency", type=int, default=1, help="pairs side by side")
    p.add_argument("--sprt", nargs=2, type=float, metavar=("ELO0", "ELO1"))
    p.add_argument("--alpha", type=float, default=0.05)
    p.add_argument("--beta", type=float, default=0.05)
    p.add_argument("--pgn", default="uci-match.pgn", help="file for the games")
    args = p.parse_args()
    if args.games is None:
        args.games = 20000 if args.sprt else 2
    return args


def read_openings(path):
    """FEN lines and lines of SAN moves, each as a FEN."""
    out = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            if "/" in text:
                chessboard.Board(text)
                out.append(text)
                continue
            board = chessboard.Board()
            for word in text.split():
                word = word.rstrip("+#")
                moves = [m for m in board.legal_moves()
                         if board.san(m).rstrip("+#") == word]
                if len(moves) != 1:
                    sys.exit("uci-match: %s:%d: no move %s" % (path, number, word))
                board = board.push(moves[0])
            out.append(board.fen())
    if not out:
        sys.exit("uci-match: no opening in %s" % path)
    return out


class EngineGone(Exception):
    pass


class Engine:
    def __init__(self, command):
        self.command = command
        self.proc = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, bufsize=1, start_new_session=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.name = os.path.basename(shlex.split(command)[0])
        self.send("uci")
        for line in self.until("uciok", 30):
            if line.startswith("id name "):
                self.name = line[8:].strip()
        self.ready()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, line):
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise EngineGone()

    def until(self, word, timeout):
        """Lines up to one that starts with word; None on a timeout."""
        deadline = time.monotonic() + timeout
        out = []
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
            out.append(line)
            if line.split()[:1] == [word]:
                return out

    def ready(self):
        self.send("isready")
        if self.until("readyok", 30) is None:
            raise EngineGone()

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except (EngineGone, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()


def play(engines, fen, args, stop):
    """One game, engines[0] White. Returns (result, reason, moves in SAN,
    fault) where fault names the side whose engine misbehaved."""
    board = chessboard.Board(fen)
    seen = {board.key(): 1}
    clock = [args.tc, args.tc]
    moves, sans = [], []
    for e in engines:
        e.send("ucinewgame")
        e.ready()
    while True:
        legal = board.legal_moves()
        side = 0 if board.side == "w" else 1
        if not legal:
            if board.in_check():
                return ("0-1" if side == 0 else "1-0"), "checkmate", sans, None
            return "1/2-1/2", "stalemate", sans, None
        if seen[board.key()] >= 3:
            return "1/2-1/2", "threefold repetition", sans, None
        if board.halfmove >= 100:
            return "1/2-1/2", "50-move rule", sans, None
        if board.insufficient_material():
            return "1/2-1/2", "insufficient material", sans, None
        if stop.is_set():
            return "*", "stopped", sans, None
        lose = "0-1" if side == 0 else "1-0"
        e = engines[side]
        e.send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
        wtime, btime = (int(1000 * max(c, 0.001)) for c in clock)
        inc = int(1000 * args.inc)
        start = time.monotonic()
        e.send("go wtime %d btime %d winc %d binc %d" % (wtime, btime, inc, inc))
        try:
            lines = e.until("bestmove", clock[side] + args.margin)
        except EngineGone:
            return lose, "%s ended" % e.name, sans, side
        used = time.monotonic() - start
        if lines is None or used > clock[side] + args.margin:
            return lose, "%s lost on time" % e.name, sans, side
        clock[side] += args.inc - used
        words = lines[-1].split()
        move = words[1] if len(words) > 1 else ""
        if move not in legal:
            return lose, "%s played the illegal move %s" % (e.name, move), sans, side
        sans.append(board.san(move))
        moves.append(move)
        board = board.push(move)
        seen[board.key()] = seen.get(board.key(), 0) + 1


def pgn_text(white, black, fen, result, reason, sans, round_):
    head = ('[Event "uci-match"]\n[Round "%d"]\n[White "%s"]\n[Black "%s"]\n'
            '[Result "%s"]\n[Termination "%s"]\n[SetUp "1"]\n[FEN "%s"]\n\n'
            % (round_, white, black, result, reason, fen))
    board = chessboard.Board(fen)
    number, black_first = board.fullmove, board.side == "b"
    words = []
    for i, san in enumerate(sans):
        if i == 0 and black_first:
            words.append("%d..." % number)
        if (i % 2 == 0) != black_first:
            words.append("%d." % (number + (i + black_first) // 2))
        words.append(san)
    words.append("{%s} %s" % (reason, result))
    lines, line = [], ""
    for w in words:
        if len(line) + len(w) + 1 > 79:
            lines.append(line)
            line = w
        else:
            line = w if not line else line + " " + w
    lines.append(line)
    return head + "\n".join(lines) + "\n\n"


class Match:
    def __init__(self, args, openings):
        self.args, self.openings = args, openings
        self.pairs = (args.games + 1) // 2
        self.next = 0
        self.lock = threading.Lock()
        self.stop = threading.Event()
        self.penta, self.wdl = [0] * 5, [0, 0, 0]
        self.faults, self.games = [], 0
        self.pgn = open(args.pgn, "w")
        self.test = sprt.Sprt(args.sprt[0], args.sprt[1], args.alpha,
                              args.beta) if args.sprt else None
        self.last_print = time.monotonic()

    def take(self):
        with self.lock:
            if self.stop.is_set() or self.next >= self.pairs:
                return None
            self.next += 1
            return self.next - 1

    def worker(self):
        engine = opponent = None
        try:
            while True:
                index = self.take()
                if index is None:
                    return
                if engine is None:
                    engine, opponent = Engine(self.args.engine), Engine(self.args.opponent)
                fen = self.openings[(self.args.openings_offset + index) % len(self.openings)]
                points, texts = [], []
                for game, pair in enumerate(((engine, opponent), (opponent, engine))):
                    result, reason, sans, fault = play(pair, fen, self.args, self.stop)
                    if result == "*":
                        return
                    mine = {"1-0": 1.0, "0-1": 0.0}.get(result, 0.5)
                    points.append(mine if game == 0 else 1.0 - mine)
                    texts.append(pgn_text(pair[0].name, pair[1].name, fen, result, reason,
                                          sans, 2 * index + game + 1))
                    if fault is not None:
                        self.fault("%d: %s" % (2 * index + game + 1, reason))
                        # A side that ended or hung starts afresh.
                        for e in (engine, opponent):
                            e.close()
                        engine, opponent = Engine(self.args.engine), Engine(self.args.opponent)
                self.record(points, texts)
        except EngineGone:
            self.fault("an engine did not start or answer")
        finally:
            for e in (engine, opponent):
                if e:
                    e.close()

    def fault(self, text):
        with self.lock:
            self.faults.append(text)
            print("uci-match: game %s" % text, flush=True)

    def record(self, points, texts):
        with self.lock:
            self.pgn.write("".join(texts))
            self.pgn.flush()
            self.games += 2
            self.penta[sprt.pair_cell(*points)] += 1
            for x in points:
                self.wdl[{1.0: 0, 0.5: 1, 0.0: 2}[x]] += 1
            verdict = self.test.decision(self.penta) if self.test else None
            if verdict or time.monotonic() - self.last_print >= 30:
                self.last_print = time.monotonic()
                elo, margin = sprt.elo_margin(self.penta)
                llr = (" LLR %.2f (%.2f, %.2f)" % (self.test.llr(self.penta), self.test.lower,
                                                   self.test.upper) if self.test else "")
                print("uci-match: %d pairs [%s] Elo %+.1f +/- %.1f%s"
                      % (sum(self.penta), " ".join(map(str, self.penta)), elo, margin, llr),
                      flush=True)
            if verdict and not self.stop.is_set():
                print("uci-match: SPRT decided (%s); stopping" % verdict, flush=True)
                self.stop.set()


def main():
    args = parse_args()
    openings = read_openings(args.openings) if args.openings else [chessboard.START_FEN]
    match = Match(args, openings)
    if match.pairs > len(openings) and args.openings:
        print("uci-match: %d pairs from %d openings: openings repeat"
              % (match.pairs, len(openings)))
    threads = [threading.Thread(target=match.worker) for _ in range(max(1, args.concurrency))]
    for t in threads:
        t.start()
    try:
        for t in threads:
            while t.is_alive():
                t.join(0.5)
    except KeyboardInterrupt:
        match.stop.set()
        for t in threads:
            t.join()
    match.pgn.close()
    for line in sprt.report(match.penta, match.wdl, match.test):
        print(line)
    print("Faults (illegal moves, crashes, time losses): %d; PGN: %s"
          % (len(match.faults), args.pgn))
    return 1 if match.faults else 0


if __name__ == "__main__":
    sys.exit(main())
