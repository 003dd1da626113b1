// Reads the goals file and the Google Benchmark JSON results of one run and prints one
// markdown table: measure, subject, baseline, ratio, goal, met or not.
//
//   bench_table GOALS_TSV RESULTS_DIR [OUT_FILE]
//
// Goal lines: measure<TAB>program<TAB>subject<TAB>baseline<TAB>goal, where goal is
// time<=X, speed>=X, counter:NAME<=X or counter:NAME>=X; '#' starts a comment line. A row
// whose program left no results, or whose benchmarks are absent or failed, reads "not run".
// Exits non-zero only when the goals file cannot be read; unmet goals are part of the table.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// One line of the goals file, whether it could be read or not. A non-empty error makes main print
// the row as a bad goal without looking up any result, so the other fields then promise nothing.
struct Goal {
    std::string measure, program, subject, baseline, text;
    std::string counter;  // empty: compare real time
    bool atMost = true;   // X is an upper (<=) or a lower (>=) bound
    bool speed = false;   // ratio is baseline / subject
    // Compared with a ratio, so it has no unit even in time goals.
    double bound = 0;
    std::string error;  // why the goal text could not be read
};

// Empty fields are kept: two tabs in a row give an empty field between them, so the field count is
// the number of tabs plus one.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    while (true) {
        const auto tab = line.find('\t', from);
        // For the last field tab is npos, and substr cuts the huge count down to the rest of the
        // line.
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos)
            return fields;
        from = tab + 1;
    }
}

// Accepts text only when stod uses up all of it: "1.5" gives 1.5, while "1.5x" stops after three
// characters and gives nothing. Empty or out-of-range text makes stod throw and ends in the same
// empty result.
std::optional<double> ParseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Cuts the text at the operator: "speed>=2" gives kind "speed", atMost false, bound 2 and speed
// true. A failure is reported through goal.error alone, and fields set before it keep their
// values.
void ParseGoalText(Goal& goal) {
    std::string text = goal.text;
    std::string kind;
    const auto op = text.find_first_of("<>");
    // The length test comes before text[op + 1] is read, for text that ends in a bare '<' or '>'.
    if (op == std::string::npos || op + 1 >= text.size() || text[op + 1] != '=') {
        goal.error = "goal needs <= or >=";
        return;
    }
    kind = text.substr(0, op);
    goal.atMost = text[op] == '<';
    const auto bound = ParseNumber(text.substr(op + 2));
    if (!bound) {
        goal.error = "goal bound is not a number";
        return;
    }
    goal.bound = *bound;
    // A time ratio is better when smaller, so only an upper bound is accepted. Speed inverts the
    // ratio and takes only a lower bound, while counters take either.
    if (kind == "time") {
        if (!goal.atMost)
            goal.error = "time goals are time<=X";
    } else if (kind == "speed") {
        goal.speed = true;
        if (goal.atMost)
            goal.error = "speed goals are speed>=X";
    } else if (kind.rfind("counter:", 0) == 0 && kind.size() > 8) {
        // Eight is the length of "counter:". The size test refuses the bare prefix, because an
        // empty counter name means real time everywhere else.
        goal.counter = kind.substr(8);
    } else {
        goal.error = "unknown goal kind '" + kind + "'";
    }
}

// Returns nothing only when the file cannot be opened. A malformed line still becomes a Goal with
// its error set, so it shows up as a table row instead of vanishing.
std::optional<std::vector<Goal>> ReadGoals(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::vector<Goal> goals;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error row is the
        // line's place in the file.
        ++number;
        // getline removes only the newline. With CRLF endings the '\r' would stay on the last
        // field and ParseNumber would refuse the bound.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const auto fields = SplitTabs(line);
        Goal goal;
        if (fields.size() != 5) {
            goal.measure = "line " + std::to_string(number);
            goal.error = "needs 5 tab-separated fields, has " + std::to_string(fields.size());
        } else {
            goal.measure = fields[0];
            goal.program = fields[1];
            goal.subject = fields[2];
            goal.baseline = fields[3];
            goal.text = fields[4];
            ParseGoalText(goal);
        }
        goals.push_back(goal);
    }
    return goals;
}

// Brings both sides of a ratio to one unit, as subject and baseline may report different ones: 2
// ms becomes 2000000. Any other unit text is taken as nanoseconds.
double ToNanoseconds(double value, const std::string& unit) {
    if (unit == "us")
        return value * 1e3;
    if (unit == "ms")
        return value * 1e6;
    if (unit == "s")
        return value * 1e9;
    return value;
}

// One program's results by benchmark name. With repetitions the median aggregate wins,
// else the mean of the plain runs of that name.
class ProgramResults {
public:
    explicit ProgramResults(const json& doc) {
        if (!doc.contains("benchmarks") || !doc["benchmarks"].is_array())
            return;
        for (const json& b : doc["benchmarks"]) {
            if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
                continue;
            // Dropped here, a benchmark with nothing but failed runs looks absent to Value.
            if (b.value("error_occurred", false) || b.value("skipped", false))
                continue;
            if (b.value("run_type", "iteration") == "aggregate") {
                // An aggregate's own name carries a suffix such as "_median", so it is filed under
                // run_name, the name that goals use.
                if (b.value("aggregate_name", "") == "median" && b.contains("run_name"))
                    median_[b["run_name"].get<std::string>()] = b;
                continue;
            }
            runs_[b["name"].get<std::string>()].push_back(b);
        }
    }

