#!/usr/bin/env python3
"""Play Karvo against another xboard engine through the real xboard interface.

Runs xboard in match mode (-noGUI) under a private Xvfb display, several
xboard instances side by side, saves every game as PGN and prints a summary:
wins, draws and losses of Karvo, and the games it lost by an illegal move, a
crash, a time forfeit or a false claim, plus the protocol errors it printed.

    tools/match.py --games 4 --tc 1 --inc 1
    tools/match.py --games 100 --tc 0:30 --mps 40 --concurrency 6
    tools/match.py --uci --games 20 --tc 1 --concurrency 4
    tools/match.py --games 48 --tc 0:03 --mps 40 --cores 6 --ponder --concurrency 6
    tools/match.py --openings tools/match-openings.txt --games 100 --tc 1 --inc 1
    tools/match.py --variant fischerandom --games 20 --tc 1 --inc 1 \
        --opponent "/usr/games/polyglot -noini -ec /usr/games/glaurung"
    tools/match.py --engine "build/karvo --ini modern.ini" \
        --opponent "build/karvo --ini classic.ini" --openings tools/openings.txt \
        --sprt 0 10 --games 20000 --tc 0:10 --inc 0.1 --concurrency 8

With --openings every game starts from one of the file's opening lines (one
line of moves or a FEN each), and each line is played twice, once with each
colour. Every instance plays whole pairs, and the statistics count the two
games of an opening together (pentanomial counts of the pairs' points).

With --sprt ELO0 ELO1 the match is a sequential probability ratio test in
logistic Elo (tools/sprt.py): it stops all instances as soon as the
log-likelihood ratio leaves its bounds, or after --games games.

With --uci Karvo speaks UCI ("karvo --uci") and Debian's polyglot adapter
turns it into an xboard engine.

Needs Debian's xboard, xvfb, an opponent (fairymax by default) and, for
--uci, polyglot.
Exits 1 when Karvo made an illegal move, crashed, lost on time or by a false
claim or printed a protocol error, or when no game finished.
"""

import argparse
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import sprt

XBOARD = "/usr/games/xboard"
POLYGLOT = "/usr/games/polyglot"


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--engine", default=os.path.join(here, "..", "build", "karvo"),
                   help="Karvo's command line (default build/karvo); a word "
                        "naming a file here is made absolute")
    p.add_argument("--ini", help="karvo.ini to run Karvo with (default: none)")
    p.add_argument("--cores", type=int, default=0,
                   help="xboard -smpCores: search threads for engines that "
                        "announce smp=1 (default: not sent)")
    p.add_argument("--opponent", default="/usr/games/fairymax",
                   help="opponent's command line (an xboard engine); a word "
                        "naming a file here is made absolute")
    p.add_argument("--games", type=int,
                   help="number of games, with --sprt the most (default 4, "
                        "with --sprt 20000)")
    p.add_argument("--sprt", nargs=2, type=float, metavar=("ELO0", "ELO1"),
                   help="stop when the SPRT of H0 Elo ELO0 against H1 Elo "
                        "ELO1 (logistic Elo, game pairs) decides")
    p.add_argument("--alpha", type=float, default=0.05,
                   help="SPRT false positive rate (default 0.05)")
    p.add_argument("--beta", type=float, default=0.05,
                   help="SPRT false negative rate (default 0.05)")
    p.add_argument("--openings-offset", type=int, default=0,
                   help="first opening line to play (0-based), so that runs "
                        "one after another can use fresh openings")
    p.add_argument("--tc", default="1", help="xboard -tc: minutes or min:sec")
    p.add_argument("--mps", type=int, default=0,
                   help="moves per session (0: the whole game in --tc)")
    p.add_argument("--inc", type=float, default=0,
                   help="increment in seconds (xboard then ignores --mps)")
    p.add_argument("--concurrency", type=int, default=1,
                   help="xboard instances run side by side")
    p.add_argument("--out", default="match-out", help="folder for PGN and logs")
    p.add_argument("--uci", action="store_true",
                   help="run Karvo in UCI mode through polyglot")
    p.add_argument("--egtpath", default="",
                   help="folder(s) of Syzygy tablebases xboard hands to the engines")
    p.add_argument("--openings",
                   help="file of opening lines, one line of moves each; every "
                        "line is played twice, with colours reversed")
    p.add_argument("--ponder", action="store_true",
                   help="let the engines think on the opponent's time "
                        "(xboard -ponderNextMove true)")
    p.add_argument("--variant",
                   help="xboard -variant, e.g. fischerandom: Chess960 from a "
                        "random start each game")
    p.add_argument("--stall", type=float, default=120,
                   help="seconds without a line between xboard and the engines "
                        "after which an xboard instance counts as hung")
    args = p.parse_args()
    if args.games is None:
        args.games = 20000 if args.sprt else 4
    args.engine = absolute_words(args.engine)
    args.opponent = absolute_words(args.opponent)
    return args


