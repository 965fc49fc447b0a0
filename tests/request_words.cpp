// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// The words the core reads as something other than a count, asked of the
// core itself, so that a test can hold every text that lists the options
// to the reader rather than to a list of its own:
//   jokemsg_request_words SOURCE...
// The candidates are the string literals of the sources (each alone, and
// each run of adjacent ones joined), and every word of a dash or a slash
// and one other character, which a reader could test letter by letter. A
// candidate is a request word where the run it starts, alone or before a
// count, differs from the run of the count parse_count makes of it.
// Prints "dashes WORD" for each word taken where slashes do not count and
// "slashes WORD" for each taken where they do, one a line.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "driver.h"
#include "fake_platform.h"

// Everything a run leaves on the fake platform: the status, every call
// into it, and what it wrote.
static std::string run(const std::vector<std::string> &arguments, bool slashes)
{
    std::vector<const char *> argv{"jokemsg"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    reset_fake({}, {1767225600, 250});
    fake.slash_options = slashes;
    const int status = driver_main(static_cast<int>(argv.size()), argv.data());
    return std::to_string(status) + ' ' + fake.trace + ' ' + fake.output;
}

static bool is_request(const std::string &word, bool slashes)
{
    const std::string count = std::to_string(parse_count(word.c_str()));
    return run({word}, slashes) != run({count}, slashes) ||
           run({word, "2"}, slashes) != run({count, "2"}, slashes);
}

// The string literals of a C++ source, their simple escapes decoded; those
// of comments and character literals are not taken for any.
static void add_literals(const std::string &source,
                         std::set<std::string> &candidates)
{
    std::string joined;
    std::size_t end_of_last = std::string::npos;
    std::size_t i = 0;
    while (i < source.size()) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            continue;
        }
        if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            i = i == std::string::npos ? i : i + 2;
            continue;
        }
        const char quote = source[i];
        if (quote != '"' && quote != '\'') {
            ++i;
            continue;
        }
        const bool adjacent =
            end_of_last != std::string::npos &&
            source.find_first_not_of(" \t\r\n", end_of_last) == i;
        std::string literal;
        for (++i; i < source.size() && source[i] != quote; ++i) {
            char c = source[i];
            if (c == '\\' && i + 1 < source.size()) {
                c = source[++i];
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            literal += c;
        }
        ++i;
        if (quote == '\'')
            continue;
        if (adjacent)
            joined += literal;
        else
            joined = literal;
        end_of_last = i;
        candidates.insert(literal);
        candidates.insert(joined);
    }
}

int main(int argc, char **argv)
{
    std::set<std::string> candidates;
    for (int file = 1; file < argc; ++file) {
        std::ifstream in(argv[file], std::ios::binary);
        if (!in) {
            // Nothing is left to tell if this fails too.
            (void)std::fprintf(
                stderr, "jokemsg_request_words: cannot read %s\n", argv[file]);
            return 2;
        }
        add_literals(std::string(std::istreambuf_iterator<char>(in), {}),
                     candidates);
    }
    for (char c = '!'; c <= '~'; ++c) {
        candidates.insert(std::string("-") + c);
        candidates.insert(std::string("/") + c);
    }
    for (const std::string &word : candidates) {
        if (is_request(word, false))
            std::printf("dashes %s\n", word.c_str());
        if (is_request(word, true))
            std::printf("slashes %s\n", word.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
