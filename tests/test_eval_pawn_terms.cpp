#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "eval/classic/pawns.h"
#include "eval/eval.h"
#include "position/game.h"
#include "position/setup.h"
#include "positions.h"

namespace {

// Colour mirror of a FEN: ranks reversed, colours and side to move swapped.
std::string MirrorFen(const std::string &fen) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start <= fen.size()) {
    size_t end = fen.find(' ', start);
    if (end == std::string::npos) end = fen.size();
    fields.push_back(fen.substr(start, end - start));
    start = end + 1;
  }
  auto swap_case = [](std::string s) {
    for (char &c : s)
      c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c))
                                                      : char(std::toupper(c));
    return s;
  };
  std::vector<std::string> ranks;
  start = 0;
  const std::string &placement = fields[0];
  while (start <= placement.size()) {
    size_t end = placement.find('/', start);
    if (end == std::string::npos) end = placement.size();
    ranks.push_back(placement.substr(start, end - start));
    start = end + 1;
  }
  std::string out;
  for (size_t i = ranks.size(); i-- > 0;) {
    out += swap_case(ranks[i]);
    if (i) out += '/';
  }
  out += fields.size() > 1 && fields[1] == "w" ? " b" : " w";
  std::string castling = fields.size() > 2 ? fields[2] : "-";
  if (castling != "-") {
    std::string c = swap_case(castling), sorted;
    for (char k : std::string("KQkq"))
      if (c.find(k) != std::string::npos) sorted += k;
    castling = sorted;
  }
  out += " " + castling;
  std::string ep_sq = fields.size() > 3 ? fields[3] : "-";
  if (ep_sq != "-") ep_sq[1] = char('1' + '8' - ep_sq[1]);
  out += " " + ep_sq;
  for (size_t i = 4; i < fields.size(); i++) out += " " + fields[i];
  return out;
}

// The terms of the game position, on the main thread's classic evaluation
// state; unhashed unless a test gives it a pawn hash.
class EvalPawnTerms : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_hash_ = classic.pawn_hash;
    classic.pawn_hash = nullptr;
  }
  void TearDown() override { classic.pawn_hash = saved_hash_; }

  // Sets the game up, the engine playing the side not to move.
  void Setup(const std::string &fen) {
    ASSERT_EQ(SetBoard(game, fen.c_str()), 1)
        << fen << ": " << game.setup_error;
    eval_state.Prepare(EvalKind::CLASSIC, game.computer_side,
                       StyleParamSet(STYLE_NORMAL));
    classic.pawn_info = s_pawn{};
  }

  ClassicEvalState &classic = eval_state.classic;
  s_pawn *saved_hash_ = nullptr;
};

TEST_F(EvalPawnTerms, StartPositionScoresFortyPerSide) {
  Setup(START_FEN);
  EXPECT_EQ(EvalPawnStr(pos, classic, WHITE), 40);
  EXPECT_EQ(EvalPawnStr(pos, classic, BLACK), 40);
  EXPECT_EQ(EvalPawns(pos, classic), 0);
  EXPECT_EQ(classic.pawn_info.key, pos.pawn_key);
  EXPECT_EQ(classic.pawn_info.white_files, 0xff);
  EXPECT_EQ(classic.pawn_info.black_files, 0xff);
  EXPECT_EQ(classic.pawn_info.passed_files, 0);
  EXPECT_EQ(classic.pawn_info.candidate_files, 0);
  EXPECT_EQ(classic.pawn_info.outside, 0);
  // Six pawns on the 2nd rank, each blocked by an enemy pawn: 5 + 5 + 5.
  EXPECT_EQ(classic.pawn_info.white_shelter, 15 + 16 * 15);
  EXPECT_EQ(classic.pawn_info.black_shelter, 15 + 16 * 15);
}

struct StrCase {
  const char *fen;
  int white;  // EvalPawnStr of White
  int passed_files;
  int candidate_files;
};