def absolute_words(command):
    """The command line with every word that names an existing file made
    absolute: xboard starts the engines in folders of their own."""
    words = shlex.split(command)
    return " ".join(shlex.quote(os.path.abspath(w) if os.path.exists(w) else w)
                    for w in words)


def start_xvfb():
    # Xvfb picks a free display itself and writes its number to the pipe, so
    # matches started side by side never share (and then close) one server.
    rfd, wfd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0",
                             "800x600x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            pass_fds=(wfd,))
    os.close(wfd)
    number = b""
    deadline = time.time() + 30
    while not number.endswith(b"\n") and time.time() < deadline:
        ready, _, _ = select.select([rfd], [], [], 1.0)
        if ready:
            chunk = os.read(rfd, 16)
            if not chunk:
                break
            number += chunk
    os.close(rfd)
    if not number.strip().isdigit() or proc.poll() is not None:
        proc.kill()
        sys.exit("match: could not start Xvfb")
    return proc, ":" + number.decode().strip()


def results_in(pgn_path):
    try:
        with open(pgn_path, encoding="latin-1") as f:
            text = f.read()
    except OSError:
        return 0
    return len(re.findall(r'^\[Result "(?:1-0|0-1|1/2-1/2)"\]', text, re.M))


def read_openings(path):
    """Lines of moves, or start positions: a line with a '/' is a FEN."""
    lines = []
    with open(path) as f:
        for line in f:
            text = line.split("#", 1)[0].strip()
            if "/" in text:
                lines.append(text)
            elif text:
                lines.append(text.split())
    if not lines:
        sys.exit("match: no opening line in %s" % path)
    return lines


