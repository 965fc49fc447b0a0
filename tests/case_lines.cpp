// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "case_lines.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "case_claim.h"
#include "case_table.h"

// A row as one platform's runner takes it.
struct platform_case {
    // Points into the table's rows, so the table must outlive the case and its rows must not be
    // reallocated meanwhile.
    const table_row *row = nullptr;
    answer gives;
    std::string claim;
    // Can be set by a platform other than the one asked for. When the row does not apply to the
    // one asked for, the answer, claim, run and options keep their empty defaults.
    std::string problem;
    core_run run;
    std::vector<std::string> core_options;
};

// A negative count means that the kind has none: "messages" with 3 gives "messages:3", with -1
// just "messages".
static std::string answer_text(const answer &gives)
{
    return gives.kind +
           (gives.count >= 0 ? ":" + std::to_string(gives.count) : "");
}

static std::string words(const std::vector<std::string> &list)
{
    std::string text;
    for (const std::string &word : list)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// The row's claim, judged on every kind of platform it applies to, so
// that a wrong row fails every platform's stage; the row as the platform
// asked for takes it, and the first problem found, if any.
static platform_case judge_row(const table_row &row, const case_table &table,
                               const std::string &platform)
{
    platform_case judged;
    judged.row = &row;
    std::vector<std::string> seen;
    // The platform asked for goes first, so that its ways cannot already be in seen when its turn
    // comes; otherwise a platform alike would be judged in its place and the fields below would
    // stay unfilled. It also makes its problem the first one kept. Its second appearance, from the
    // row's own list, is skipped as seen.
    std::vector<std::string> order{platform};
    order.insert(order.end(), row.platforms.begin(), row.platforms.end());
    for (const std::string &one : order) {
        const bool crlf = has(table.crlf_platforms, one);
        const bool slashes = has(table.slash_platforms, one);
        // Platforms differ to the core in these two ways alone, so there are at most four kinds,
        // such as "lf-" or "crlf/". With B asked for and a row for A, B and C, where A and B are
        // both "lf-" and C is "crlf/", B and C are judged and A is skipped.
        const std::string ways =
            std::string(crlf ? "crlf" : "lf") + (slashes ? "/" : "-");
        if (!has(row.platforms, one) || has(seen, ways))
            continue;
        seen.push_back(ways);
        const answer &gives = slashes ? row.slashes_gives : row.gives;
        core_run run;
        const std::string problem =
            claim_problem(row, gives, crlf, slashes, run);
        // Later kinds are still run after a problem, but do not replace the first.
        if (judged.problem.empty())
            judged.problem = problem;
        if (one != platform)
            continue;
        judged.gives = gives;
        judged.run = run;
        judged.claim = "the core gives " + answer_text(gives) +
                       (slashes ? " where slashes are options" : "") +
                       ", as jokemsg " + words(gives.plainly) + " does";
        // The options name the ways this run was made in, in the form the core's runner takes as
        // arguments.
        if (crlf)
            judged.core_options.emplace_back("--crlf");
        if (slashes)
            judged.core_options.emplace_back("--slash-help");
    }
    return judged;
}

// A JSON string: its bytes as they are, but for the quote, the backslash
// and the control characters. The names are UTF-8; the bytes of a
// command line or an output go as hex.
static std::string json(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            quoted += "\\u00" + hex(std::string(1, c));
        } else
            quoted += c;
    }
    return quoted + '"';
}

// For bash's $'...': every byte but printable ASCII as \xHH, which bash
// turns back into that byte whatever the locale.
static std::string shell(const std::string &text)
{
    // A quote or backslash gets a backslash before it, so "it's" becomes $'it\'s'. An escape takes
    // at most two hex digits in bash, so a digit that follows one in the text is not drawn into
    // it.
    std::string quoted = "$'";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            quoted += "\\x" + hex(std::string(1, c));
        } else
            quoted += c;
    }
    return quoted + '\'';
}

// Puts the separator before each item but the first, so no items give just the two ends, "[]" or
// "()". The function given turns an item into text and does any quoting.
template <typename T, typename F>
static std::string list(const std::vector<T> &items, F each, const char *open,
                        const char *between, const char *close)
{
    std::string text = open;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? between : "") + each(items[i]);
    return text + close;
}

static void print_json(const platform_case &one)
{
    const table_row &row = *one.row;
    std::string line = "{\"line\": " + std::to_string(row.line) +
                       ", \"name\": " + json(row.name) +
                       ", \"problem\": " + json(one.problem);
    // A row with a problem gets the line, name and problem keys alone, so a reader must look at
    // the problem before asking for the rest.
    if (one.problem.empty()) {
        const auto number = [](std::int64_t n) { return std::to_string(n); };
        line +=
            ", \"clock\": " + json(row.clock) +
            ", \"clock_ms\": " + std::to_string(row.clock_ms) +
            ", \"seed\": " + std::to_string(row.seed) +
            ", \"gives\": " + json(answer_text(one.gives)) + ", \"count\": " +
            (one.gives.count >= 0 ? std::to_string(one.gives.count) : "null") +
            ", \"plainly\": " + list(one.gives.plainly, json, "[", ", ", "]") +
            ", \"claim\": " + json(one.claim) + ", \"arguments_hex\": " +
            list(
                row.arguments,
                [](const std::string &a) { return json(hex(a)); }, "[", ", ",
                "]") +
            ", \"output_hex\": " + json(hex(one.run.output)) +
            ", \"pauses\": " + list(one.run.pauses, number, "[", ", ", "]") +
            ", \"clock_readings\": " + std::to_string(one.run.clock_readings) +
            ", \"core_options\": " +
            list(one.core_options, json, "[", ", ", "]");
    }
    line += "}\n";
    (void)std::fputs(line.c_str(), stdout);
}

