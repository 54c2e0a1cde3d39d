// Compiles the opening lines of the book source into book positions.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "base/texts.h"
#include "book/book.h"
#include "notation/notation.h"
#include "position/game.h"
#include "position/setup.h"

int BookMoveCode(int move) {
  // Promotion kinds 3 N, 5 B, 6 R, 7 Q become 2, 3, 4, 5.
  static constexpr int PROMO_CODE[8] = {0, 0, 0, 2, 0, 3, 4, 5};
  return From(move) | (To(move) << 6) | (PROMO_CODE[Promo(move)] << 12);
}

namespace {

constexpr int MIN_MEN = 25;

std::string MoveText(int code) {
  char text[5];
  *PutSquare(PutSquare(text, code & 63), (code >> 6) & 63) = 0;
  return text;
}

struct Compiler {
  const char *name;
  Game game;
  std::map<U64, BookPosition> positions;
  std::string error;

  bool Fail(int line, const std::string &message) {
    error = std::string(name) + ":" + std::to_string(line) + ": " + message;
    return false;
  }

  // The game position's record, created on first sight.
  BookPosition *Current(int line, const std::string &path) {
    unsigned char image[BOOK_IMAGE_SIZE];
    BookImage(game.pos, image);
    U64 key = BookKey(image);
    auto it = positions.find(key);
    if (it != positions.end()) {
      if (!std::equal(image, image + BOOK_IMAGE_SIZE, it->second.image)) {
        Fail(line, "two positions share the key " + std::to_string(key));
        return nullptr;
      }
      return &it->second;
    }
    BookPosition &p = positions[key];
    p.key = key;
    std::copy(image, image + BOOK_IMAGE_SIZE, p.image);
    p.men = game.pos.total_pieces;
    p.line = line;
    p.path = path.empty() ? "the start" : path;
    if (p.men < MIN_MEN) {
      Fail(line, "the position after " + p.path + " has " +
                     std::to_string(p.men) + " men; the book needs " +
                     std::to_string(MIN_MEN));
      return nullptr;
    }
    return &p;
  }

  // Adds token ("Nf3" or "Nf3/40") as a book move of the game position and
  // returns its move word, or 0 after an error.
  int AddMove(const std::string &token, int line, const std::string &path) {
    std::string san = token;
    int weight = -1;
    size_t slash = token.find('/');
    if (slash != std::string::npos) {
      san = token.substr(0, slash);
      std::string w = token.substr(slash + 1);
      if (w.empty() || w.size() > 3 ||
          !std::all_of(w.begin(), w.end(),
                       [](unsigned char c) { return std::isdigit(c); }) ||
          std::atoi(w.c_str()) < 1 || std::atoi(w.c_str()) > 100) {
        Fail(line, "bad weight in " + token + " after " +
                       (path.empty() ? "the start" : path));
        return 0;
      }
      weight = std::atoi(w.c_str());
    }
    int m = ParseMove(game.pos, san.c_str(), game.root_moves,
                      game.root_moves + game.root_count);
    if (m <= 0) {
      const char *what = m == -3   ? "ambiguous move "
                         : m == -2 ? "illegal move "
                                   : "unreadable move ";
      Fail(line, what + san + " after " + (path.empty() ? "the start" : path));
      return 0;
    }
    BookPosition *p = Current(line, path);
    if (!p) return 0;
    int code = BookMoveCode(m);
    auto at = std::find(p->moves.begin(), p->moves.end(), code);
    if (at == p->moves.end()) {
      if (static_cast<int>(p->moves.size()) == BOOK_SOURCE_MAX_MOVES) {
        Fail(line, "more than " + std::to_string(BOOK_SOURCE_MAX_MOVES) +
                       " moves after " + p->path);
        return 0;
      }
      p->moves.push_back(code);
      p->weights.push_back(weight);
      p->lines.push_back(line);
    } else if (weight >= 0) {
      size_t i = at - p->moves.begin();
      if (p->weights[i] < 0) {
        p->weights[i] = weight;
        p->lines[i] = line;
      } else if (p->weights[i] != weight) {
        Fail(line, san + " after " + p->path + " weighs " +
                       std::to_string(p->weights[i]) + " on line " +
                       std::to_string(p->lines[i]) + " and " +
                       std::to_string(weight) + " here");
        return 0;
      }
    }
    return m;
  }

  bool Line(const std::string &text, int line) {
    std::istringstream in(text.substr(0, text.find('#')));
    std::string token, path;
    SetBoard(game, START_FEN);
    int half_moves = 0;
    bool choices = false;
    while (in >> token) {
      if (token == ":") {
        if (choices) return Fail(line, "a second colon");
        choices = true;
        continue;
      }
      // Move numbers: "1." or "12...".
      if (std::isdigit(static_cast<unsigned char>(token[0])) &&
          token.back() == '.' && token.find_first_not_of("0123456789.") ==
                                     std::string::npos)
        continue;
      int m = AddMove(token, line, path);
      if (m == 0) return false;
      if (choices) continue;
      std::string san = token.substr(0, token.find('/'));
      if (!path.empty()) path += ' ';
      if (half_moves % 2 == 0) {
        path += std::to_string(half_moves / 2 + 1);
        path += ". ";
      }
      path += san;
      half_moves++;
      if (MakeMove(game, m) != 0)
        return Fail(line, "the game ends after " + path);
    }
    return true;
  }

  bool Finish() {
    for (auto &[key, p] : positions) {
      int sum = 0;
      for (size_t i = 0; i < p.moves.size(); i++) {
        if (p.weights[i] < 0) {
          if (p.moves.size() > 1)
            return Fail(p.lines[i], MoveText(p.moves[i]) + " after " +
                                        p.path + " has no weight");
          p.weights[i] = 100;
        }
        sum += p.weights[i];
      }
      if (sum != 100 && sum != 90)
        return Fail(p.line, "the weights after " + p.path + " sum to " +
                                std::to_string(sum) + ", not 100 or 90");
    }
    return true;
  }
};

}  // namespace

std::string BookCompile(const std::string &text, const char *name,
                        std::vector<BookPosition> &positions) {
  Compiler c;
  c.name = name;
  // The source is written with English piece letters.
  int saved_language = texts.language;
  SetLanguage(1);
  std::istringstream in(text);
  std::string line_text;
  int line = 0;
  bool ok = true;
  while (ok && std::getline(in, line_text)) ok = c.Line(line_text, ++line);
  if (ok) ok = c.Finish();
  SetLanguage(saved_language + 1);
  positions.clear();
  if (!ok) return c.error;
  for (auto &[key, p] : c.positions) positions.push_back(std::move(p));
  return "";
}
