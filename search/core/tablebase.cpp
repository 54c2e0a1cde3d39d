// Endgame tablebases through the Fathom library: loading the tables, the
// search's WDL probe and the ranking of the root moves by DTZ.
#include "search/core/tablebase.h"
#include "search/core/engine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "eval/eval.h"
#include "position/attacks.h"
#include "position/board.h"
#include "position/game.h"

#ifdef KARVO_SYZYGY
#include <tbprobe.h>
#endif

namespace {

int loaded_men = 0;  // of the tables in use, 0 for none

// The folders of a path, empty ones left out.
std::vector<std::string> Folders(const std::string &path) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

#ifdef KARVO_SYZYGY

bool TableFileName(const char *name) {
  size_t n = strlen(name);
  return n > 5 && (strcmp(name + n - 5, ".rtbw") == 0 ||
                   strcmp(name + n - 5, ".rtbz") == 0);
}

bool IsFolder(const std::string &folder) {
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What is wrong with the tables of folders: a folder or a table file that
// cannot be read; "" when nothing is.
std::string ReadProblem(const std::vector<std::string> &folders) {
  for (const std::string &folder : folders) {
    DIR *dir = opendir(folder.c_str());
    if (!dir) return "cannot read the folder " + folder;
    std::string problem;
    while (const dirent *entry = readdir(dir)) {
      if (!TableFileName(entry->d_name)) continue;
      const std::string file = folder + "/" + entry->d_name;
      int fd = open(file.c_str(), O_RDONLY);
      if (fd < 0) {
        problem = "cannot read " + file;
        break;
      }
      close(fd);
    }
    closedir(dir);
    if (!problem.empty()) return problem;
  }
  return "";
}

// The folders as the file system names them, so that another spelling of
// the same folders is known as such.
std::string CanonicalPath(const std::vector<std::string> &folders) {
  std::string key;
  for (const std::string &folder : folders) {
    char *real = realpath(folder.c_str(), nullptr);
    if (!key.empty()) key += ':';
    key += real ? real : folder.c_str();
    free(real);
  }
  return key;
}

// The position at ply in the library's terms.
struct TbPosition {
  uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned rule50, castling, ep;
  bool turn;
};

TbPosition TbPositionAt(Thread &thread, int ply) {
  Position &pos = thread.pos;
  const U64 *b = pos.bbd;
  return {b[WHITE],         b[BLACK],
          b[WK] | b[BK],    b[WQ] | b[BQ],
          b[WR] | b[BR],    b[WB] | b[BB],
          b[WN] | b[BN],    b[WP] | b[BP],
          unsigned(pos.fifty[ply]), unsigned(pos.castle[ply]),
          unsigned(pos.ep[ply]),    pos.stm == WHITE};
}

// The library's promotion codes, as piece kinds.
constexpr int PROMOTION_KIND[5] = {0, QUEEN, ROOK, BISHOP, KNIGHT};

// A position since the last capture or pawn move of the game occurred
// twice by now.
bool RepeatedSinceZeroing(Thread &thread) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  const int back = std::min(pos.fifty[0], engine.game.ply);
  for (int i = engine.game.ply - back; i <= engine.game.ply; i++)
    for (int j = i + 2; j <= engine.game.ply; j += 2)
      if (engine.game.hist[size_t(i)].key == engine.game.hist[size_t(j)].key)
        return true;
  return false;
}

// Rank of a root move at or above which it keeps a win, and the score
// shown for a rank: a cursed win or a blessed loss shows as a draw, one
// centipawn off.
int WinRank(Engine &engine) { return engine.tb_use.rule50 ? 900 : 1; }

int RankScore(Engine &engine, int rank) {
  if (rank >= WinRank(engine)) return TB_WIN_SCORE;
  if (rank <= -WinRank(engine)) return -TB_WIN_SCORE;
  return rank > 0 ? draw_score + 1 : rank < 0 ? draw_score - 1 : draw_score;
}

#endif

}  // namespace

bool TablebasesBuiltIn() {
#ifdef KARVO_SYZYGY
  return true;
#else
  return false;
#endif
}

