// The play flow of the xboard protocol and the console: the engine's turn,
// thinking on the opponent's time, analysis, the user's move and the end of
// a game.
#include "shell/play.h"
#include "shell/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "base/settings.h"
#include "base/texts.h"
#include "book/book.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/see.h"
#include "position/setup.h"
#include "search/core/clock.h"
#include "search/core/report.h"
#include "search/core/strength.h"
#include "search/search.h"
#include "search/core/tt.h"
#include "shell/reader.h"
#include "shell/texts.h"
#include "shell/thinking.h"
#include "shell/timecontrol.h"

namespace {

// The protocol takes the last line of a depth for the principal one (and
// shows the lines ranked by score): the best line comes last.
bool HoldLine(Session &session, const SearchReport &r) {
  PlayState &play = session.play;
  if (!io.xboard_mode || r.rank < 1 || r.rank > MAX_LINES ||
      r.line_count > MAX_LINES)
    return false;
  HeldLine &h = play.held_lines[r.rank - 1];
  h.report = r;
  std::copy(r.pv, r.pv + r.pv_length, h.pv);
  h.report.pv = h.pv;
  if (r.rank < r.line_count) return true;
  for (int k = r.line_count - 1; k >= 0; k--)
    PostThinking(session, play.held_lines[k].report,
                 play.search.purpose == PURPOSE_PONDER ? play.search.ponder_san
                                                       : nullptr);
  return true;
}

// The search's reports: thinking lines beyond the post level, and the
// result kept for the move that follows.
void ThinkingReport(Session &session, const SearchReport &r) {
  PlayState &play = session.play;
  int &post_level = session.post_level;
  // Thinking lines posted during the running search.
  static int posted = 0;
  if (r.kind == SearchReport::CURRENT_MOVE) return;
  if (RepeatsNewBest(session.shown_line, r)) return;
  if (r.kind == SearchReport::LINE && HoldLine(session, r)) {
    if (Posted(session, r)) posted++;
    return;
  }
  if (r.kind != SearchReport::RESULT) {
    if (Posted(session, r)) posted++;
    PostThinking(session, r,
                 play.search.purpose == PURPOSE_PONDER ? play.search.ponder_san
                                                       : nullptr);
    return;
  }
  // A mate the first pass found ends the search before any line: the
  // protocol still gets one.
  if (io.xboard_mode && post_level != 0 && posted == 0 &&
      MateDistance(r.settled) != 0) {
    SearchReport line = r;
    line.score = r.settled;
    line.bound = 0;
    line.pv = &r.move;
    line.pv_length = 1;
    PrintThinking(session, line);
  }
  posted = 0;
  play.result_score = r.settled;
  play.result_pv_length = r.pv_length;
  for (int i = 0; i < r.pv_length; i++) play.result_pv[i] = r.pv[i];
}

void EndOfGame(Session &session, int r) {
  Engine &engine = session.engine;
  if (io.xboard_mode) {
    PrintMessage(r);
  } else {
    ShowBoard(session);
    PrintMessage(MSG_GAME_OVER);
    PrintMessage(r);
    WaitForEnter();
  }
  engine.SetPosition(START_FEN);
}

void PrintNumberedMove(Session &session, int move) {
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  if (pos.stm == BLACK)
    PrintLine("%d . . . %s", game.move_number, MoveToSan(move, &game));
  else
    PrintLine("%d %s", game.move_number, MoveToSan(move, &game));
}

// The result of a game position without a legal move.
int NoMoveResult(Session &session) {
  Position &pos = session.engine.game.pos;
  if (InCheck(pos))
    return pos.stm == WHITE ? RESULT_WHITE_MATED : RESULT_BLACK_MATED;
  return RESULT_STALEMATE;
}

// The engine's move, found by the search or the book: printed, played,
// tested for resignation and the end of the game.
Next PlayEngineMove(Session &session, int move) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  if (io.xboard_mode)
    PrintLine("move %s", MoveToXboard(pos, move));
  else
    PrintNumberedMove(session, move);
  int r = MakeMove(game, move);
  play.last_result = r;
  play.hint_move = play.result_pv[0] == move && play.result_pv_length > 1
                       ? play.result_pv[1]
                       : 0;
  play.hint_key = pos.hash_key;
  if (r == 0) {
    r = ResignationResult(session, play.result_score);
    if (r) play.last_result = r;
  }
  if (r) {
    EndOfGame(session, r);
    return NEXT_REDRAW;
  }
  if (!io.xboard_mode) {
    int distance = MateDistance(play.result_score);
    if (distance > 1)
      PrintLine("%s %d", MessageText(MSG_MATE_IN), distance - 1);
  }
  ClockStart(session, 2);
  play.ponder_due = io.xboard_mode && play.ponder_enabled;
  return NEXT_REDRAW;
}

