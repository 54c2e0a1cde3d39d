#!/usr/bin/env python3
"""Chess960 perft test data from Stockfish.

Writes a C++ table of {FEN, depth, nodes}: start positions by number,
positions after random play from them, and hand-made castling positions;
every count comes from /usr/games/stockfish with UCI_Chess960 on.

    tools/chess960-perft-data.py > tests/chess960_perft.h
"""
import random
import subprocess
import sys

STOCKFISH = "/usr/games/stockfish"
KNIGHTS = ["NN---", "N-N--", "N--N-", "N---N", "-NN--",
           "-N-N-", "-N--N", "--NN-", "--N-N", "---NN"]


def start_rank(n):
    """Back rank of start position n, 0..959, in the standard numbering."""
    rank = [None] * 8
    n, b1 = divmod(n, 4)
    rank[2 * b1 + 1] = "B"
    n, b2 = divmod(n, 4)
    rank[2 * b2] = "B"
    n, q = divmod(n, 6)
    empty = [i for i in range(8) if rank[i] is None]
    rank[empty[q]] = "Q"
    empty = [i for i in range(8) if rank[i] is None]
    for i, c in zip(empty, KNIGHTS[n]):
        if c == "N":
            rank[i] = "N"
    empty = [i for i in range(8) if rank[i] is None]
    for i, c in zip(empty, "RKR"):
        rank[i] = c
    return "".join(rank)


def start_fen(n):
    r = start_rank(n)
    return f"{r.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{r} w KQkq - 0 1"


