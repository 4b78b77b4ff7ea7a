// The solver's command line: one table of options that parsing, range checks, defaults and the
// usage text all read.
#include "engine/solve/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// Each thread holds searches of its own and the teams are spread over them: a bound keeps a
// slip of the finger (--threads 1e8) from eating the machine's memory, far above any core count
// the search gains from.
constexpr double kMostThreads = 256;
// From this budget a board on, adaptation runs at level 4 unless told otherwise.
constexpr double kLevelFourSeconds = 40;
// Eleven days: longer than any run is meant to be, and far from the clock's overflow.
constexpr double kMostSeconds = 1000000;

enum class Kind { kFlag, kWhole, kNumber, kSeconds, kWord, kFile };

struct Option {
  const char* name;
  Kind kind;
  const char* value;     // the value's name in the usage
  double low, high;      // a number's range, both ends included
  const char* words;     // a word's choices, ", " between them
  const char* fallback;  // the default, taken as if given; nullptr: none, or decided in Settle
  const char* help;      // one paragraph, wrapped by the usage
  void (*set)(SolveRequest&, double number, const char* text);
};

const Option kOptions[] = {
    {"--seed", Kind::kWhole, "N", 0, 4294967295.0, nullptr, nullptr,
     "the deal that srand(N) gives, as the game deals",
     [](SolveRequest& r, double n, const char*) { r.seed = unsigned(n); }},
    {"--board", Kind::kFile, "FILE", 0, 0, nullptr, nullptr,
     "25 x 12 letters A-E ('.' empty), or the benchmark's 15 rows of 15 colours "
     "0-4; several boards separated by blank lines are played one after another",
     [](SolveRequest& r, double, const char* text) { r.boardFile = text; }},
    {"--rules", Kind::kWord, "R", 0, 0, "game, benchmark", "game",
     "benchmark: 15 x 15 deals, (n - 2)^2 a move, 1000 for clearing, plain groups",
     [](SolveRequest& r, double, const char* text) {
       r.rules = strcmp(text, "benchmark") ? SearchRules::kGame : SearchRules::kBenchmark;
     }},
    {"--budget", Kind::kSeconds, "SECONDS", 0.001, kMostSeconds, nullptr, nullptr,
     "search time before each press (1 when neither --board-budget nor "
     "--playouts is given)",
     [](SolveRequest& r, double n, const char*) { r.options.moveSeconds = n; }},
    {"--board-budget", Kind::kSeconds, "SECONDS", 0.001, kMostSeconds, nullptr, nullptr,
     "search time for each whole board, shared out over its presses",
     [](SolveRequest& r, double n, const char*) { r.options.boardSeconds = n; }},
    {"--threads", Kind::kWhole, "N", 1, kMostThreads, nullptr, nullptr,
     "search threads (default: every core)",
     [](SolveRequest& r, double n, const char*) { r.options.threads = int(n); }},
    {"--method", Kind::kWord, "M", 0, 0, "nested, nrpa", nullptr,
     "nested: nested Monte-Carlo search before each press (the default under the "
     "game's rules); nrpa: nested rollout policy adaptation, one search for the "
     "whole board on every thread, the best line played (the default under the "
     "benchmark's rules)",
     [](SolveRequest& r, double, const char* text) {
       r.options.method = strcmp(text, "nrpa") ? SolveMethod::kNested : SolveMethod::kNrpa;
     }},
    {"--level", Kind::kWhole, "L", 1, 4, nullptr, nullptr,
     "nesting level of the search: 1 to 3 for nested (default 2), 1 to 4 for nrpa "
     "(default 3, and 4 from --board-budget 40 on)",
     [](SolveRequest& r, double n, const char*) { r.options.level = int(n); }},
    {"--teams", Kind::kWhole, "N", 1, kMostThreads, nullptr, "3",
     "nrpa's threads in N teams; each iteration of a team's top level runs a search "
     "one level down on each of its threads from the same policy, and the best line "
     "of all the teams is played",
     [](SolveRequest& r, double n, const char*) { r.options.teams = int(n); }},
    {"--spared-weight", Kind::kNumber, "W", 0, 1, nullptr, "0.05",
     "nrpa: the share of its chance that a group of the kind a playout spares is drawn "
     "with while other kinds have groups; 0 keeps that kind for last",
     [](SolveRequest& r, double n, const char*) { r.options.sparedWeight = n; }},
    {"--playouts", Kind::kWhole, "N", 1, 1e12, nullptr, nullptr,
     "stop each press's search (nrpa: the search) after N playouts a thread",
     [](SolveRequest& r, double n, const char*) { r.options.movePlayouts = int64_t(n); }},
    {"--search-seed", Kind::kWhole, "N", 0, 9007199254740991.0, nullptr, "1",
     "the search's own seed",
     [](SolveRequest& r, double n, const char*) { r.options.seed = uint64_t(n); }},
    {"--quiet", Kind::kFlag, nullptr, 0, 0, nullptr, nullptr,
     "no progress line: under the benchmark's rules, while standard error is a terminal, "
     "one line there tells the board, its time left, its best line so far, the total and "
     "the time to the end",
     [](SolveRequest& r, double, const char*) { r.quiet = true; }},
    {"--help", Kind::kFlag, nullptr, 0, 0, nullptr, nullptr, "print this and end",
     [](SolveRequest& r, double, const char*) { r.action = SolveRequest::Action::kHelp; }},
    {"--version", Kind::kFlag, nullptr, 0, 0, nullptr, nullptr, "print the version and end",
     [](SolveRequest& r, double, const char*) { r.action = SolveRequest::Action::kVersion; }},
};

