// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "case_table.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

bool has(const std::vector<std::string> &list, const std::string &item)
{
    for (const std::string &one : list)
        if (one == item)
            return true;
    return false;
}

static std::vector<std::string> split(const std::string &text, char at)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, at))
        parts.push_back(part);
    if (!text.empty() && text.back() == at)
        parts.emplace_back();
    return parts;
}

static bool all_digits(const std::string &text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool read_answer(const std::string &text, answer &given, std::string &error)
{
    const std::size_t colon = text.find(':');
    given = answer{};
    given.kind = text.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string count = text.substr(colon + 1);
        if ((given.kind == "messages" || given.kind == "clean") &&
            all_digits(count) && count.size() <= 5) {
            given.count = std::stol(count);
            if (given.kind == "clean")
                given.plainly.emplace_back("--clean");
            given.plainly.push_back(count);
            return true;
        }
    } else if (given.kind == "usage") {
        given.plainly = {"--help"};
        return true;
    } else if (given.kind == "version") {
        given.plainly = {"--version"};
        return true;
    } else if (given.kind == "list") {
        given.plainly = {"--list"};
        return true;
    } else if (given.kind == "clean-list") {
        given.plainly = {"--clean", "--list"};
        return true;
    }
    error = "no such answer as \"" + text + "\"";
    return false;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
static std::int64_t days_since_1970(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t of_era = year - era * 400;
    const int shifted = month > 2 ? month - 3 : month + 9;
    const std::int64_t of_year = (153 * shifted + 2) / 5 + day - 1;
    const std::int64_t of_cycle =
        of_era * 365 + of_era / 4 - of_era / 100 + of_year;
    return era * 146097 + of_cycle - 719468;
}

static bool leap_year(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The number in count digits from a place of the text, known to be digits.
static int number_at(const std::string &text, std::size_t from, int count)
{
    int number = 0;
    for (int i = 0; i < count; ++i)
        number = number * 10 + (text[from + i] - '0');
    return number;
}

bool read_clock(const std::string &text, table_row &row, std::string &error)
{
    static const int month_days[] = {31, 28, 31, 30, 31, 30,
                                     31, 31, 30, 31, 30, 31};
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd";
    bool read = text.size() == shape.size();
    for (std::size_t i = 0; read && i < shape.size(); ++i)
        read = shape[i] == 'd' ? text[i] >= '0' && text[i] <= '9'
                               : text[i] == shape[i];
    const int year = read ? number_at(text, 0, 4) : 0;
    const int month = read ? number_at(text, 5, 2) : 0;
    const int day = read ? number_at(text, 8, 2) : 0;
    const int hour = read ? number_at(text, 11, 2) : 0;
    const int minute = read ? number_at(text, 14, 2) : 0;
    const int second = read ? number_at(text, 17, 2) : 0;
    const int ms = read ? number_at(text, 20, 3) : 0;
    if (!read || month < 1 || month > 12 || day < 1 ||
        day > month_days[month - 1] + (month == 2 && leap_year(year) ? 1 : 0) ||
        hour > 23 || minute > 59 || second > 59) {
        error = "no clock \"" + text + "\" (YYYY-MM-DD HH:MM:SS.mmm, UTC)";
        return false;
    }
    row.clock = text;
    row.clock_ms =
        ((days_since_1970(year, month, day) * 24 + hour) * 60 + minute) *
            60000 +
        std::int64_t{second} * 1000 + ms;
    // Only the second within the minute and the millisecond make the seed.
    row.seed = second * 1000L + ms;
    return true;
}

// An argument as the header writes it: \t, \n, \\ and \xHH stand for a
// tab, a line break, a backslash and a byte, and '' alone is an empty
// argument. Any other backslash is a mistake, not a letter.
static bool decode_word(const std::string &word, std::string &argument,
                        std::string &error)
{
    argument.clear();
    if (word == "''")
        return true;
    if (word.empty()) {
        error = "an empty word (two spaces, or one at an end): '' is an "
                "empty argument";
        return false;
    }
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '\\') {
            argument += word[at];
            continue;
        }
        const std::string rest = word.substr(at + 1, 3);
        if (!rest.empty() &&
            (rest[0] == 't' || rest[0] == 'n' || rest[0] == '\\')) {
            argument += rest[0] == 't' ? '\t' : rest[0] == 'n' ? '\n' : '\\';
            at += 1;
        } else if (rest.size() == 3 && rest[0] == 'x' &&
                   std::isxdigit(static_cast<unsigned char>(rest[1])) != 0 &&
                   std::isxdigit(static_cast<unsigned char>(rest[2])) != 0) {
            const long byte = std::stol(rest.substr(1), nullptr, 16);
            if (byte == 0) {
                error = "\\x00: a command line cannot hold a NUL byte";
                return false;
            }
            argument += static_cast<char>(byte);
            at += 3;
        } else {
            error = "\\" + rest.substr(0, 1) + " in \"" + word +
                    "\" is no escape of the table's (\\t, \\n, \\\\, \\xHH)";
            return false;
        }
    }
    return true;
}

