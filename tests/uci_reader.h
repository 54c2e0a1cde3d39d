// A strict reader of the lines a UCI engine prints: each must be an id,
// option, uciok, readyok, info or bestmove line with its fields as UCI
// defines them.
//
//   EXPECT_EQ(UciLineProblem("info depth 2 score cp 5 pv e2e4"), "");
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace uci_reader_detail {

// Cuts at any run of whitespace, so leading, trailing and doubled spaces leave no trace in the
// words; the checks built on it judge words, not spacing.
inline std::vector<std::string> Split(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Accepts plain digits, with one leading minus where allowed. A plus sign fails, and so does a
// lone "-": the size test leaves i at 0, and the digit loop then refuses the minus.
inline bool Integer(const std::string &s, bool allow_negative = false) {
  size_t i = 0;
  if (allow_negative && s.size() > 1 && s[0] == '-') i = 1;
  if (i >= s.size()) return false;
  for (; i < s.size(); i++)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace uci_reader_detail

// A move in UCI's long algebraic notation: e2e4, e7e8q.
inline bool UciMove(const std::string &m) {
  // The length test comes first because the lines below index m[0] to m[3] unchecked.
  if (m.size() != 4 && m.size() != 5) return false;
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  auto rank = [](char c) { return c >= '1' && c <= '8'; };
  if (!file(m[0]) || !rank(m[1]) || !file(m[2]) || !rank(m[3])) return false;
  if (m[0] == m[2] && m[1] == m[3]) return false;
  // The promotion letter must be lower case: e7e8q passes, e7e8Q does not.
  return m.size() == 4 || std::string("qrbn").find(m[4]) != std::string::npos;
}

// "" when line is a well-formed UCI engine line, else what is wrong.
inline std::string UciLineProblem(const std::string &line) {
  using namespace uci_reader_detail;
  if (line.empty()) return "empty line";
  // Must look at the raw line: Split treats a carriage return as whitespace and would hide it.
  if (line.find('\r') != std::string::npos) return "carriage return";
  std::vector<std::string> w = Split(line);
  if (w.empty()) return "blank line";
  const std::string &k = w[0];
  if (k == "uciok" || k == "readyok")
    return w.size() == 1 ? "" : "text after " + k;
  if (k == "id") {
    if (w.size() < 3 || (w[1] != "name" && w[1] != "author"))
      return "id needs name or author and a value";
    return "";
  }
  if (k == "bestmove") {
    if (w.size() != 2 && w.size() != 4) return "bestmove M [ponder P]";
    // 0000 is UCI's null move, accepted here as the best move but not as the ponder move below.
    if (w[1] != "0000" && !UciMove(w[1])) return "bad best move " + w[1];
    if (w.size() == 4 && (w[2] != "ponder" || !UciMove(w[3])))
      return "bad ponder part";
    return "";
  }
  if (k == "option") {
    // option name N type T [default D] [min X max Y] [var V]...
    size_t i = 1;
    if (i >= w.size() || w[i] != "name") return "option without name";
    std::string name;
    // The words are joined without spaces, since the name is only tested for being empty.
    for (i++; i < w.size() && w[i] != "type"; i++) name += w[i];
    if (name.empty() || i + 1 >= w.size()) return "option without type";
    std::string type = w[++i];
    std::set<std::string> types = {"check", "spin", "combo", "button",
                                   "string"};
    if (!types.count(type)) return "unknown option type " + type;
    std::string def;
    bool has_def = false, has_min = false, has_max = false;
    std::string min, max;
    std::vector<std::string> vars;
    for (i++; i < w.size(); i++) {
      // Fields come in pairs of a name and one word, so a default of two words has its second word
      // read as the next field name.
      if (i + 1 >= w.size()) return "option field without value: " + w[i];
      const std::string &v = w[i + 1];
      if (w[i] == "default") has_def = true, def = v;
      else if (w[i] == "min") has_min = true, min = v;
      else if (w[i] == "max") has_max = true, max = v;
      else if (w[i] == "var") vars.push_back(v);
      else return "unknown option field " + w[i];
      i++;
    }
    // Decided before the default test below, which a button could not pass.
    if (type == "button")
      return has_def || has_min || has_max || !vars.empty()
                 ? "a button has no fields" : "";
    if (!has_def) return "option without default";
    if (type == "check" && def != "true" && def != "false")
      return "check default must be true or false";
    if (type == "spin") {
      if (!has_min || !has_max) return "spin needs min and max";
      // Checked before the conversion, because std::stoll throws on text that does not start with
      // a number.
      if (!Integer(def, true) || !Integer(min, true) || !Integer(max, true))
        return "spin values must be integers";
      long long d = std::stoll(def), lo = std::stoll(min), hi = std::stoll(max);
      if (lo > hi || d < lo || d > hi) return "spin default out of range";
    }
    if (type == "combo") {
      if (vars.empty()) return "combo without var";
      bool found = false;
      for (const std::string &v : vars) found |= v == def;
      if (!found) return "combo default is no var";
    }
    if (type != "combo" && !vars.empty()) return "var outside a combo";
    if (type != "spin" && (has_min || has_max)) return "min/max outside a spin";
    return "";
  }
  if (k == "info") {
    if (w.size() < 2) return "empty info";
    std::set<std::string> seen;
    const std::set<std::string> counts = {
        "depth", "seldepth", "time", "nodes", "multipv", "currmovenumber",
        "hashfull", "nps", "tbhits", "sbhits", "cpuload"};
    // At the top of each round i stands on a field name; every branch that goes on leaves i on the
    // last word it used.
    for (size_t i = 1; i < w.size(); i++) {
      const std::string &f = w[i];
      // Only field names enter the set, as values are stepped over: "depth 5 seldepth 5" is no
      // repeat.
      if (seen.count(f)) return "field twice: " + f;
      seen.insert(f);
      if (f == "string") return i + 1 < w.size() ? "" : "empty info string";
      // The moves run to the end of the line, so these fields must come last: "pv e2e4 depth 3"
      // reports depth as a bad move.
      if (f == "pv" || f == "refutation" || f == "currline") {
        if (i + 1 >= w.size()) return f + " without moves";
        for (i++; i < w.size(); i++)
          if (!UciMove(w[i])) return "bad move in " + f + ": " + w[i];
        return "";
      }
      if (i + 1 >= w.size()) return "field without value: " + f;
      const std::string &v = w[++i];
      if (counts.count(f)) {
        if (!Integer(v)) return f + " must be a count: " + v;
        if (f == "hashfull" && std::stoll(v) > 1000) return "hashfull > 1000";
      } else if (f == "currmove") {
        if (!UciMove(v)) return "bad currmove " + v;
      } else if (f == "score") {
        // The bounds test stands before w[i + 1] is read. Here i is on cp or mate.
        if ((v != "cp" && v != "mate") || i + 1 >= w.size() ||
            !Integer(w[i + 1], true))
          return "score cp N | mate N";
        i++;
        // The bound is optional. In "info score cp 5 upperbound depth 2" i goes from 3 to 4 here,
        // and the loop continues at depth.
        if (i + 1 < w.size() &&
            (w[i + 1] == "lowerbound" || w[i + 1] == "upperbound"))
          i++;
      } else {
        return "unknown info field " + f;
      }
    }
    return "";
  }
  return "not a UCI engine line";
}

// Every line of out; a final text without a line end counts as a line.
inline std::vector<std::string> OutputLines(const std::string &out) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\nb" and "a\nb\n" both give two lines, as a final line end leaves start at out.size(). Empty
  // output gives none, while an empty line in the middle is kept.
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
