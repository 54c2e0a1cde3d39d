"""Match statistics over game pairs: score, Elo with its margin, and the
sequential probability ratio test of the pentanomial model.

A pair is the two games of one opening with colours reversed; its outcome is
the engine's points in both, 0, 0.5, 1, 1.5 or 2, and the pentanomial counts
are how many pairs ended with each. Elo is logistic Elo (score s gives
-400 log10(1/s - 1)), in the test's hypotheses too.

The log-likelihood ratio of H1 (Elo elo1) against H0 (Elo elo0) is the
generalised one: under each hypothesis the pair distribution is the one of
highest likelihood for the observed counts whose expected score is that
hypothesis' score, and LLR = N * sum_i p_i log(q1_i / q0_i), with p the
observed frequencies and q0, q1 those two distributions.
"""

import math

# Score of each pentanomial cell, per game: 0, 1/4, 1/2, 3/4, 1.
CELL_SCORES = (0.0, 0.25, 0.5, 0.75, 1.0)
# An empty cell counts as this many pairs, so that a distribution with
# empty cells (a one-sided start) still has a finite likelihood ratio.
EMPTY_CELL = 1e-3
Z95 = 1.959963984540054


def pair_cell(first, second):
    """Pentanomial cell (0..4) of a pair from the engine's points in its
    two games (each 0, 0.5 or 1)."""
    return int(round(2 * (first + second)))


def score_of_elo(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def elo_of_score(score):
    if score <= 0.0:
        return -math.inf
    if score >= 1.0:
        return math.inf
    return -400.0 * math.log10(1.0 / score - 1.0)


def bounds(alpha, beta):
    """(lower, upper) LLR bounds: below lower accept H0, above upper H1."""
    return math.log(beta / (1.0 - alpha)), math.log((1.0 - beta) / alpha)


def decision(llr, lower, upper):
    """'H1' above the upper bound, 'H0' below the lower one, else None."""
    if llr >= upper:
        return "H1"
    if llr <= lower:
        return "H0"
    return None


def _frequencies(penta):
    counts = [c if c > 0 else EMPTY_CELL for c in penta]
    n = sum(counts)
    return n, [c / n for c in counts]


def constrained_mle(p, s):
    """The distribution q over the cells of largest sum p_i log q_i with
    expected score s (0 < s < 1, every p_i > 0).

    Stationarity under the two constraints gives
    q_i = p_i / (1 + theta (a_i - s)), with theta the root of
    sum p_i (a_i - s) / (1 + theta (a_i - s)) = 0; that sum falls as theta
    rises within the range keeping every q_i positive, so bisection finds
    it.
    """
    d = [a - s for a in CELL_SCORES]
    lo = -1.0 / max(d) if max(d) > 0 else -1e9
    hi = -1.0 / min(d) if min(d) < 0 else 1e9
    # Stay clear of the poles, where q_i would be infinite.
    span = hi - lo
    lo, hi = lo + 1e-12 * span, hi - 1e-12 * span
    for _ in range(80):
        theta = 0.5 * (lo + hi)
        g = sum(pi * di / (1.0 + theta * di) for pi, di in zip(p, d))
        if g > 0:
            lo = theta
        else:
            hi = theta
    theta = 0.5 * (lo + hi)
    q = [pi / (1.0 + theta * di) for pi, di in zip(p, d)]
    total = sum(q)
    return [qi / total for qi in q]


def llr(penta, elo0, elo1):
    """Log-likelihood ratio of H1 (elo1) to H0 (elo0) for the pentanomial
    counts [pairs with 0, 0.5, 1, 1.5, 2 points]."""
    if sum(penta) == 0:
        return 0.0
    n, p = _frequencies(penta)
    q0 = constrained_mle(p, score_of_elo(elo0))
    q1 = constrained_mle(p, score_of_elo(elo1))
    return n * sum(pi * math.log(b / a) for pi, a, b in zip(p, q0, q1))


def score_stats(penta):
    """(score per game, its standard error) from the pair counts; the pairs
    are the independent trials."""
    n = sum(penta)
    if n == 0:
        return 0.5, 0.0
    mean = sum(c * a for c, a in zip(penta, CELL_SCORES)) / n
    var = sum(c * (a - mean) ** 2 for c, a in zip(penta, CELL_SCORES)) / n
    return mean, math.sqrt(var / n)


def elo_interval(penta):
    """The Elo of the ends of the score's 95 % interval."""
    mean, se = score_stats(penta)
    return elo_of_score(mean - Z95 * se), elo_of_score(mean + Z95 * se)


def elo_margin(penta):
    """(Elo, 95 % margin): the margin is half the width of the interval
    the score's 95 % interval maps to."""
    elo = elo_of_score(score_stats(penta)[0])
    if not math.isfinite(elo):
        return elo, math.inf
    lo, hi = elo_interval(penta)
    return elo, (hi - lo) / 2.0


class Sprt:
    def __init__(self, elo0, elo1, alpha=0.05, beta=0.05):
        if not elo1 > elo0:
            raise ValueError("elo1 must be above elo0")
        if not (0 < alpha < 0.5 and 0 < beta < 0.5):
            raise ValueError("alpha and beta must lie between 0 and 0.5")
        self.elo0, self.elo1 = elo0, elo1
        self.lower, self.upper = bounds(alpha, beta)

    def llr(self, penta):
        return llr(penta, self.elo0, self.elo1)

    def decision(self, penta):
        return decision(self.llr(penta), self.lower, self.upper)


def report(penta, wdl, sprt=None):
    """Summary lines of a match: games, W/D/L, pairs, score, Elo, LLR."""
    pairs = sum(penta)
    mean, _ = score_stats(penta)
    elo, margin = elo_margin(penta)
    lines = ["Games %d: %d wins, %d draws, %d losses; pairs %d, pentanomial "
             "[%s] (pairs with 0, 0.5, 1, 1.5, 2 points)"
             % (sum(wdl), wdl[0], wdl[1], wdl[2], pairs,
                " ".join(str(c) for c in penta)),
             "Score %.1f %% of the pairs' games, Elo %+.1f +/- %.1f "
             "(95 %%: %+.1f to %+.1f)" % ((100 * mean, elo, margin) + elo_interval(penta))]
    if sprt:
        value = sprt.llr(penta)
        verdict = decision(value, sprt.lower, sprt.upper)
        lines.append("SPRT elo0 %g elo1 %g (logistic): LLR %.2f (%.2f, %.2f) %s"
                     % (sprt.elo0, sprt.elo1, value, sprt.lower, sprt.upper,
                        {"H1": "H1 accepted", "H0": "H0 accepted"}.get(verdict,
                                                                      "no decision")))
    return lines
