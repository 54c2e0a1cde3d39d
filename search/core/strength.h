// Playing strength below the engine's full strength: what a level (an
// Elo-like number) allows a search, and the choice of the move to play
// among the lines it ranked.
#pragma once

#include <cstdint>

#include "search/core/limits.h"

struct Settings;

// The range of the levels: ELO_LOWEST is a beginner, ELO_FULL and above
// play at full strength.
constexpr int ELO_LOWEST = 500;
constexpr int ELO_FULL = 2500;
constexpr int SKILL_FULL = 20;

// Skill Level 0 .. 20 as a level: ELO_LOWEST + 100 a step, 20 = ELO_FULL.
int SkillElo(int skill);
// The level the settings ask for, the stricter of UCI_Elo (with
// UCI_LimitStrength) and the Skill Level; 0 at full strength.
int PlayingElo(const Settings &settings);

// What a level allows: the nodes and depth of a search, the lines it
// ranks, the share of the clock's allotment it uses, how far its choice
// strays from the best line, and what of the tablebases and the book it
// uses.
struct Strength {
  uint64_t nodes = 0;      // 0: no limit
  int depth = 999;         // deepest iteration
  int lines = 1;           // lines ranked for the choice
  int time_percent = 100;  // of the allotment on a clock, never more
  int spread_cp = 0;       // a line this much below the best is e^-1 as likely
  int margin_cp = 0;       // lines further below the best are never played
  bool tablebases = true;  // probed at all
  int book_plies = 1000;   // the book is used up to this ply of the game
};
// The strength of level elo; full strength for 0 or ELO_FULL and above.
Strength StrengthAt(int elo);
// limits as a search at level limits.elo runs them (unchanged at full
// strength): at most the level's nodes and depth, at least its lines, its
// share of the time.
SearchLimits LimitsAtStrength(const SearchLimits &limits);

// The index of the move to play among count moves ranked best first with
// these scores at level elo, drawn with seed: the better a move, the
// likelier; none further than the level's margin below the best, and a
// mate found is always played. 0 at full strength.
int ChooseLine(const int *scores, int count, int elo, uint64_t seed);
// A seed for the move of a game position: the engine's own seed mixed with
// the position's key and ply.
uint64_t MoveSeed(uint64_t engine_seed, uint64_t key, int ply);