// The clock's limits, with the lines asked for.
SearchLimits PlayLimits(Session &session) {
  Settings &settings = session.engine.settings;
  SearchLimits limits = ClockLimits(session);
  limits.lines = settings.multipv;
  return limits;
}

// The exclusions hold for the position they were made in.
void ForgetOldExclusions(Session &session) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  if (play.excluded_key != pos.hash_key || play.excluded_ply != game.ply)
    play.excluded_count = 0;
  play.excluded_key = pos.hash_key;
  play.excluded_ply = game.ply;
}

bool IsExcluded(Session &session, int move) {
  PlayState &play = session.play;
  for (int i = 0; i < play.excluded_count; i++)
    if (play.excluded[i] == (move & MOVE_MASK)) return true;
  return false;
}

// A search for the engine's own move; 0 when a line stopped it without a
// move to play.
int SearchMove(Session &session) {
  Engine &engine = session.engine;
  PlayState &play = session.play;
  play.search.purpose = PURPOSE_MOVE;
  play.search.abandoned = false;
  SearchLimits limits = PlayLimits(session);
  limits.elo = PlayingElo(engine.settings);
  int move = engine.Search(limits);
  return play.search.abandoned ? 0 : move;
}

// The reply the last search expects: the second move of its principal
// variation, else the table's move for the position; 0 when none is legal.
int ExpectedReply(Session &session, int played) {
  Engine &engine = session.engine;
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  int reply = 0;
  if (play.result_pv_length >= 2 &&
      (play.result_pv[0] & MOVE_MASK) == (played & MOVE_MASK))
    reply = play.result_pv[1];
  else {
    int depth, bound, threat, score;
    if (!HashProbe(engine.tt, pos, 0, &depth, &bound, &threat, &score, &reply))
      reply = 0;
  }
  for (int i = 0; reply && i < game.root_count; i++)
    if ((game.root_moves[i].move & MOVE_MASK) == (reply & MOVE_MASK))
      return game.root_moves[i].move;
  return 0;
}

// The reply to ponder on, given in the position before it.
void SetPonderMove(Session &session, int move) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  snprintf(play.search.ponder_coord, sizeof play.search.ponder_coord, "%s",
           MoveToCoord(pos, move));
  snprintf(play.search.ponder_san, sizeof play.search.ponder_san, "%s",
           MoveToSan(move, &game));
  play.search.ponder_side = pos.stm ^ 8;
  if (io.log_file)
    PrintToFile(io.log_file, "[ponder] on %s", play.search.ponder_coord);
}

}  // namespace

void StartPlay(Session &session) {
  Engine &engine = session.engine;
  PlayState &play = session.play;
  play.force_mode = io.xboard_mode != 0;
  engine.report_hook = [&session](const SearchReport &r) {
    ThinkingReport(session, r);
  };
  ClockReset(session);
}

Next EngineTurn(Session &session) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  Settings &settings = session.engine.settings;
  OpeningBook &opening_book = session.book;
  int &post_level = session.post_level;
  if (game.root_count == 0) {
    // Nothing to search: the game ended on a move entered in force mode.
    play.last_result = NoMoveResult(session);
    EndOfGame(session, play.last_result);
    return NEXT_REDRAW;
  }
  ClockStart(session, 1);
  game.computer_side = pos.stm;
  int move = 0;
  if (settings.book_enabled &&
      game.ply < StrengthAt(PlayingElo(settings)).book_plies) {
    move = BookProbe(opening_book, game);
    if (move) PrintMessage(MSG_BOOK);
  }
  if (!move) {
    if (io.xboard_mode) {
      move = SearchMove(session);
    } else {
      int t0 = NowMs();
      PrintMessage(MSG_THINKING);
      move = SearchMove(session);
      unsigned secs = (unsigned(NowMs()) - unsigned(t0) + 500u) / 1000u;
      if (post_level == 0 && move) {
        printf("%u %s", secs, MessageText(MSG_SECONDS));
        fflush(stdout);
      }
    }
    if (!move) return NEXT_PROMPT;
  }
  return PlayEngineMove(session, move);
}