TEST_F(EvalPawnTerms, StructureScoresOfWhite) {
  const StrCase cases[] = {
      // Open isolated, not passed (d6 covers e5): 12 + 4.
      {"4k3/8/3p4/8/4P3/8/8/4K3 w - - 0 1", -16, 0, 0},
      // Two open isolated: 24 + 10.
      {"4k3/8/p2p4/8/1P2P3/8/8/4K3 w - - 0 1", -34, 0, 0},
      // Isolated behind an enemy pawn: no open isolated penalty.
      {"4k3/8/4p3/8/4P3/8/8/4K3 w - - 0 1", -12, 0, 0},
      // Lone passer: isolated and open (-16), passed on rank 2 (+8).
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", -8, 0x10, 0},
      // Doubled: the rear pawn costs 7, only the front one is passed (20).
      {"4k3/8/8/8/4P3/4P3/8/4K3 w - - 0 1", -7 - 24 - 10 + 20, 0x10, 0},
      // d4 backward (-14); e5 protected passer (+24); passed 20 + 30.
      {"4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1", -14 + 24 + 50, 0x18, 0},
      // Breakthrough: e6 blocked by e7, backed by d5 (+16); d5 backward.
      {"4k3/4p3/4P3/3P4/8/8/8/4K3 w - - 0 1", -14 + 16, 0, 0},
      // The same from the h-side diagonal earns nothing.
      {"4k3/4p3/4P3/5P2/8/8/8/4K3 w - - 0 1", -14, 0, 0},
      // c4 is a candidate: c5 is attacked once and held once by d4.
      {"4k3/8/3p4/8/2PP4/8/8/4K3 w - - 0 1", 3 + 3, 0, 0x04},
  };
  for (const StrCase &c : cases) {
    Setup(c.fen);
    EXPECT_EQ(EvalPawnStr(pos, classic, WHITE), c.white) << c.fen;
    EXPECT_EQ(classic.pawn_info.passed_files, c.passed_files) << c.fen;
    EXPECT_EQ(classic.pawn_info.candidate_files, c.candidate_files) << c.fen;
  }
}

