// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CASE_TABLE_H
#define JOKEMSG_CASE_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

// What a row says a command line prints: messages:N, clean:N, usage,
// version, list or clean-list, and the command line that plainly asks
// for it ("2", "--clean 3", "--help"...).
struct answer {
    std::string kind;
    long count = -1; // of messages, for messages and clean; -1 otherwise
    std::vector<std::string> plainly;
};

struct table_row {
    long line = 0;
    std::string name;
    std::vector<std::string> platforms; // those it applies to
    std::string clock;
    std::int64_t clock_ms = 0; // since 1970, in UTC
    long seed = 0;
    answer gives;         // where slashes are not options
    answer slashes_gives; // where they are
    std::vector<std::string> arguments;
};

// tests/cases.tsv: the platforms its header names, which of them read
// slashes as options and which end their lines in CR LF, and its rows.
struct case_table {
    std::vector<std::string> platforms;
    std::vector<std::string> slash_platforms;
    std::vector<std::string> crlf_platforms;
    std::vector<table_row> rows;
};

bool has(const std::vector<std::string> &list, const std::string &item);

// Reads the table. Anything it cannot read (a word, a clock, an answer,
// a platform it does not know) stops it: false, with the reason, the
// line and the row's name in error.
bool read_case_table(const std::string &path, case_table &table,
                     std::string &error);

// The parts of a row, each false with the reason in error.
bool read_answer(const std::string &text, answer &given, std::string &error);
bool read_clock(const std::string &text, table_row &row, std::string &error);

#endif
