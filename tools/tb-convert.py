#!/usr/bin/env python3
"""Won endings played out against Stockfish, both with Syzygy tablebases.

    tools/tb-convert.py --tables ../shared/syzygy [--engine build/karvo]
                        [--positions tools/tb-convert-positions.txt] [--ms 100]
                        [--karvo-without]

Karvo takes the winning side of each position (a FEN a line, the side to
move wins), Stockfish defends, both at --ms milliseconds a move. A game ends
in mate, stalemate, the 50-move rule, a threefold repetition or after 400
plies; the position's FEN, Stockfish's "d", keeps the half-move counter.
Prints one line a game and "N passed, M failed" (passed: mated in time);
exits 1 when any game was not won.
"""
import argparse
import subprocess
import sys


class Engine:
    def __init__(self, cmd, tables):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        if tables:
            self.send("setoption name SyzygyPath value " + tables)
        self.send("isready")
        self.wait("readyok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, word):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("engine ended")
            lines.append(line.rstrip("\n"))
            if line.split()[:1] == [word]:
                return lines

    def move(self, fen, moves, ms):
        self.send("position fen %s moves %s" % (fen, " ".join(moves)) if moves
                  else "position fen " + fen)
        self.send("go movetime %d" % ms)
        return self.wait("bestmove")[-1].split()[1]

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=10)


def board_state(sf, fen, moves):
    """Stockfish's FEN of the position and whether the side to move is in check."""
    sf.send("position fen %s moves %s" % (fen, " ".join(moves)) if moves
            else "position fen " + fen)
    sf.send("d")
    sf.send("isready")
    out = sf.wait("readyok")
    now = next(l for l in out if l.startswith("Fen: "))[5:]
    checkers = next(l for l in out if l.startswith("Checkers:"))[9:].strip()
    return now, bool(checkers)


def play(karvo, sf, fen, ms):
    moves, seen = [], {}
    for _ in range(400):
        now, in_check = board_state(sf, fen, moves)
        fields = now.split()
        key = " ".join(fields[:4])
        seen[key] = seen.get(key, 0) + 1
        if seen[key] >= 3:
            return "repetition", moves
        if int(fields[4]) >= 100:
            return "50-move rule", moves
        karvo_to_move = len(moves) % 2 == 0
        mover = karvo if karvo_to_move else sf
        m = mover.move(fen, moves, ms)
        if m in ("(none)", "0000"):
            if in_check and not karvo_to_move:
                return "mate", moves
            return "stalemate" if not in_check else "Karvo mated", moves
        moves.append(m)
    return "400 plies", moves


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--engine", default="build/karvo")
    p.add_argument("--stockfish", default="/usr/games/stockfish")
    p.add_argument("--tables", required=True)
    p.add_argument("--positions", default="tools/tb-convert-positions.txt")
    p.add_argument("--ms", type=int, default=100)
    p.add_argument("--karvo-without", action="store_true",
                   help="Karvo plays without tables (to compare)")
    args = p.parse_args()
    fens = [l.split("#", 1)[0].strip() for l in open(args.positions)]
    fens = [f for f in fens if f]
    karvo = Engine([args.engine, "--uci"], "" if args.karvo_without else args.tables)
    sf = Engine([args.stockfish], args.tables)
    passed = failed = 0
    for fen in fens:
        karvo.send("ucinewgame")
        sf.send("ucinewgame")
        end, moves = play(karvo, sf, fen, args.ms)
        ok = end == "mate"
        passed += ok
        failed += not ok
        print("%-40s %-13s %3d plies" % (fen, end, len(moves)), flush=True)
    karvo.quit()
    sf.quit()
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