TEST_F(EvalPawnTerms, ColourWithoutPawnsScoresZeroAndOpponentGetsBonus) {
  Setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(EvalPawnStr(pos, classic, WHITE), 0);
  EXPECT_EQ(EvalPawnStr(pos, classic, BLACK), 0);
  EXPECT_EQ(EvalPawns(pos, classic), 0);

  // Nine Black pawns' worth of mobility must not leak into White's zero.
  Setup("4k3/pppppppp/8/8/8/8/4P3/4K3 w - - 0 1");
  EXPECT_NE(EvalPawnStr(pos, classic, WHITE), 0);
  Setup("4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(EvalPawnStr(pos, classic, WHITE), 0);

  Setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  EXPECT_EQ(EvalPawns(pos, classic), -8 + 64);
  Setup("4k3/4p3/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(EvalPawns(pos, classic), -(-8 + 64));
}

TEST_F(EvalPawnTerms, ConnectedPassersAndOutsideFlags) {
  // Structure 60, no Black pawns +64, one link of passers +24.
  Setup("4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1");
  EXPECT_EQ(EvalPawns(pos, classic), 60 + 64 + 24);
  EXPECT_EQ(classic.pawn_info.outside, OUTSIDE_A_WHITE | OUTSIDE_H_WHITE);

  // The candidate on c4 is the outermost runner on the a-side.
  Setup("4k3/8/3p4/8/2PP4/8/8/4K3 w - - 0 1");
  EvalPawns(pos, classic);
  EXPECT_EQ(classic.pawn_info.outside, OUTSIDE_A_WHITE);

  // A White passer on the a-file, a Black one on the h-file.
  Setup("4k3/8/8/7p/P7/8/8/4K3 w - - 0 1");
  EvalPawns(pos, classic);
  EXPECT_EQ(classic.pawn_info.outside, OUTSIDE_A_WHITE | OUTSIDE_H_BLACK);

  // Only a Black passer on the single pawn file.
  Setup("4k3/8/8/8/8/4p3/8/K7 w - - 0 1");
  EvalPawns(pos, classic);
  EXPECT_EQ(classic.pawn_info.outside, OUTSIDE_A_BLACK);
}

TEST_F(EvalPawnTerms, LinksCountNeighbouringPassedFiles) {
  // a, b, c: two links (+48); a, b, d, e: two links; a, c: none.
  struct {
    const char *fen;
    int links_bonus;
  } cases[] = {
      {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", 48},
      {"4k3/8/8/8/8/8/PP1PP3/4K3 w - - 0 1", 48},
      {"4k3/8/8/8/8/8/P1P5/4K3 w - - 0 1", 0},
  };
  for (auto &c : cases) {
    Setup(c.fen);
    int str = EvalPawnStr(pos, classic, WHITE);
    EXPECT_EQ(EvalPawns(pos, classic), str + 64 + c.links_bonus) << c.fen;
  }
}

TEST_F(EvalPawnTerms, CrossedPairsCountAgainstTheEnginesSide) {
  // Three White pawns stand directly above Black pawns: 24 each way.
  const char *fen = "4k3/5ppp/8/PPP5/ppp5/8/5PPP/4K3 w - - 0 1";
  Setup(fen);
  classic.computer_side = WHITE;
  int engine_white = EvalPawns(pos, classic);
  classic.computer_side = BLACK;
  int engine_black = EvalPawns(pos, classic);
  EXPECT_EQ(engine_black - engine_white, 48);

  // Pawns blocking each other head-on do not count.
  Setup("4k3/5ppp/8/ppp5/PPP5/8/5PPP/4K3 w - - 0 1");
  classic.computer_side = WHITE;
  int a = EvalPawns(pos, classic);
  classic.computer_side = BLACK;
  EXPECT_EQ(EvalPawns(pos, classic), a);
}

TEST_F(EvalPawnTerms, ShelterValues) {
  struct {
    const char *fen;
    int colour, square, value;
  } cases[] = {
      // f2 g2 h2 unblocked.
      {"4k3/8/8/8/8/8/5PPP/4K3 w - - 0 1", WHITE, F2, 12},
      // Fianchetto g3 next to f2 and h2: 4 + (2 + 2) + 4.
      {"4k3/8/8/8/8/6P1/5P1P/4K3 w - - 0 1", WHITE, F2, 12},
      // f3 g3 h3: (1 + 1) + 2 + 2.
      {"4k3/8/8/8/8/5PPP/8/4K3 w - - 0 1", WHITE, F2, 6},
      // h3 behind g2 counts 4.
      {"4k3/8/8/8/8/7P/5PP1/4K3 w - - 0 1", WHITE, F2, 12},
      // No pawn on the h-file: (4 + 4) halved.
      {"4k3/8/8/8/8/8/5PP1/4K3 w - - 0 1", WHITE, F2, 4},
      // Blocked 3rd-rank pawns: f3 2, g3 3, h3 4.
      {"4k3/5ppp/8/8/8/5PPP/8/4K3 w - - 0 1", WHITE, F2, 2 + 1 + 3 + 4},
      // Queen side: c2 4, b3 2, a3 2.
      {"4k3/8/8/8/8/PP6/2P5/4K3 w - - 0 1", WHITE, C2, 8},
      // Black mirror of the fianchetto.
      {"4k3/5p1p/6p1/8/8/8/8/4K3 w - - 0 1", BLACK, F7, 12},
      {"4k3/ppp5/8/8/8/8/8/4K3 w - - 0 1", BLACK, C7, 12},
  };
  for (auto &c : cases) {
    Setup(c.fen);
    EXPECT_EQ(PawnShelter(pos, c.colour, c.square, *classic.params), c.value)
        << c.fen;
  }
}

TEST_F(EvalPawnTerms, PawnRaceByTheRuleOfTheSquare) {
  struct {
    const char *fen;
    int square, plies;
  } cases[] = {
      {"8/8/8/8/4P3/8/8/K6k w - - 0 1", E4, 7},  // h1 is 7 from e8
      {"8/8/8/8/k3P3/8/8/K7 w - - 0 1", E4, 0},  // a4 is 4 from e8
      {"8/8/8/8/4P3/k7/8/K7 w - - 0 1", E4, 7},  // a3 is 5 away
      {"8/8/8/8/4P3/k7/8/K7 b - - 0 1", E4, 0},  // ...but one more to go
      {"8/8/8/8/4P3/8/8/K6k b - - 0 1", E4, 8},
      {"8/8/8/8/8/8/4P3/K6k w - - 0 1", E2, 9},  // double step: 5 moves
      {"8/8/8/8/8/k7/4P3/K7 w - - 0 1", E2, 0},
      {"k6K/8/8/4p3/8/8/8/8 b - - 0 1", E5, 7},  // Black mirror of the first
      {"k7/8/8/4p3/K7/8/8/8 b - - 0 1", E5, 0},
  };
  for (auto &c : cases) {
    Setup(c.fen);
    EXPECT_EQ(PawnRace(pos, c.square), c.plies) << c.fen;
  }
}

TEST_F(EvalPawnTerms, PawnRaceOnANonPawnIsAConsistencyFailure) {
  Setup(START_FEN);
  EXPECT_DEATH(PawnRace(pos, E1), "\\(pos\\.board\\[b1\\] & 7\\) == 1");
}

TEST_F(EvalPawnTerms, PassedPawnTerms) {
  struct {
    const char *fen;
    int value;
  } cases[] = {
      // Outside candidate on one wing, two units each: 64 / 2.
      {"1n2k1n1/8/3p4/8/2PP4/8/8/1N2K1N1 w - - 0 1", 32},
      // One outside passer each on opposite wings.
      {"1n2k1n1/8/8/7p/P7/8/8/1N2K1N1 w - - 0 1", 0},
      // White on both wings, no pieces, both pawns inside the Black square.
      {"8/3k4/8/8/8/P6P/8/4K3 w - - 0 1", 120},
      // Black passer blocked (+40) and escorted (-60), outside for Black
      // with no Black pieces (-60).
      {"8/8/8/8/8/3kp3/4N3/K7 w - - 0 1", 40 - 60 - 60},
      // Advanced connected passers (72), out of reach of a king with one
      // knight (72), outside on both wings with one White unit (96).
      {"7n/8/8/3PP3/8/8/8/KN5k w - - 0 1", 72 + 72 + 96},
      // The b-pawn is caught: outside on one wing, 120 / 2.
      {"1k6/8/8/1P6/8/8/8/6K1 b - - 0 1", 60},
      // ...and unstoppable: 425 - 5 x 5 more.
      {"7k/8/8/1P6/8/8/8/6K1 w - - 0 1", 425 - 25 + 60},
      // Close race, White queens first and checks the king on f8.
      {"5k2/8/8/P7/7p/8/8/2K5 w - - 0 1", 425 - 30},
      // Close race, the new queen covers h1 along the long diagonal.
      {"8/6k1/8/P7/7p/8/8/2K5 w - - 0 1", 425 - 30},
      // ...unless the Black king guards h1.
      {"8/8/8/P7/7p/8/8/2K3k1 w - - 0 1", 0},
      // Black first: the mirror of the first close race.
      {"2k5/8/8/7P/p7/8/8/5K2 b - - 0 1", 30 - 425},
  };
  for (auto &c : cases) {
    Setup(c.fen);
    EvalPawns(pos, classic);
    EXPECT_EQ(EvalPassedPawns(pos, classic), c.value) << c.fen;
  }
}

TEST_F(EvalPawnTerms, PawnEndingWins) {
  struct {
    const char *fen;
    int colour, value;
  } cases[] = {
      // Black king two ranks ahead of its pawn: 375 + 3 x (14 - 4 - 2).
      {"8/8/8/4p3/8/4k3/8/2K5 b - - 0 1", BLACK, 399},
      {"2k5/8/4K3/8/4P3/8/8/8 w - - 0 1", WHITE, 399},
      // One rank ahead with the kings 2 apart: the side that has to move
      // away from the opposition loses.
      {"8/8/8/4p3/4k3/8/4K3/8 w - - 0 1", BLACK, 396},
      {"8/8/8/4p3/4k3/8/4K3/8 b - - 0 1", BLACK, 0},
      {"8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", WHITE, 396},
      // Rook pawn: the king on the b-file must be nearer to a1.
      {"8/8/8/p7/8/1k6/8/3K4 w - - 0 1", BLACK, 399},
      {"8/8/8/p7/8/1k6/8/2K5 w - - 0 1", BLACK, 0},
      // King behind its pawn.
      {"8/8/4k3/4p3/8/4K3/8/8 b - - 0 1", BLACK, 0},
      // An unstoppable pawn is left to the race terms.
      {"8/8/8/8/8/4k3/4p3/K7 b - - 0 1", BLACK, 0},
      // Pawns of a rank are taken from the a-file on, for both colours: the
      // runaway a-pawn ends the test before the c-pawn's 393.
      {"8/8/p1p5/8/2k5/8/8/6K1 b - - 0 1", BLACK, 0},
      {"6k1/8/8/2K5/8/P1P5/8/8 w - - 0 1", WHITE, 0},
  };
  for (auto &c : cases) {
    Setup(c.fen);
    EXPECT_EQ(PawnEndingWin(pos, c.colour, *classic.params), c.value) << c.fen;
  }
}

TEST_F(EvalPawnTerms, PawnHashServesRepeatedStructures) {
  static s_pawn table[PAWN_HASH_SIZE];
  std::memset(table, 0, sizeof table);
  classic.pawn_hash = table;

  Setup("r1bqk2r/pp3ppp/2n1p3/2pP4/2P5/5N2/PP3PPP/R2QKB1R w KQkq - 0 1");
  int score = EvalPawns(pos, classic);
  const s_pawn computed = classic.pawn_info;
  s_pawn &slot = table[pos.pawn_key & (PAWN_HASH_SIZE - 1)];
  EXPECT_EQ(std::memcmp(&slot, &computed, sizeof computed), 0);

  // A hit copies the record back unchanged.
  classic.pawn_info = s_pawn{};
  EXPECT_EQ(EvalPawns(pos, classic), score);
  EXPECT_EQ(std::memcmp(&classic.pawn_info, &computed, sizeof computed), 0);

  // A hit is answered from the slot without recomputing.
  slot.score = 1234;
  slot.passed_files = 0x81;
  EXPECT_EQ(EvalPawns(pos, classic), 1234);
  EXPECT_EQ(classic.pawn_info.passed_files, 0x81);

  // Same slot, other key: recomputed and overwritten.
  slot.key ^= U64(1) << 40;
  EXPECT_EQ(EvalPawns(pos, classic), score);
  EXPECT_EQ(std::memcmp(&slot, &computed, sizeof computed), 0);
}

TEST_F(EvalPawnTerms, PawnsOnTheEdgeRanksStayOnTheBoard) {
  // A White pawn on h8 and a Black one on a1: lone, passed on the last
  // rank (0), isolated and open (-16); their walks end at the board edge.
  Setup("4k2P/8/8/8/8/8/8/p3K3 b - - 0 1");
  EXPECT_EQ(EvalPawnStr(pos, classic, WHITE), -16);
  EXPECT_EQ(EvalPawnStr(pos, classic, BLACK), -16);
  EXPECT_EQ(EvalPawns(pos, classic), 0);
  EXPECT_EQ(classic.pawn_info.passed_files, 0x81);
}

const char *const symmetry_fens[] = {
    START_FEN,
    KIWIPETE,
    PERFT_POS3,
    PERFT_POS4,
    PERFT_POS5,
    PERFT_POS6,
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 9",
    "2r2rk1/pp3pp1/2n1p2p/3pP3/3P4/P1PB1N2/5PPP/R4RK1 b - - 0 18",
    "8/5pk1/6p1/p2P3p/1pP4P/1P3KP1/8/8 w - - 0 40",
    "8/8/1k6/8/2PP4/8/5K2/8 w - - 0 1",
    "8/8/8/P7/7p/8/8/2K3k1 w - - 0 1",
    "8/pp3k2/2p5/3p4/3P2P1/2P5/PP3K2/8 b - - 0 30",
    "4k3/4p3/4P3/3P4/8/8/8/4K3 w - - 0 1",
    "4k3/8/3p4/8/2PP4/8/8/4K3 w - - 0 1",
    "8/8/8/4p3/4k3/8/4K3/8 w - - 0 1",
    "8/8/8/p7/8/1k6/8/3K4 b - - 0 1",
    "7n/8/8/3PP3/8/8/8/KN5k w - - 0 1",
    "5k2/8/8/P7/7p/8/8/2K5 w - - 0 1",
    "8/8/p1p5/8/2k5/8/8/6K1 b - - 0 1",
};

TEST_F(EvalPawnTerms, BlackTermsMirrorWhiteTerms) {
  for (const char *fen : symmetry_fens) {
    const std::string mirrored = MirrorFen(fen);

    Setup(fen);
    int white_str = EvalPawnStr(pos, classic, WHITE);
    int black_str = EvalPawnStr(pos, classic, BLACK);
    int pawns = EvalPawns(pos, classic);
    s_pawn info = classic.pawn_info;
    int passed = EvalPassedPawns(pos, classic);
    int win_white = PawnEndingWin(pos, WHITE, *classic.params),
        win_black = PawnEndingWin(pos, BLACK, *classic.params);

    Setup(mirrored);
    classic.pawn_info = s_pawn{};
    EXPECT_EQ(EvalPawnStr(pos, classic, BLACK), white_str) << fen;
    EXPECT_EQ(EvalPawnStr(pos, classic, WHITE), black_str) << fen;
    EXPECT_EQ(EvalPawns(pos, classic), -pawns) << fen;
    EXPECT_EQ(classic.pawn_info.white_files, info.black_files) << fen;
    EXPECT_EQ(classic.pawn_info.white_shelter, info.black_shelter) << fen;
    EXPECT_EQ(classic.pawn_info.black_shelter, info.white_shelter) << fen;
    EXPECT_EQ(classic.pawn_info.passed_files, info.passed_files) << fen;
    EXPECT_EQ(classic.pawn_info.candidate_files, info.candidate_files) << fen;
    int swapped = ((info.outside & 5) << 1) | ((info.outside & 10) >> 1);
    EXPECT_EQ(classic.pawn_info.outside, swapped) << fen;
    EXPECT_EQ(EvalPassedPawns(pos, classic), -passed) << fen;
    EXPECT_EQ(PawnEndingWin(pos, BLACK, *classic.params), win_white) << fen;
    EXPECT_EQ(PawnEndingWin(pos, WHITE, *classic.params), win_black) << fen;
  }
}

}  // namespace