def write_openings_pgn(path, lines):
    with open(path, "w") as f:
        for i, moves in enumerate(lines):
            if isinstance(moves, str):
                f.write('[Event "opening %d"]\n[SetUp "1"]\n[FEN "%s"]\n'
                        '[Result "*"]\n\n*\n\n' % (i + 1, moves))
                continue
            text = " ".join("%d. %s" % (n // 2 + 1, m) if n % 2 == 0 else m
                            for n, m in enumerate(moves))
            f.write('[Event "opening %d"]\n[Result "*"]\n\n%s *\n\n' % (i + 1, text))


class Worker:
    def __init__(self, index, games, args, display, out_dir, openings=None):
        self.index = index
        self.games = games
        self.dir = os.path.join(out_dir, "w%d" % index)
        os.makedirs(self.dir, exist_ok=True)
        self.pgn = os.path.join(self.dir, "games.pgn")
        self.debug = os.path.join(self.dir, "xboard-debug.txt")
        home = os.path.join(self.dir, "home")
        engine_dir = os.path.join(self.dir, "karvo")
        os.makedirs(home, exist_ok=True)
        os.makedirs(engine_dir, exist_ok=True)
        if args.ini:
            shutil.copy(args.ini, os.path.join(engine_dir, "karvo.ini"))
        opp_dir = os.path.join(self.dir, "opponent")
        os.makedirs(opp_dir, exist_ok=True)
        opponent = args.opponent
        if "fairymax" in os.path.basename(opponent.split()[0]):
            # Fairy-Max 5.0b crashes when it must move after the protocol's
            # "computer" command, which xboard sends in engine matches.
            wrapper = os.path.join(opp_dir, "opponent.sh")
            with open(wrapper, "w") as f:
                f.write("#!/bin/sh\ngrep --line-buffered -v '^computer$' | exec %s\n"
                        % opponent)
            os.chmod(wrapper, 0o755)
            opponent = wrapper
        for f in (self.pgn,):
            if os.path.exists(f):
                os.remove(f)
        # xboard gives the first engine White in the first game and swaps
        # colours from game to game; every other instance starts with Karvo
        # as the second engine, so that short matches stay balanced.
        engine = args.engine
        if args.uci:
            # polyglot starts its engine without arguments of its own: the
            # flag goes into the engine command. Its log shows the UCI side.
            engine = "%s -noini -log true -lf %s -ec \"%s --uci\" -ed %s" % (
                POLYGLOT, os.path.join(self.dir, "polyglot.log"), engine,
                engine_dir)
        karvo = (engine, engine_dir)
        other = (opponent, opp_dir)
        self.karvo_tag = "first " if index % 2 == 0 else "second"
        first, second = (karvo, other) if index % 2 == 0 else (other, karvo)
        cmd = [XBOARD, "-noGUI", "-mg", str(games),
               "-tc", args.tc,
               "-fcp", first[0], "-fd", first[1],
               "-scp", second[0], "-sd", second[1],
               "-sgf", self.pgn, "-saveSettingsOnExit", "false",
               "-autoCallFlag", "true",
               "-ponderNextMove", "true" if args.ponder else "false",
               "-debug", "-nameOfDebugFile", self.debug]
        # Any -inc, even 0, puts xboard in increment mode, where -mps is
        # ignored; without one xboard plays 40 moves (or -mps) per -tc.
        if args.inc > 0 or not args.mps:
            cmd += ["-inc", str(args.inc)]
        else:
            cmd += ["-mps", str(args.mps)]
        if args.cores > 0:
            cmd += ["-smpCores", str(args.cores)]
        if args.variant:
            cmd += ["-variant", args.variant]
        if args.egtpath:
            # xboard sends "egtpath syzygy DIR" to the engines that ask.
            cmd += ["-egtFormats", "syzygy:" + args.egtpath]
        if openings:
            # Each opening twice, with reversed colours (xboard's index -2).
            book = os.path.join(self.dir, "openings.pgn")
            write_openings_pgn(book, openings)
            cmd += ["-lgf", book, "-lgi", "-2", "-td", "0"]
        env = dict(os.environ, HOME=home, DISPLAY=display)
        self.log = open(os.path.join(self.dir, "xboard-out.txt"), "w")
        self.proc = subprocess.Popen(cmd, env=env, cwd=self.dir,
                                     stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.started = time.time()
        self.done = False

    def last_activity(self):
        try:
            return max(self.started, os.path.getmtime(self.debug))
        except OSError:
            return self.started

    def finished_games(self):
        return results_in(self.pgn)

    def stop(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.log.close()
        self.done = True


def split_games(text):
    games = []
    for chunk in re.split(r'(?=^\[Event )', text, flags=re.M):
        if "[Result" in chunk:
            games.append(chunk)
    return games


def classify(game, karvo_first):
    """Return (karvo_colour, result, reason) of one PGN game."""
    tag = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', game, re.M))
    white, black, result = tag.get("White", ""), tag.get("Black", ""), tag.get("Result", "*")
    # xboard may name an engine by its command ("karvo") until the engine
    # has told its own name.
    white_karvo, black_karvo = "karvo" in white.lower(), "karvo" in black.lower()
    if white_karvo != black_karvo:
        karvo = "w" if white_karvo else "b"
    else:
        # Karvo against Karvo: the first engine has White in odd rounds.
        rnd = tag.get("Round", "")
        if not rnd.isdigit():
            karvo = "?"
        else:
            karvo = "w" if (int(rnd) % 2 == 1) == karvo_first else "b"
    movetext = game.split("\n\n", 1)[1] if "\n\n" in game else ""
    comments = re.findall(r"\{([^}]*)\}", movetext)
    reason = comments[-1] if comments else ""
    return karvo, result, reason


def game_points(worker):
    """Karvo's points (1, 0.5, 0) in each finished game of an instance, in
    the order played; None for a game without a result."""
    try:
        with open(worker.pgn, encoding="latin-1") as f:
            text = f.read()
    except OSError:
        return []
    points = []
    for g in split_games(text):
        colour, result, _ = classify(g, worker.karvo_tag == "first ")
        if result == "1/2-1/2":
            points.append(0.5)
        elif result in ("1-0", "0-1") and colour in "wb":
            points.append(1.0 if (result == "1-0") == (colour == "w") else 0.0)
        else:
            points.append(None)
    return points


def pairs_of(points):
    """Pentanomial counts and W/D/L of the whole pairs of one instance:
    games 1 and 2 are the first opening with colours reversed, 3 and 4 the
    next, and so on. A pair with a game unfinished or missing counts not."""
    penta, wdl = [0] * 5, [0, 0, 0]
    for i in range(0, len(points) - 1, 2):
        a, b = points[i], points[i + 1]
        if a is None or b is None:
            continue
        penta[sprt.pair_cell(a, b)] += 1
        for x in (a, b):
            wdl[{1.0: 0, 0.5: 1, 0.0: 2}[x]] += 1
    return penta, wdl


def tally_pairs(workers):
    penta, wdl = [0] * 5, [0, 0, 0]
    for w in workers:
        p, r = pairs_of(game_points(w))
        penta = [x + y for x, y in zip(penta, p)]
        wdl = [x + y for x, y in zip(wdl, r)]
    return penta, wdl


def main():
    args = parse_args()
    if not os.path.exists(XBOARD):
        sys.exit("match: %s not found (apt-get install xboard xvfb fairymax)" % XBOARD)
    if args.uci and not os.path.exists(POLYGLOT):
        sys.exit("match: %s not found (apt-get install polyglot)" % POLYGLOT)
    program = shlex.split(args.engine)[0]
    if not os.access(program, os.X_OK):
        sys.exit("match: engine %s not found; build it first" % program)
    test = None
    if args.sprt:
        try:
            test = sprt.Sprt(args.sprt[0], args.sprt[1], args.alpha, args.beta)
        except ValueError as e:
            sys.exit("match: --sprt: %s" % e)
    out_dir = os.path.abspath(args.out)
    os.makedirs(out_dir, exist_ok=True)
    xvfb, display = start_xvfb()
    workers = []
    try:
        if args.openings:
            # Whole openings per instance, each played with both colours.
            lines = read_openings(args.openings)
            pairs = (args.games + 1) // 2
            if pairs > len(lines):
                print("match: %d pairs from %d openings: openings repeat"
                      % (pairs, len(lines)))
            offset = args.openings_offset
            lines = [lines[(offset + i) % len(lines)] for i in range(pairs)]
            k = max(1, min(args.concurrency, pairs))
            # Instance i plays openings i, i + k, ...: what all have played
            # together is always a run of the file from the offset.
            for i in range(k):
                mine = lines[i::k]
                workers.append(Worker(i, 2 * len(mine), args, display, out_dir, mine))
            args.games = 2 * pairs
        else:
            if test:
                # Pairs from the start position: an even share each.
                args.games += args.games % 2
            k = max(1, min(args.concurrency, args.games // (2 if test else 1)))
            unit = 2 if test else 1
            units = args.games // unit
            shares = [unit * (units // k + (1 if i < units % k else 0)) for i in range(k)]
            for i, n in enumerate(shares):
                workers.append(Worker(i, n, args, display, out_dir))
        last_pairs, last_print = 0, time.time()
        decided = None
        while not all(w.done for w in workers):
            time.sleep(1)
            if test:
                penta, _ = tally_pairs(workers)
                pairs = sum(penta)
                verdict = test.decision(penta)
                if pairs > last_pairs and (verdict or time.time() - last_print >= 30):
                    elo, margin = sprt.elo_margin(penta)
                    print("match: %d pairs [%s] Elo %+.1f +/- %.1f LLR %.2f (%.2f, %.2f)"
                          % (pairs, " ".join(map(str, penta)), elo, margin,
                             test.llr(penta), test.lower, test.upper), flush=True)
                    last_pairs, last_print = pairs, time.time()
                if verdict:
                    decided = verdict
                    print("match: SPRT decided (%s) after %d pairs; stopping" % (verdict, pairs))
                    for w in workers:
                        if not w.done:
                            w.stop()
                    break
            for w in workers:
                if w.done:
                    continue
                n = w.finished_games()
                if n >= w.games:
                    time.sleep(1)
                    w.stop()
                elif w.proc.poll() is not None:
                    print("match: xboard %d ended after %d of %d games" % (w.index, n, w.games))
                    w.stop()
                elif time.time() - w.last_activity() > args.stall:
                    print("match: xboard %d hung after %d of %d games" % (w.index, n, w.games))
                    w.stop()
    finally:
        for w in workers:
            if not w.done:
                w.stop()
        xvfb.terminate()

    wins = draws = losses = illegal = crashes = forfeits = false_claims = 0
    all_pgn = []
    for w in workers:
        try:
            with open(w.pgn, encoding="latin-1") as f:
                text = f.read()
        except OSError:
            text = ""
        all_pgn.append(text)
        for g in split_games(text):
            colour, result, reason = classify(g, w.karvo_tag == "first ")
            won = (result == "1-0" and colour == "w") or (result == "0-1" and colour == "b")
            lost = (result == "0-1" and colour == "w") or (result == "1-0" and colour == "b")
            if result == "1/2-1/2":
                draws += 1
            elif won:
                wins += 1
            elif lost:
                losses += 1
                low = reason.lower()
                if "illegal" in low:
                    illegal += 1
                elif "claim" in low:
                    false_claims += 1
                elif "time" in low:
                    forfeits += 1
                elif "exit" in low or "crash" in low or "disconnect" in low:
                    crashes += 1
    protocol_errors = 0
    levels = set()
    for w in workers:
        try:
            with open(w.debug, encoding="latin-1") as f:
                for line in f:
                    m = re.match(r"\d+ >%s: (level .*)" % w.karvo_tag, line)
                    if m:
                        levels.add(m.group(1).strip())
                    if re.match(r"\d+ <%s: (Error|Illegal move)" % w.karvo_tag, line):
                        protocol_errors += 1
                        print("match: protocol error in %s: %s" % (w.debug, line.strip()))
        except OSError:
            pass
    with open(os.path.join(out_dir, "games.pgn"), "w", encoding="latin-1") as f:
        f.write("".join(all_pgn))
    played = wins + draws + losses
    # Games the SPRT's stop left unplayed are no fault.
    cut = args.games - played if decided else 0
    print("Karvo %d games: %d wins, %d draws, %d losses; illegal moves %d, crashes %d, "
          "time forfeits %d, false claims %d, protocol errors %d, unfinished %d"
          % (played, wins, draws, losses, illegal, crashes, forfeits, false_claims,
             protocol_errors, args.games - played - cut))
    print("Time control sent to Karvo: %s" % (", ".join(sorted(levels)) or "none"))
    penta, wdl = tally_pairs(workers)
    if sum(penta) or test:
        for line in sprt.report(penta, wdl, test):
            print(line)
    else:
        # Single games per instance: no pair to score.
        print("Pairs: none (no opening was played with both colours)")
    print("PGN: %s" % os.path.join(out_dir, "games.pgn"))
    # A game that never finished is reported but is no fault of Karvo's by
    # itself: an engine that stops answering loses on time, and a crash ends
    # the game; what hangs is the opponent or xboard waiting for it.
    bad = (illegal or crashes or forfeits or false_claims or protocol_errors or
           played == 0)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