std::string Format(double n) {
  char text[32];
  snprintf(text, sizeof(text), n == std::floor(n) ? "%.0f" : "%g", n);
  return text;
}

// What a value of the option must be, as the usage and the errors say it.
std::string Takes(const Option& o) {
  switch (o.kind) {
    case Kind::kWhole: return "a whole number from " + Format(o.low) + " to " + Format(o.high);
    case Kind::kNumber: return "a number from " + Format(o.low) + " to " + Format(o.high);
    case Kind::kSeconds:
      return "a number of seconds from " + Format(o.low) + " to " + Format(o.high);
    case Kind::kWord: return std::string("one of ") + o.words;
    case Kind::kFile: return "a file name";
    case Kind::kFlag: break;
  }
  return "no value";
}

bool IsWord(const Option& o, const char* text) {
  const std::string words = std::string(" ") + o.words + ",";
  return *text && !strpbrk(text, ", ") &&
         words.find(std::string(" ") + text + ",") != std::string::npos;
}

// Takes `text` as the option's value; false when it is not one the option takes.
bool Apply(const Option& o, const char* text, SolveRequest& request) {
  double number = 0;
  if (o.kind == Kind::kWhole || o.kind == Kind::kNumber || o.kind == Kind::kSeconds) {
    char* end = nullptr;
    number = strtod(text, &end);
    // NaN fails both comparisons; infinities and overflow fall outside the range.
    if (end == text || *end || !(number >= o.low && number <= o.high)) return false;
    if (o.kind == Kind::kWhole && number != std::floor(number)) return false;
  } else if (o.kind == Kind::kWord && !IsWord(o, text)) {
    return false;
  } else if (o.kind == Kind::kFile && !*text) {
    return false;
  }
  o.set(request, number, text);
  return true;
}

// `head` padded to `width`, then `words` wrapped to lines of 80 columns at most.
std::string Wrapped(std::string head, size_t width, const std::string& words) {
  constexpr size_t kColumns = 80;
  head.resize(width, ' ');
  std::string out;
  std::string line = head;
  size_t at = 0;
  while (at < words.size()) {
    size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(at, end - at);
    if (line.size() > width && line.size() + 1 + word.size() > kColumns) {
      out += line + "\n";
      line = std::string(width, ' ');
    }
    if (line.size() > width) line += ' ';
    line += word;
    at = end + 1;
  }
  return out + line + "\n";
}

