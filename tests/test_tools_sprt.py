"""Match statistics of tools/sprt.py and the pair counting of tools/match.py.

Run from tests/ with tools/ on the path (CTest does):
    PYTHONPATH=tools python3 -m unittest tests/test_tools_sprt.py
"""

import math
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import match  # noqa: E402
import sprt  # noqa: E402

SCORES = (0.0, 0.25, 0.5, 0.75, 1.0)


def elo_score(elo):
    return 1.0 / (1.0 + math.exp(-elo * math.log(10) / 400.0))


def best_log_likelihood(p, s):
    """max sum p_i log q_i over distributions q with expected score s, by a
    direct search: q0, q1, q2 free, q3 and q4 fixed by the two constraints,
    Nelder-Mead over the three."""
    def value(x):
        q0, q1, q2 = x
        # q3 + q4 = r, 0.75 q3 + q4 = m
        r = 1.0 - q0 - q1 - q2
        m = s - 0.25 * q1 - 0.5 * q2
        q4 = (m - 0.75 * r) / 0.25
        q3 = r - q4
        q = (q0, q1, q2, q3, q4)
        if min(q) <= 0:
            return -1e300
        return sum(pi * math.log(qi) for pi, qi in zip(p, q))

    # Start inside: p tilted by exp(t a_i) to the mean s, t by bisection.
    lo, hi = -60.0, 60.0
    for _ in range(100):
        t = (lo + hi) / 2
        w = [pi * math.exp(t * a) for pi, a in zip(p, SCORES)]
        if sum(wi * a for wi, a in zip(w, SCORES)) / sum(w) < s:
            lo = t
        else:
            hi = t
    start = tuple(wi / sum(w) for wi in w[:3])
    simplex = [start] + [tuple(v * (0.9 if i == j else 1) for j, v in enumerate(start))
                         for i in range(3)]
    simplex = [(value(x), x) for x in simplex]
    for _ in range(600):
        simplex.sort(reverse=True)
        (best, _), (second_worst, _), (worst, wx) = simplex[0], simplex[-2], simplex[-1]
        centre = [sum(x[i] for _, x in simplex[:-1]) / 3 for i in range(3)]

        def along(t):
            x = tuple(c + t * (w - c) for c, w in zip(centre, wx))
            return value(x), x
        reflected = along(-1.0)
        if reflected[0] > best:
            expanded = along(-2.0)
            simplex[-1] = max(expanded, reflected)
        elif reflected[0] > second_worst:
            simplex[-1] = reflected
        else:
            contracted = along(0.5)
            if contracted[0] > worst:
                simplex[-1] = contracted
            else:
                bx = simplex[0][1]
                simplex = [simplex[0]] + [
                    (value(y), y) for y in
                    (tuple((b + v) / 2 for b, v in zip(bx, x)) for _, x in simplex[1:])]
    return max(simplex)[0]


def direct_llr(counts, elo0, elo1):
    n = sum(counts)
    p = [c / n for c in counts]
    return n * (best_log_likelihood(p, elo_score(elo1)) -
                best_log_likelihood(p, elo_score(elo0)))


class Llr(unittest.TestCase):
    # Pair counts with every cell filled, and hypotheses on both sides of
    # the observed score (52.1 %, 57.5 %, 44 %).
    CASES = [
        ([10, 60, 200, 80, 15], 0, 5),
        ([10, 60, 200, 80, 15], -5, 20),
        ([2, 5, 10, 8, 5], 0, 10),
        ([30, 90, 150, 50, 20], -3, 3),
        ([1, 7, 30, 9, 3], 50, 250),
    ]

    def test_matches_a_direct_maximisation(self):
        for counts, e0, e1 in self.CASES:
            with self.subTest(counts=counts, elo0=e0, elo1=e1):
                self.assertAlmostEqual(sprt.llr(counts, e0, e1),
                                       direct_llr(counts, e0, e1), places=5)

    def test_close_hypotheses_agree_with_the_normal_approximation(self):
        # LLR ~ N (s1 - s0) (2 m - s0 - s1) / (2 var) when s0 and s1 are
        # close to each other and to the mean m.
        for counts, e0, e1 in [([20, 100, 250, 110, 20], 0, 5),
                               ([300, 900, 1500, 850, 450], 20, 25)]:
            n = sum(counts)
            m = sum(c * a for c, a in zip(counts, SCORES)) / n
            var = sum(c * (a - m) ** 2 for c, a in zip(counts, SCORES)) / n
            s0, s1 = elo_score(e0), elo_score(e1)
            approx = n * (s1 - s0) * (2 * m - s0 - s1) / (2 * var)
            self.assertAlmostEqual(sprt.llr(counts, e0, e1) / approx, 1.0, delta=0.01)

    def test_mirrored_counts_give_the_opposite_ratio(self):
        counts = [10, 60, 200, 80, 15]
        self.assertAlmostEqual(sprt.llr(counts, 0, 5),
                               -sprt.llr(counts[::-1], -5, 0), places=9)

    def test_empty_cells_and_no_pairs(self):
        self.assertEqual(sprt.llr([0, 0, 0, 0, 0], 0, 5), 0.0)
        one_sided = sprt.llr([0, 0, 0, 0, 12], 0, 5)
        self.assertTrue(math.isfinite(one_sided) and one_sided > 0)
        self.assertLess(sprt.llr([0, 3, 20, 0, 0], 0, 5), 0)