// Thinking on the opponent's time: the expected reply is played on the
// board and searched until the opponent moves. The same move turns the
// search into the engine's own; any other line takes the reply back and
// goes to the command loop.
Next Ponder(Session &session) {
  Engine &engine = session.engine;
  PlayState &play = session.play;
  Game &game = session.engine.game;
  if (game.ply < 1) return NEXT_PROMPT;
  int reply = ExpectedReply(session, game.hist[game.ply - 1].move);
  if (!reply) return NEXT_PROMPT;
  SetPonderMove(session, reply);
  if (MakeMove(game, reply) != 0 || game.root_count == 0) {
    TakeBackHalfMove(game);
    return NEXT_PROMPT;
  }
  play.search.purpose = PURPOSE_PONDER;
  play.search.abandoned = false;
  play.search.ponder_hit = false;
  SearchLimits limits = PlayLimits(session);
  limits.infinite = true;
  // At a level the search ends by its nodes or depth, harmless: a search
  // that ends before the opponent's move is done again on the clock.
  limits.elo = PlayingElo(engine.settings);
  int move = engine.Search(limits);
  play.search.purpose = PURPOSE_MOVE;
  if (!play.search.ponder_hit) {
    TakeBackHalfMove(game);
    return NEXT_PROMPT;
  }
  // The opponent's move was played; a line after it may still have
  // stopped the search.
  play.last_result = 0;
  if (play.search.abandoned) return NEXT_PROMPT;
  return PlayEngineMove(session, move);
}

// Without an input reader to hear the line that ends it, the clock does.
// Excluded moves are left out; with every move excluded nothing is
// searched.
void Analyze(Session &session) {
  Engine &engine = session.engine;
  PlayState &play = session.play;
  Game &game = session.engine.game;
  int &post_level = session.post_level;
  if (game.root_count == 0) return;
  SearchLimits limits = PlayLimits(session);
  ForgetOldExclusions(session);
  if (play.excluded_count > 0) {
    for (int i = 0; i < game.root_count; i++)
      if (!IsExcluded(session, game.root_moves[i].move))
        limits.only_moves[limits.only_count++] = game.root_moves[i].move;
    if (limits.only_count == 0) return;
  }
  int saved_post = post_level;
  post_level = 3;
  play.search.purpose = PURPOSE_ANALYSIS;
  play.search.abandoned = false;
  limits.infinite = InputReaderStarted();
  engine.Search(limits);
  play.search.purpose = PURPOSE_MOVE;
  post_level = saved_post;
}

Next UserMove(Session &session, const char *line) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  int move =
      ParseMove(pos, line, game.root_moves, game.root_moves + game.root_count);
  if (move == -2) {
    if (io.xboard_mode)
      PrintLine("Illegal move: %s", line);
    else PrintMessage(MSG_ILLEGAL);
    return NEXT_PROMPT;
  }
  if (move == -1) {
    if (io.xboard_mode)
      PrintLine("Error (unknown command): %s", line);
    else PrintMessage(MSG_INVALID);
    return NEXT_PROMPT;
  }
  if (move == -3) {
    if (io.xboard_mode)
      PrintLine("Error (ambiguous move): %s", line);
    else PrintMessage(MSG_AMBIGUOUS);
    return NEXT_PROMPT;
  }
  int r = MakeMove(game, move);
  play.last_result = r;
  if (play.force_mode) return NEXT_REDRAW;
  if (r == 0) {
    if (!io.xboard_mode) ShowBoard(session);
    return EngineTurn(session);
  }
  EndOfGame(session, r);
  return NEXT_REDRAW;
}

int ChangeExclusions(Session &session, const char *arg, bool exclude) {
  PlayState &play = session.play;
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  ForgetOldExclusions(session);
  while (*arg == ' ' || *arg == '\t') arg++;
  if (strncmp(arg, "all", 3) == 0 && (arg[3] == 0 || arg[3] == ' ' || arg[3] == '\t')) {
    play.excluded_count = 0;
    if (exclude)
      for (int i = 0; i < game.root_count; i++)
        play.excluded[play.excluded_count++] = game.root_moves[i].move & MOVE_MASK;
    return 0;
  }
  int move =
      ParseMove(pos, arg, game.root_moves, game.root_moves + game.root_count);
  if (move < 0) return move;
  const int key = move & MOVE_MASK;
  if (exclude && !IsExcluded(session, key))
    play.excluded[play.excluded_count++] = key;
  for (int i = 0; !exclude && i < play.excluded_count; i++)
    if (play.excluded[i] == key) {
      play.excluded[i] = play.excluded[--play.excluded_count];
      break;
    }
  return 0;
}

int ResignationResult(Session &session, int score) {
  Game &game = session.engine.game;
  Position &pos = session.engine.game.pos;
  if (score < -600 && Balance(pos, pos.stm) > 500)
    return game.computer_side == BLACK ? RESULT_BLACK_RESIGNS
                                  : RESULT_WHITE_RESIGNS;
  return 0;
}