const Option* Find(const char* name) {
  for (const Option& o : kOptions)
    if (!strcmp(o.name, name)) return &o;
  return nullptr;
}

// The defaults that depend on other options, and the checks across options.
bool Settle(const std::set<std::string>& given, SolveRequest& request, std::string& error,
            unsigned cores) {
  SolveOptions& options = request.options;
  if (given.count("--seed") == given.count("--board")) {
    error = given.count("--seed") ? "--seed and --board: give one of them, not both"
                                  : "give --seed N or --board FILE (--help lists the options)";
    return false;
  }
  if (!given.count("--threads"))
    options.threads = int(std::clamp(
        double(cores > 0 ? cores : std::thread::hardware_concurrency()), 1.0, kMostThreads));
  // The benchmark's scoring pays for a few huge groups, which the policy's adaptation builds
  // far better than nested search in the same time.
  if (!given.count("--method"))
    options.method =
        request.rules == SearchRules::kBenchmark ? SolveMethod::kNrpa : SolveMethod::kNested;
  if (options.method == SolveMethod::kNested && given.count("--level") && options.level > 3) {
    error = "--level: a whole number from 1 to 3 with --method nested (1 to 4 with nrpa)";
    return false;
  }
  // Nested search at level 2 weighs every move of a step by a whole level-1 search: at a second
  // a press it plays far better than level 1's repeated passes, even on one thread.
  // Adaptation at level 4 runs a level-3 search a thread for each iteration of its top level,
  // some 7.5 s of a core each (Nrpa::kIterationsUnderFour): with a board's minute that beats
  // level 3, with a quarter of it the top level would see its second iteration only.
  if (!given.count("--level"))
    options.level = options.method == SolveMethod::kNested   ? 2
                    : options.boardSeconds >= kLevelFourSeconds ? 4
                                                              : 3;
  if (!given.count("--budget") && !given.count("--board-budget") && !given.count("--playouts"))
    options.moveSeconds = 1;
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, SolveRequest& request, std::string& error,
                      unsigned cores) {
  for (const Option& o : kOptions)
    if (o.fallback) Apply(o, o.fallback, request);
  std::set<std::string> given;
  for (int i = 1; i < argc; i++) {
    const Option* o = Find(argv[i]);
    if (!o) {
      error = std::string("unknown option \"") + argv[i] + "\" (--help lists the options)";
      return false;
    }
    const char* text = "";
    if (o->kind != Kind::kFlag) {
      if (i + 1 >= argc) {
        error = std::string(o->name) + ": needs " + Takes(*o);
        return false;
      }
      text = argv[++i];
    }
    if (!Apply(*o, text, request)) {
      error = std::string(o->name) + ": \"" + text + "\" is not " + Takes(*o);
      return false;
    }
    if (request.action != SolveRequest::Action::kSolve) return true;
    given.insert(o->name);
  }
  return Settle(given, request, error, cores);
}

std::string UsageText(const char* program) {
  const std::string name = program;
  std::string text =
      "usage: " + name + " (--seed N | --board FILE) [OPTION VALUE]...\n"
      "       " + name + " --help | --version\n"
      "Plays a board to its end and prints one press a line, \"column,row points\",\n"
      "then \"total N\".\n";
  std::vector<std::string> heads;
  size_t width = 0;
  for (const Option& o : kOptions) {
    heads.push_back(std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : ""));
    width = std::max(width, heads.back().size() + 2);
  }
  for (size_t i = 0; i < heads.size(); i++) {
    const Option& o = kOptions[i];
    std::string help = o.help;
    if (o.kind != Kind::kFlag && o.kind != Kind::kFile)
      help += std::string("; ") + o.value + ": " + Takes(o) +
              (o.fallback ? std::string(", default ") + o.fallback : "");
    text += Wrapped(heads[i], width, help);
  }
  return text;
}
