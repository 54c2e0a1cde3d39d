"""The rules of chess in plain Python, for the match and opening tools.

A Board is a position read from FEN; legal_moves() lists its moves as UCI
strings (e2e4, e7e8q, e1g1 for castling), push() returns the position after
one. Fast enough to arbitrate games and to play random lines, not to search.
"""

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

KNIGHT = ((1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2))
KING = ((1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1))
ROOK = ((1, 0), (-1, 0), (0, 1), (0, -1))
BISHOP = ((1, 1), (1, -1), (-1, 1), (-1, -1))


def square(name):
    return (ord(name[0]) - 97) + 8 * (ord(name[1]) - 49)


def name(sq):
    return "abcdefgh"[sq % 8] + str(sq // 8 + 1)


def colour(piece):
    return "w" if piece.isupper() else "b"


class Board:
    __slots__ = ("cells", "side", "castling", "ep", "halfmove", "fullmove")

    def __init__(self, fen=START_FEN):
        fields = fen.split()
        if len(fields) < 4:
            raise ValueError("FEN needs at least four fields: %r" % fen)
        self.cells = ["."] * 64
        rows = fields[0].split("/")
        if len(rows) != 8:
            raise ValueError("FEN needs eight ranks: %r" % fen)
        for r, row in enumerate(rows):
            f = 0
            for ch in row:
                if ch.isdigit():
                    f += int(ch)
                elif ch in "PNBRQKpnbrqk" and f < 8:
                    self.cells[8 * (7 - r) + f] = ch
                    f += 1
                else:
                    raise ValueError("bad rank %r in FEN" % row)
            if f != 8:
                raise ValueError("rank %r is not eight squares" % row)
        if fields[1] not in ("w", "b"):
            raise ValueError("side to move must be w or b: %r" % fen)
        self.side = fields[1]
        self.castling = "" if fields[2] == "-" else fields[2]
        self.ep = None if fields[3] == "-" else square(fields[3])
        self.halfmove = int(fields[4]) if len(fields) > 4 else 0
        self.fullmove = int(fields[5]) if len(fields) > 5 else 1
        if self.cells.count("K") != 1 or self.cells.count("k") != 1:
            raise ValueError("FEN needs one king of each colour: %r" % fen)

    def copy(self):
        b = Board.__new__(Board)
        b.cells = self.cells[:]
        b.side, b.castling, b.ep = self.side, self.castling, self.ep
        b.halfmove, b.fullmove = self.halfmove, self.fullmove
        return b

    def placement(self):
        rows = []
        for r in range(7, -1, -1):
            row, empty = "", 0
            for f in range(8):
                ch = self.cells[8 * r + f]
                if ch == ".":
                    empty += 1
                    continue
                if empty:
                    row += str(empty)
                    empty = 0
                row += ch
            rows.append(row + (str(empty) if empty else ""))
        return "/".join(rows)

    def fen(self):
        return "%s %s %s %s %d %d" % (
            self.placement(), self.side, self.castling or "-",
            name(self.ep) if self.ep is not None and self.ep_capturable() else "-",
            self.halfmove, self.fullmove)

    def key(self):
        """What makes two positions the same for repetitions."""
        ep = self.ep if self.ep is not None and self.ep_capturable() else None
        return (self.placement(), self.side, self.castling, ep)

    def ep_capturable(self):
        """Whether a legal capture en passant exists (FEN and repetitions
        name the square only then)."""
        if self.ep is None:
            return False
        pawn = "P" if self.side == "w" else "p"
        return any(self.cells[m[0]] == pawn and m[1] == self.ep
                   for m, _ in self._legal())

    def king(self, side):
        return self.cells.index("K" if side == "w" else "k")

    def attacked(self, sq, by):
        """Whether side `by` attacks square sq."""
        cells = self.cells
        f0, r0 = sq % 8, sq // 8
        up = "w" == by
        pawn, knight, king = ("P", "N", "K") if up else ("p", "n", "k")
        rook, queen, bishop = ("R", "Q", "B") if up else ("r", "q", "b")
        pr = r0 - 1 if up else r0 + 1
        if 0 <= pr < 8:
            for df in (-1, 1):
                if 0 <= f0 + df < 8 and cells[8 * pr + f0 + df] == pawn:
                    return True
        for df, dr in KNIGHT:
            f, r = f0 + df, r0 + dr
            if 0 <= f < 8 and 0 <= r < 8 and cells[8 * r + f] == knight:
                return True
        for df, dr in KING:
            f, r = f0 + df, r0 + dr
            if 0 <= f < 8 and 0 <= r < 8 and cells[8 * r + f] == king:
                return True
        for dirs, slider in ((ROOK, rook), (BISHOP, bishop)):
            for df, dr in dirs:
                f, r = f0 + df, r0 + dr
                while 0 <= f < 8 and 0 <= r < 8:
                    ch = cells[8 * r + f]
                    if ch != ".":
                        if ch == slider or ch == queen:
                            return True
                        break
                    f, r = f + df, r + dr
        return False

    def in_check(self):
        return self.attacked(self.king(self.side), "b" if self.side == "w" else "w")

    def _pseudo(self):
        """(from, to, promotion) of the side to move, kings left in check too."""
        cells, side = self.cells, self.side
        moves = []
        for sq in range(64):
            p = cells[sq]
            if p == "." or colour(p) != side:
                continue
            f0, r0 = sq % 8, sq // 8
            kind = p.upper()
            if kind == "P":
                fwd, start, last = (1, 1, 7) if side == "w" else (-1, 6, 0)
                r = r0 + fwd
                promos = "qrbn" if r == last else ("",)
                if cells[8 * r + f0] == ".":
                    for pr in promos:
                        moves.append((sq, 8 * r + f0, pr))
                    if r0 == start and cells[8 * (r + fwd) + f0] == ".":
                        moves.append((sq, 8 * (r + fwd) + f0, ""))
                for df in (-1, 1):
                    f = f0 + df
                    if not 0 <= f < 8:
                        continue
                    to = 8 * r + f
                    target = cells[to]
                    if (target != "." and colour(target) != side) or to == self.ep:
                        for pr in promos:
                            moves.append((sq, to, pr))
                continue
            if kind in "NK":
                for df, dr in (KNIGHT if kind == "N" else KING):
                    f, r = f0 + df, r0 + dr
                    if 0 <= f < 8 and 0 <= r < 8:
                        target = cells[8 * r + f]
                        if target == "." or colour(target) != side:
                            moves.append((sq, 8 * r + f, ""))
                if kind == "K":
                    moves.extend(self._castles(sq))
                continue
            dirs = ROOK if kind == "R" else BISHOP if kind == "B" else ROOK + BISHOP
            for df, dr in dirs:
                f, r = f0 + df, r0 + dr
                while 0 <= f < 8 and 0 <= r < 8:
                    target = cells[8 * r + f]
                    if target == "." or colour(target) != side:
                        moves.append((sq, 8 * r + f, ""))
                    if target != ".":
                        break
                    f, r = f + df, r + dr
        return moves

    def _castles(self, sq):
        side, cells = self.side, self.cells
        home = 0 if side == "w" else 56
        them = "b" if side == "w" else "w"
        if sq != home + 4:
            return []
        out = []
        rook = "R" if side == "w" else "r"
        for right, rook_sq, empty, safe, to in (
                ("K", home + 7, (5, 6), (4, 5, 6), home + 6),
                ("Q", home, (1, 2, 3), (4, 3, 2), home + 2)):
            if (right if side == "w" else right.lower()) not in self.castling:
                continue
            if cells[rook_sq] != rook:
                continue
            if any(cells[home + e] != "." for e in empty):
                continue
            if any(self.attacked(home + s, them) for s in safe):
                continue
            out.append((sq, to, ""))
        return out

    def _make(self, move):
        frm, to, promo = move
        b = self.copy()
        cells = b.cells
        p = cells[frm]
        capture = cells[to] != "."
        cells[to], cells[frm] = p, "."
        if p in "Pp":
            if to == self.ep and not capture:
                cells[to + (-8 if p == "P" else 8)] = "."
                capture = True
            if promo:
                cells[to] = promo.upper() if p == "P" else promo
        if p in "Kk" and abs(to - frm) == 2:
            rook_from, rook_to = (frm + 3, frm + 1) if to > frm else (frm - 4, frm - 1)
            cells[rook_to], cells[rook_from] = cells[rook_from], "."
        b.ep = (frm + to) // 2 if p in "Pp" and abs(to - frm) == 16 else None
        lost = ""
        for sq, rights in ((4, "KQ"), (0, "Q"), (7, "K"), (60, "kq"), (56, "q"), (63, "k")):
            if frm == sq or to == sq:
                lost += rights
        b.castling = "".join(c for c in b.castling if c not in lost)
        b.halfmove = 0 if capture or p in "Pp" else self.halfmove + 1
        if self.side == "b":
            b.fullmove += 1
        b.side = "b" if self.side == "w" else "w"
        return b

    def _legal(self):
        """(move, position after it) of every legal move."""
        out = []
        for m in self._pseudo():
            b = self._make(m)
            if not b.attacked(b.king(self.side), b.side):
                out.append((m, b))
        return out

    def legal_moves(self):
        return [name(m[0]) + name(m[1]) + m[2] for m, _ in self._legal()]

    def push(self, uci):
        """The position after a legal move given in UCI notation."""
        if uci not in self.legal_moves():
            raise ValueError("illegal move %s in %s" % (uci, self.fen()))
        return self._make((square(uci[:2]), square(uci[2:4]), uci[4:]))

    def insufficient_material(self):
        """No sequence of legal moves can mate: K v K, K+minor v K, bishops
        all on one colour of square."""
        men = [(sq, p) for sq, p in enumerate(self.cells) if p not in ".Kk"]
        if any(p in "PpRrQq" for _, p in men):
            return False
        if len(men) <= 1:
            return True
        if all(p in "Bb" for _, p in men):
            return len({(sq % 8 + sq // 8) % 2 for sq, _ in men}) == 1
        return False

    def san(self, uci):
        """Standard algebraic notation of a legal move."""
        frm, to = square(uci[:2]), square(uci[2:4])
        p = self.cells[frm].upper()
        if p == "K" and abs(to - frm) == 2:
            text = "O-O" if to > frm else "O-O-O"
        else:
            capture = self.cells[to] != "." or (p == "P" and frm % 8 != to % 8)
            if p == "P":
                text = (name(frm)[0] + "x" if capture else "") + name(to)
                if uci[4:]:
                    text += "=" + uci[4].upper()
            else:
                rivals = [m for m in self.legal_moves() if m[2:4] == uci[2:4]
                          and m[:2] != uci[:2] and self.cells[square(m[:2])].upper() == p]
                tag = ""
                if rivals:
                    if all(r[0] != uci[0] for r in rivals):
                        tag = uci[0]
                    elif all(r[1] != uci[1] for r in rivals):
                        tag = uci[1]
                    else:
                        tag = uci[:2]
                text = p + tag + ("x" if capture else "") + name(to)
        after = self.push(uci)
        if after.in_check():
            text += "#" if not after.legal_moves() else "+"
        return text


def perft(board, depth):
    if depth == 0:
        return 1
    moves = board._legal()
    if depth == 1:
        return len(moves)
    return sum(perft(after, depth - 1) for _, after in board._legal())