    // Real time per iteration in nanoseconds, or a user counter.
    std::optional<double> Value(const std::string& name, const std::string& counter) const {
        // The match is exact, so a goal must spell out suffixes that Google Benchmark adds, such
        // as "/iterations:1".
        if (auto m = median_.find(name); m != median_.end())
            return Read(m->second, counter);
        auto r = runs_.find(name);
        if (r == runs_.end() || r->second.empty())
            return std::nullopt;
        double sum = 0;
        for (const json& run : r->second) {
            // One run without the value voids the whole mean instead of quietly averaging fewer
            // runs.
            const auto v = Read(run, counter);
            if (!v)
                return std::nullopt;
            sum += *v;
        }
        return sum / double(r->second.size());
    }

private:
    static std::optional<double> Read(const json& b, const std::string& counter) {
        const std::string key = counter.empty() ? "real_time" : counter;
        if (!b.contains(key) || !b[key].is_number())
            return std::nullopt;
        const double v = b[key].get<double>();
        return counter.empty() ? ToNanoseconds(v, b.value("time_unit", "ns")) : v;
    }

    std::map<std::string, json> median_;
    std::map<std::string, std::vector<json>> runs_;
};

// Picks the largest unit that leaves at least 1: 2500000 ns prints as "2.5 ms".
std::string FormatTime(double ns) {
    char text[32];
    if (ns >= 1e9)
        std::snprintf(text, sizeof text, "%.3g s", ns / 1e9);
    else if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.3g ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.3g us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.3g ns", ns);
    return text;
}

std::string FormatNumber(double v, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Keeps a cell from breaking the markdown row.
std::string Cell(std::string text) {
    // The search resumes after both the backslash and the bar. From at + 1 it would find the same
    // bar again and never end.
    for (auto at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2))
        text.replace(at, 1, "\\|");
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: bench_table GOALS_TSV RESULTS_DIR [OUT_FILE]\n";
        return 2;
    }
    const auto goals = ReadGoals(argv[1]);
    if (!goals) {
        std::cerr << "bench_table: cannot read " << argv[1] << "\n";
        return 2;
    }
    const std::string resultsDir = argv[2];

    // A missing or unparsable file is remembered as an empty optional, so each program's file is
    // tried once. Map nodes do not move, so pointers handed out by the lambda stay valid as
    // programs are added.
    std::map<std::string, std::optional<ProgramResults>> programs;
    auto results = [&](const std::string& program) -> const ProgramResults* {
        auto it = programs.find(program);
        if (it == programs.end()) {
            std::optional<ProgramResults> loaded;
            std::ifstream in(resultsDir + "/" + program + ".json");
            if (in) {
                const json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
                if (!doc.is_discarded())
                    loaded.emplace(doc);
            }
            it = programs.emplace(program, std::move(loaded)).first;
        }
        return it->second ? &*it->second : nullptr;
    };

    std::ostringstream table;
    table << "| measure | subject | baseline | ratio | goal | met |\n";
    table << "|---|---|---|---|---|---|\n";
    // Bad goals are counted in notRun too, so the three add up to the number of goals.
    int met = 0, unmet = 0, notRun = 0;
    for (const Goal& goal : *goals) {
        std::string subject = goal.subject, baseline = goal.baseline, ratio = "", verdict;
        if (!goal.error.empty()) {
            verdict = "bad goal: " + goal.error;
            ++notRun;
        } else if (const ProgramResults* program = results(goal.program); !program) {
            verdict = "not run";
            ++notRun;
        } else {
            const auto s = program->Value(goal.subject, goal.counter);
            const auto b = program->Value(goal.baseline, goal.counter);
            // Checked before the division. A counter that is zero on either side therefore reads
            // "not run" as well.
            if (!s || !b || *s <= 0 || *b <= 0) {
                verdict = "not run";
                ++notRun;
            } else {
                // With a subject of 200 ns and a baseline of 500 ns, a time goal gets 0.40 and a
                // speed goal 2.50.
                const double r = goal.speed ? *b / *s : *s / *b;
                // Uses the unrounded ratio, so 1.004 against time<=1 prints as 1.00 and still
                // reads "no".
                const bool ok = goal.atMost ? r <= goal.bound : r >= goal.bound;
                if (goal.counter.empty()) {
                    subject += " (" + FormatTime(*s) + ")";
                    baseline += " (" + FormatTime(*b) + ")";
                } else {
                    subject += " (" + FormatNumber(*s, "%.4g") + ")";
                    baseline += " (" + FormatNumber(*b, "%.4g") + ")";
                }
                ratio = FormatNumber(r, "%.2f");
                verdict = ok ? "yes" : "no";
                ++(ok ? met : unmet);
            }
        }
        table << "| " << Cell(goal.measure) << " | " << Cell(goal.program + ": " + subject) << " | "
              << Cell(baseline) << " | " << ratio << " | " << Cell(goal.text) << " | "
              << Cell(verdict) << " |\n";
    }
    table << "\n" << met << " met, " << unmet << " not met, " << notRun << " not run.\n";

    std::cout << table.str();
    // The table is already on standard output by now, so a file that cannot be opened costs only
    // the copy and gives exit status 1.
    if (argc == 4) {
        std::ofstream out(argv[3]);
        out << table.str();
        if (!out) {
            std::cerr << "bench_table: cannot write " << argv[3] << "\n";
            return 1;
        }
    }
    return 0;
}