class EloMargin(unittest.TestCase):
    def test_table(self):
        # counts, Elo, 95 % margin (by hand from the pairs' mean and
        # variance: 0.5 +/- 1.96 sqrt(0.25 / 10) for the second row)
        table = [
            ([0, 0, 10, 0, 0], 0.0, 0.0),
            ([5, 0, 0, 0, 5], 0.0, 251.78),
            ([0, 10, 0, 10, 0], 0.0, 77.39),
            ([2, 5, 10, 8, 5], 52.51, 72.98),
            ([0, 0, 1, 0, 1], 190.85, None),     # 75 %
            ([0, 0, 3, 2, 0], 70.44, None),      # 60 %
            ([10, 60, 200, 80, 15], 14.29, None),
        ]
        for counts, elo, margin in table:
            with self.subTest(counts=counts):
                e, m = sprt.elo_margin(counts)
                self.assertAlmostEqual(e, elo, delta=0.01)
                if margin is not None:
                    self.assertAlmostEqual(m, margin, delta=0.01)

    def test_interval_ends(self):
        # 0.575 +/- 1.96 * 0.0516: 47.4 % and 67.6 %
        lo, hi = sprt.elo_interval([2, 5, 10, 8, 5])
        self.assertAlmostEqual(lo, -18.14, delta=0.01)
        self.assertAlmostEqual(hi, 127.82, delta=0.01)

    def test_pairs_not_games_are_the_trials(self):
        # Same games (10 wins, 10 losses) but each pair split 1-1: no
        # spread between pairs, so no margin; won and lost pairs: wide.
        self.assertEqual(sprt.elo_margin([0, 0, 10, 0, 0])[1], 0.0)
        self.assertGreater(sprt.elo_margin([5, 0, 0, 0, 5])[1], 200)

    def test_all_won_is_infinite(self):
        self.assertEqual(sprt.elo_margin([0, 0, 0, 0, 4])[0], math.inf)
        self.assertEqual(sprt.elo_margin([4, 0, 0, 0, 0])[0], -math.inf)


