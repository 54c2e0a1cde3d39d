"""The rules module the match tools arbitrate with (tools/chessboard.py)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import chessboard  # noqa: E402
from chessboard import Board  # noqa: E402


class Rules(unittest.TestCase):
    def test_perft(self):
        # Castling through and out of check, en passant, promotions.
        table = [
            (chessboard.START_FEN, 3, 8902),
            ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039),
            ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 2812),
            ("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2, 264),
            ("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486),
        ]
        for fen, depth, nodes in table:
            with self.subTest(fen=fen):
                self.assertEqual(chessboard.perft(Board(fen), depth), nodes)

    def test_game_state(self):
        b = Board()
        for m in "e2e4 d7d5 e4e5 f7f5".split():
            b = b.push(m)
        # The en passant square only while the capture is possible.
        self.assertEqual(b.fen(), "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3")
        b = b.push("g1f3").push("g8f6")
        self.assertEqual(b.fen().split()[3], "-")
        self.assertEqual(Board("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1").push("h1h8").castling, "Q")
        with self.assertRaises(ValueError):
            Board().push("e2e5")

    def test_san(self):
        table = [
            ("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"),
            ("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "h1h8", "Rh8+"),
            ("6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"),
            ("4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"),
            ("4k3/8/8/N7/8/8/8/N3K3 w - - 0 1", "a1b3", "N1b3"),
            ("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", "b8=Q+"),
            ("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6"),
        ]
        for fen, move, san in table:
            with self.subTest(move=move):
                self.assertEqual(Board(fen).san(move), san)

    def test_insufficient_material(self):
        table = [
            ("4k3/8/8/8/8/8/8/4K3 w - - 0 1", True),
            ("4k3/8/8/8/8/8/8/4KN2 w - - 0 1", True),
            ("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", False),   # bishops on both colours
            ("4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", True),    # both on dark squares
            ("4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", False),
            ("4k3/8/8/8/8/8/8/4K2P w - - 0 1", False),
        ]
        for fen, dead in table:
            with self.subTest(fen=fen):
                self.assertEqual(Board(fen).insufficient_material(), dead)

    def test_repetition_key(self):
        b = Board()
        start = b.key()
        for m in "g1f3 g8f6 f3g1 f6g8".split():
            b = b.push(m)
        self.assertEqual(b.key(), start)
        self.assertNotEqual(Board().push("e2e4").key(), Board().push("e2e3").push("e7e6").push("e3e4").key())


if __name__ == "__main__":
    unittest.main()