std::string LoadTablebases(const std::string &path, bool *must_act) {
  loaded_men = 0;
  if (must_act) *must_act = false;
  const std::vector<std::string> folders = Folders(path);
  if (folders.empty()) return "";
#ifdef KARVO_SYZYGY
  // The folders there are serve; the missing ones are named after them.
  std::vector<std::string> found;
  std::string used, missing;
  for (const std::string &folder : folders) {
    if (IsFolder(folder)) {
      found.push_back(folder);
      if (!used.empty()) used += ':';
      used += folder;
    } else {
      missing += "; no folder " + folder;
    }
  }
  const std::string head = "Syzygy tablebases: ";
  const std::string without = "; playing without tables";
  if (found.empty()) return head + missing.substr(2) + without;
  const std::string problem = ReadProblem(found);
  if (!problem.empty()) {
    if (must_act) *must_act = true;
    return head + problem + missing + without;
  }
  // The library keeps the text of the path. Loading anew unmaps the tables
  // probed so far, with a line on standard error for each: the same
  // folders keep what is loaded.
  static std::string library_path;
  static std::string library_key;
  static bool library_ok = false;
  const std::string key = CanonicalPath(found);
  if (!library_ok || key != library_key) {
    library_key = key;
    library_path = key;
    library_ok = tb_init(library_path.c_str());
  }
  if (!library_ok || TB_LARGEST == 0) {
    if (must_act) *must_act = true;
    return head + "no tables in " + used + missing + without;
  }
  loaded_men = int(TB_LARGEST);
  return head + "up to " + std::to_string(loaded_men) + " men, from " + used +
         missing;
#else
  return "Syzygy tablebases: not built in; playing without tables";
#endif
}

int TablebaseLargest() { return loaded_men; }

void PrepareTablebaseUse(Engine &engine) {
  engine.tb_use.men = std::min(loaded_men, engine.settings.syzygy_probe_limit);
  engine.tb_use.depth = engine.settings.syzygy_probe_depth * ONE_PLY;
  engine.tb_use.rule50 = engine.settings.syzygy_50_move_rule;
}

bool ProbeWdl(Thread &thread, int ply, int *wdl) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
#ifdef KARVO_SYZYGY
  if (pos.fifty[ply] != 0 || pos.castle[ply] != 0 ||
      PopCount(pos.bbd[WHITE] | pos.bbd[BLACK]) > engine.tb_use.men)
    return false;
  const TbPosition p = TbPositionAt(thread, ply);
  const unsigned result =
      tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops,
                   p.knights, p.pawns, p.rule50, p.castling, p.ep, p.turn);
  if (result == TB_RESULT_FAILED) return false;
  *wdl = int(result) - int(TB_DRAW);
  return true;
#else
  (void)ply;
  (void)wdl;
  return false;
#endif
}

int TablebaseScore(Engine &engine, int wdl, int ply) {
  const int drawn = engine.tb_use.rule50 ? 1 : 0;
  if (wdl > drawn) return TB_WIN_SCORE - ply;
  if (wdl < -drawn) return -TB_WIN_SCORE + ply;
  return draw_score + wdl;
}

s_move *RankRootMoves(Thread &thread, s_move *first, s_move *end,
                      RootTablebase *root) {
  Engine &engine = *thread.engine;
  Position &pos = thread.pos;
  root->in_tables = false;
  root->count = 0;
#ifdef KARVO_SYZYGY
  if (engine.tb_use.men == 0 || pos.castle[0] != 0 ||
      PopCount(pos.bbd[WHITE] | pos.bbd[BLACK]) > engine.tb_use.men)
    return first;
  const TbPosition p = TbPositionAt(thread, 0);
  // Too large for a thread's stack; the root is probed once a search.
  auto ranks = std::make_unique<TbRootMoves>();
  TbRootMoves &root_ranks = *ranks;
  // The DTZ tables rank by the distance to the next capture or pawn move;
  // without them, the WDL tables rank by the result alone.
  int ok = tb_probe_root_dtz(
      p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights,
      p.pawns, p.rule50, p.castling, p.ep, p.turn, RepeatedSinceZeroing(thread),
      engine.tb_use.rule50, &root_ranks);
  if (!ok)
    ok = tb_probe_root_wdl(p.white, p.black, p.kings, p.queens, p.rooks,
                           p.bishops, p.knights, p.pawns, p.rule50, p.castling,
                           p.ep, p.turn, engine.tb_use.rule50, &root_ranks);
  if (!ok || root_ranks.size == 0) return first;

  // The rank of each root move; a move the library does not list leaves
  // the list as it is.
  int best = -1000000;
  int n = 0;
  for (s_move *m = first; m < end; m++) {
    const unsigned listed = root_ranks.size;
    unsigned i = 0;
    for (; i < listed; i++) {
      const TbMove t = root_ranks.moves[i].move;
      const unsigned promotes = TB_MOVE_PROMOTES(t);
      if (int(TB_MOVE_FROM(t)) == From(m->move) &&
          int(TB_MOVE_TO(t)) == To(m->move) && promotes < 5 &&
          PROMOTION_KIND[promotes] == Promo(m->move))
        break;
    }
    if (i == listed) return first;
    root->moves[n] = m->move;
    root->ranks[n] = root_ranks.moves[i].tbRank;
    root->scores[n] = RankScore(engine, root->ranks[n]);
    best = std::max(best, root->ranks[n]);
    n++;
  }
  root->count = n;
  root->in_tables = true;
  root->score = RankScore(engine, best);
  root->Group(first, end);
  for (s_move *m = first; m < end; m++) m->score = 0;
  return root->GroupEnd(first, end);
#else
  (void)end;
  return first;
#endif
}