class Decision(unittest.TestCase):
    def test_bounds(self):
        lo, hi = sprt.bounds(0.05, 0.05)
        self.assertAlmostEqual(lo, -2.944439, places=5)
        self.assertAlmostEqual(hi, 2.944439, places=5)
        lo, hi = sprt.bounds(0.05, 0.10)
        self.assertAlmostEqual(lo, math.log(0.10 / 0.95), places=9)
        self.assertAlmostEqual(hi, math.log(0.90 / 0.05), places=9)

    def test_stop_at_the_bounds(self):
        lo, hi = sprt.bounds(0.05, 0.05)
        for value, verdict in [(hi, "H1"), (hi + 1, "H1"), (hi - 1e-9, None),
                               (0.0, None), (lo + 1e-9, None), (lo, "H0"), (lo - 5, "H0")]:
            with self.subTest(llr=value):
                self.assertEqual(sprt.decision(value, lo, hi), verdict)

    def test_clear_results_decide(self):
        test = sprt.Sprt(0, 10)
        self.assertEqual(test.decision([20, 80, 300, 250, 150]), "H1")
        self.assertEqual(test.decision([150, 250, 300, 80, 20]), "H0")
        self.assertIsNone(test.decision([1, 4, 10, 4, 1]))

    def test_bad_hypotheses(self):
        with self.assertRaises(ValueError):
            sprt.Sprt(5, 0)
        with self.assertRaises(ValueError):
            sprt.Sprt(0, 5, alpha=0.7)

    def test_error_rates(self):
        # Pairs of two independent games, 40 % draws, at the true Elo of
        # H0 and of H1: the test accepts the wrong one in about alpha
        # (beta) of the runs, a little less for the overshoot.
        rng = random.Random(7)
        test = sprt.Sprt(0, 40)

        def run(elo):
            s = elo_score(elo)
            win, loss = s - 0.2, 0.8 - s
            penta = [0] * 5
            while True:
                for _ in range(4):
                    points = 0.0
                    for _ in range(2):
                        u = rng.random()
                        points += 1.0 if u < win else 0.0 if u < win + loss else 0.5
                    penta[int(points * 2)] += 1
                verdict = test.decision(penta)
                if verdict:
                    return verdict

        runs = 150
        false_h1 = sum(run(0) == "H1" for _ in range(runs))
        false_h0 = sum(run(40) == "H0" for _ in range(runs))
        # 0.05 of 150 is 7.5; 18 is beyond 3 standard deviations.
        self.assertLessEqual(false_h1, 18)
        self.assertLessEqual(false_h0, 18)


PGN = """[Event "Computer Chess Game"]
[Round "1"]
[White "karvo"]
[Black "Karvo v1.9.1"]
[Result "1-0"]

1. e4 e5 {White resigns} 1-0

[Event "Computer Chess Game"]
[Round "2"]
[White "Karvo v1.9.1"]
[Black "Karvo v1.9.1"]
[Result "1-0"]

1. e4 e5 1-0

[Event "Computer Chess Game"]
[Round "3"]
[White "Karvo v1.9.1"]
[Black "Karvo v1.9.1"]
[Result "1/2-1/2"]

1. d4 d5 1/2-1/2

[Event "Computer Chess Game"]
[Round "4"]
[White "Karvo v1.9.1"]
[Black "Karvo v1.9.1"]
[Result "0-1"]

1. d4 d5 0-1

[Event "Computer Chess Game"]
[Round "5"]
[White "Karvo v1.9.1"]
[Black "Karvo v1.9.1"]
[Result "*"]

1. c4 *

[Event "Computer Chess Game"]
[Round "6"]
[White "Karvo v1.9.1"]
[Black "Karvo v1.9.1"]
[Result "1-0"]

1. c4 1-0

[Event "Computer Chess Game"]
[Round "7"]
[White "Fairy-Max 5.0b"]
[Black "Karvo v1.9.1"]
[Result "0-1"]

1. Nf3 0-1
"""


class Pairs(unittest.TestCase):
    class Instance:
        def __init__(self, path, first):
            self.pgn = path
            self.karvo_tag = "first " if first else "second"

    def points(self, first):
        import tempfile
        with tempfile.NamedTemporaryFile("w", suffix=".pgn", delete=False) as f:
            f.write(PGN)
        try:
            return match.game_points(self.Instance(f.name, first))
        finally:
            os.remove(f.name)

    def test_points_by_colour(self):
        # Karvo against Karvo: the first engine has White in odd rounds,
        # also while xboard still names it by its command; a differently
        # named opponent decides by name.
        self.assertEqual(self.points(True), [1.0, 0.0, 0.5, 1.0, None, 0.0, 1.0])
        self.assertEqual(self.points(False), [0.0, 1.0, 0.5, 0.0, None, 1.0, 1.0])

    def test_whole_pairs_only(self):
        penta, wdl = match.pairs_of([1.0, 0.0, 0.5, 1.0, None, 0.0, 1.0])
        # (1, 0) one point, (0.5, 1) one and a half; the pair with an
        # unfinished game and the last game alone count not.
        self.assertEqual(penta, [0, 0, 1, 1, 0])
        self.assertEqual(wdl, [2, 1, 1])
        self.assertEqual(match.pairs_of([0.0, 0.0, 1.0, 1.0, 0.5, 0.5])[0], [1, 0, 1, 0, 1])


if __name__ == "__main__":
    unittest.main()