// Writes one line of bash assignments. Each variable is named on every line, with an empty value
// where a problem leaves none, so a shell that evaluates the lines in turn keeps no value from the
// row before. Numbers go unquoted, as digits and a sign need no quoting.
static void print_shell(const platform_case &one)
{
    const table_row &row = *one.row;
    const bool good = one.problem.empty();
    const auto number = [](std::int64_t n) { return std::to_string(n); };
    // An empty vector for the conditionals below, whose two sides must have one type; list() then
    // writes "()", which empties the array in the shell.
    const std::vector<std::string> none;
    const std::string line =
        "case_line=" + std::to_string(row.line) +
        " case_name=" + shell(row.name) +
        " case_problem=" + shell(one.problem) +
        " case_clock=" + shell(good ? row.clock : "") +
        " case_clock_ms=" + (good ? std::to_string(row.clock_ms) : "") +
        " case_seed=" + (good ? std::to_string(row.seed) : "") +
        " case_gives=" + shell(good ? answer_text(one.gives) : "") +
        " case_count=" +
        (good && one.gives.count >= 0 ? std::to_string(one.gives.count) : "") +
        " case_plainly=" +
        list(good ? one.gives.plainly : none, shell, "(", " ", ")") +
        " case_claim=" + shell(one.claim) + " case_arguments=" +
        list(good ? row.arguments : none, shell, "(", " ", ")") +
        " case_output=" + shell(good ? one.run.output : "") + " case_pauses=" +
        list(good ? one.run.pauses : std::vector<std::int64_t>{}, number, "(",
             " ", ")") +
        " case_clock_readings=" +
        (good ? std::to_string(one.run.clock_readings) : "") +
        " case_core_options=" +
        list(good ? one.core_options : none, shell, "(", " ", ")") + "\n";
    (void)std::fputs(line.c_str(), stdout);
}

// The row a runner gives on its command line, for a case of its own that
// the table cannot hold.
static bool given_row(char **given, int count, const std::string &platform,
                      table_row &row, std::string &error)
{
    // Needs at least three strings: the name, the clock and the answer. The caller's check of the
    // argument count ensures them; whatever follows becomes the row's arguments, possibly none.
    row.name = given[0];
    row.platforms = {platform};
    if (!read_clock(given[1], row, error) ||
        !read_answer(given[2], row.gives, error))
        return false;
    // The command line has one answer, so it serves either way; judge_row() would otherwise take
    // an empty answer on a platform where slashes are options.
    row.slashes_gives = row.gives;
    row.arguments.assign(given + 3, given + count);
    return true;
}

// Returns 0 when the lines were written, 1 when the table, platform or given row is no use, and 2
// for a wrong command line or a failed flush. A row's problem does not change the status: it
// travels in the printed line.
int print_cases(int argc, char **argv)
{
    // The caller must have found "--cases=" at the start of argv[1]; the pointer skips it
    // unchecked, so "--cases=rows.txt" gives "rows.txt".
    const std::string path = argv[1] + std::strlen("--cases=");
    case_table table;
    std::string error;
    if (!read_case_table(path, table, error)) {
        (void)std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (argc == 3 && std::strcmp(argv[2], "--platforms") == 0) {
        for (const std::string &platform : table.platforms)
            (void)std::printf("%s\n", platform.c_str());
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    int next = 2;
    const bool as_shell =
        next < argc && std::strcmp(argv[next], "--shell") == 0;
    next += as_shell ? 1 : 0;
    // One argument left is a platform alone, four or more a platform with a row's name, clock and
    // answer. None, two or three fit neither form.
    if (next >= argc || (argc - next > 1 && argc - next < 4)) {
        (void)std::fprintf(stderr,
                           "usage: jokemsg_expected --cases=TABLE "
                           "{--platforms | [--shell] PLATFORM [NAME CLOCK "
                           "GIVES [ARGUMENT...]]}\n");
        return 2;
    }
    const std::string platform = argv[next];
    // Checked for a given row too, since its line breaks and slashes are looked up by platform in
    // the table's lists.
    if (!has(table.platforms, platform)) {
        (void)std::fprintf(stderr, "%s: no such platform as \"%s\": %s\n",
                           path.c_str(), platform.c_str(),
                           words(table.platforms).c_str());
        return 1;
    }
    if (argc - next > 1) {
        // Replaces all the table's rows, so the loop below judges the given one alone, while the
        // platform lists stay as they were read.
        table.rows.assign(1, table_row{});
        if (!given_row(argv + next + 1, argc - next - 1, platform,
                       table.rows[0], error)) {
            (void)std::fprintf(stderr, "%s: %s\n", argv[next + 1],
                               error.c_str());
            return 1;
        }
    }
    long applied = 0;
    for (const table_row &row : table.rows) {
        const platform_case one = judge_row(row, table, platform);
        // A row for other platforms is left out while its claim holds, but one with a problem is
        // printed here too, without counting as applied.
        if (!has(row.platforms, platform) && one.problem.empty())
            continue;
        applied += has(row.platforms, platform) ? 1 : 0;
        (as_shell ? print_shell : print_json)(one);
    }
    // Having no row at all is an error, so that a misspelt or emptied table does not look like a
    // run in which everything passed.
    if (applied == 0) {
        (void)std::fprintf(stderr, "%s: no row for %s\n", path.c_str(),
                           platform.c_str());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