// A header line such as "# platforms: linux windows" gives its words.
static bool header_list(const std::string &line, const std::string &label,
                        std::vector<std::string> &list)
{
    const std::string start = "# " + label + ":";
    if (line.compare(0, start.size(), start) != 0)
        return false;
    std::istringstream words(line.substr(start.size()));
    for (std::string word; words >> word;)
        list.push_back(word);
    return true;
}

static bool read_row(const std::string &text, const case_table &table,
                     table_row &row, std::string &error)
{
    const std::vector<std::string> columns = split(text, '\t');
    row.name = columns.empty() ? std::string() : columns[0];
    if (table.platforms.empty()) {
        error = "a row before the header's line \"# platforms: ...\"";
        return false;
    }
    if (columns.size() != 6) {
        error = std::to_string(columns.size()) +
                " columns, not the header's six, separated by one tab each";
        return false;
    }
    row.name = columns[0];
    if (columns[1] == "all") {
        row.platforms = table.platforms;
    } else {
        row.platforms = split(columns[1], ',');
        if (row.platforms.empty()) {
            error = "applies to no platform: \"all\", or some by commas";
            return false;
        }
        for (const std::string &platform : row.platforms)
            if (!has(table.platforms, platform)) {
                error = "no such platform as \"" + platform +
                        "\" in the header's list";
                return false;
            }
    }
    if (!read_clock(columns[2], row, error) ||
        !read_answer(columns[3], row.gives, error) ||
        !read_answer(columns[4] == "=" ? columns[3] : columns[4],
                     row.slashes_gives, error))
        return false;
    for (const std::string &word : columns[5].empty()
                                       ? std::vector<std::string>{}
                                       : split(columns[5], ' ')) {
        row.arguments.emplace_back();
        if (!decode_word(word, row.arguments.back(), error))
            return false;
    }
    return true;
}

// A header list of platforms that do something (read slashes, end lines
// in CR LF) may only name platforms of the table.
static bool all_listed(const std::vector<std::string> &named,
                       const std::vector<std::string> &platforms,
                       const char *doing, const std::string &path,
                       std::string &error)
{
    const auto unlisted =
        std::find_if(named.begin(), named.end(), [&](const std::string &name) {
            return !has(platforms, name);
        });
    if (unlisted == named.end())
        return true;
    error = path + ": \"" + *unlisted + "\" " + doing +
            ", but is no platform of the list";
    return false;
}

bool read_case_table(const std::string &path, case_table &table,
                     std::string &error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    long line = 0;
    for (std::string text; std::getline(file, text);) {
        ++line;
        const std::string where = path + ":" + std::to_string(line) + ": ";
        if (header_list(text, "platforms", table.platforms) ||
            header_list(text, "slashes are options on",
                        table.slash_platforms) ||
            header_list(text, "lines end in CR LF on", table.crlf_platforms) ||
            text.empty() || text[0] == '#')
            continue;
        table_row row;
        row.line = line;
        if (!read_row(text, table, row, error)) {
            error.insert(0, where + row.name + ": ");
            return false;
        }
        for (const table_row &before : table.rows)
            if (before.name == row.name) {
                error = where + row.name + ": the name of line " +
                        std::to_string(before.line) + " too";
                return false;
            }
        table.rows.push_back(row);
    }
    if (table.platforms.empty()) {
        error = path + ": no line \"# platforms: ...\" in the header";
        return false;
    }
    return all_listed(table.slash_platforms, table.platforms, "reads slashes",
                      path, error) &&
           all_listed(table.crlf_platforms, table.platforms,
                      "ends lines in CR LF", path, error);
}