class Engine:
    def __init__(self):
        self.p = subprocess.Popen([STOCKFISH], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        self.send("uci")
        self.until("uciok")
        self.send("setoption name UCI_Chess960 value true")
        self.send("isready")
        self.until("readyok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def until(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, fen, depth, moves=()):
        self.send(f"position fen {fen}" + (" moves " + " ".join(moves) if moves else ""))
        self.send(f"go perft {depth}")
        lines = self.until("Nodes searched")
        divide = [l.split(":")[0] for l in lines if ": " in l and not l.startswith("Nodes")]
        return int(lines[-1].split()[-1]), divide

    def fen_after(self, fen, moves):
        self.send(f"position fen {fen} moves " + " ".join(moves))
        self.send("d")
        for line in self.until("Checkers"):
            if line.startswith("Fen: "):
                return line[5:]
        raise RuntimeError("no fen")


def x_fen(fen):
    """The castling field in X-FEN: KQkq for the outermost rook."""
    f = fen.split()
    if f[2] == "-":
        return fen
    ranks = f[0].split("/")

    def row(r):
        out = ""
        for c in r:
            out += "." * int(c) if c.isdigit() else c
        return out
    rows = {"w": row(ranks[7]), "b": row(ranks[0])}
    field = ""
    for c in f[2]:
        side = "w" if c.isupper() else "b"
        back = rows[side]
        rook, king = ("R", "K") if side == "w" else ("r", "k")
        rf = ord(c.lower()) - ord("a")
        kf = back.index(king)
        span = back[rf + 1:] if rf > kf else back[:rf]
        letter = ("K" if rf > kf else "Q") if rook not in span else c
        field += letter if side == "w" else letter.lower()
    f[2] = field
    return " ".join(f)


# Castling through and into attacked squares, king or rook already on its
# target, a rook on b or g next to the king, a rook shielding the target.
HAND_MADE = [
    "1r2k1r1/8/8/8/8/8/8/1R3KR1 w GBgb - 0 1",
    "4k3/8/8/8/8/8/8/6KR w H - 0 1",
    "6kr/8/8/8/8/8/8/6KR b Hh - 0 1",
    "k7/8/8/8/8/8/8/rRK5 w B - 0 1",
    "k7/8/8/8/8/8/8/qRK5 w B - 0 1",
    "4k3/8/8/8/8/8/8/1RK5 w B - 0 1",
    "4k3/8/8/8/8/8/8/3RK3 w D - 0 1",
    "4k3/8/8/8/8/8/8/RK6 w A - 0 1",
    "4k3/8/8/8/b7/8/8/1K5R w H - 0 1",
    "4k3/8/8/8/8/8/8/1K4rR w H - 0 1",
    "4k3/8/8/8/8/6b1/8/1K5R w H - 0 1",
    "3k4/8/8/8/8/8/8/qR1K4 w B - 0 1",
    "rk4r1/8/8/8/8/8/8/RK4R1 w GAga - 0 1",
    "1rk3r1/8/8/8/8/8/8/1RK3R1 w GBgb - 0 1",
    "r4rk1/8/8/8/8/8/8/R4RK1 w FAfa - 0 1",
    "2r1kr2/8/8/8/8/8/8/2R1KR2 b FCfc - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",
    "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1",
    "nrk3rn/8/8/8/8/8/8/NRK3RN w GBgb - 0 1",
    "4k3/8/8/8/8/8/5r2/1R2K2R w HB - 0 1",
    "4k3/8/8/8/8/8/3r4/R3K1R1 w GA - 0 1",
    "2k5/8/8/8/8/8/8/R2K3R w HA - 0 1",
    "rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1",
    "4krr1/8/8/8/8/8/8/4KRR1 w Gg - 0 1",
    "4krr1/8/8/8/8/8/8/4KRR1 w Ff - 0 1",
    "b3k2r/8/8/8/8/8/8/4KR1B w Fh - 0 1",
]


def main():
    rng = random.Random(960)
    sf = Engine()
    rows = []
    numbers = [0, 1, 518, 959, 100, 200, 300, 400, 500, 600, 700, 800, 900]
    numbers += rng.sample(range(960), 22)
    for n in numbers:
        fen = start_fen(n)
        rows.append((fen, 4, sf.perft(fen, 4)[0], f"start {n}"))
    for i in range(50):
        n = rng.randrange(960)
        fen = start_fen(n)
        moves = []
        for _ in range(rng.randrange(6, 40)):
            _, legal = sf.perft(fen, 1, moves)
            if not legal:
                break
            moves.append(rng.choice(legal))
        after = sf.fen_after(fen, moves)
        if not sf.perft(after, 1)[1]:
            continue
        if i % 2:
            after = x_fen(after)
        rows.append((after, 4, sf.perft(after, 4)[0], f"start {n} after {len(moves)}"))
    for fen in HAND_MADE:
        rows.append((fen, 4, sf.perft(fen, 4)[0], "castling"))
    deep = []
    for fen in [start_fen(518), start_fen(0), start_fen(959), HAND_MADE[0], HAND_MADE[13],
                HAND_MADE[19], HAND_MADE[3]]:
        deep.append((fen, 5, sf.perft(fen, 5)[0]))
    sf.send("quit")

    out = sys.stdout
    out.write("// Chess960 perft counts from Stockfish (UCI_Chess960 true), written by\n")
    out.write("// tools/chess960-perft-data.py: start positions by number, positions\n")
    out.write("// after random play from them, and castling positions made by hand.\n")
    out.write("#pragma once\n\n#include <cstdint>\n\n")
    out.write("struct Chess960Perft {\n  const char *fen;\n  int depth;\n  uint64_t nodes;\n};\n\n")
    out.write("inline constexpr Chess960Perft CHESS960_PERFT[] = {\n")
    for fen, d, nodes, what in rows:
        out.write(f'    {{"{fen}", {d}, {nodes}}},  // {what}\n')
    out.write("};\n\n")
    out.write("inline constexpr Chess960Perft CHESS960_PERFT_DEEP[] = {\n")
    for fen, d, nodes in deep:
        out.write(f'    {{"{fen}", {d}, {nodes}}},\n')
    out.write("};\n")


if __name__ == "__main__":
    main()
