// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#include "case_claim.h"

#include <cstdlib>
#include <set>
#include <sstream>

// How many texts the table holds, written out here rather than asked of
// the core, so that a list that lost or gained one does not pass.
static const long ALL_MESSAGES = 238;

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative, and shifting it would index
        // before the start of the table.
        const unsigned char byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The cut at 120 counts bytes read, not characters written: a text made of \x escapes comes out
// four times as long. When something was left out, the full size follows the closing quote.
std::string shown(const std::string &bytes)
{
    std::string text = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < 120; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped as well, so a line feed, shown as \n, stays distinct from a
        // backslash followed by the letter n, shown as \\n.
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\t')
            text += "\\t";
        else if (c == '"' || c == '\\')
            text += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20 || c >= 0x7f)
            text += "\\x" + hex(std::string(1, static_cast<char>(c)));
        else
            text += static_cast<char>(c);
    }
    text += '"';
    if (bytes.size() > 120)
        text += "... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

// A break at the very end opens no further line, and one carriage return is dropped from the end
// of each, so "\r\na\r\n" and "\na\n" both give an empty line and "a". Empty text gives no lines.
static std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Each message is a line break, a text of the list (the clean one for a
// clean run), a line break.
static bool messages_of_list(const std::vector<std::string> &lines,
                             const std::string &list, long count)
{
    const std::vector<std::string> texts = lines_of(list);
    const std::set<std::string> listed(texts.begin(), texts.end());
    // A list run that printed nothing fails the claim, even for a count of 0. Three messages need
    // six lines: an empty one and a text, three times over.
    if (listed.empty() || static_cast<long>(lines.size()) != 2 * count)
        return false;
    // Even indexes hold the break that opens a message, odd ones its text, which must equal a
    // listed line in full.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i % 2 == 0 ? !lines[i].empty() : listed.count(lines[i]) == 0)
            return false;
    return true;
}

// Sets wanted on every path before judging, because claim_problem() quotes it when the answer is
// false. A kind that no test names falls through to the last rule, a part of the list.
static bool of_kind(const std::string &output, const answer &gives, long seed,
                    bool crlf, bool slashes, std::string &wanted)
{
    const std::vector<std::string> lines = lines_of(output);
    const std::string first = lines.empty() ? std::string() : lines[0];
    const long count = static_cast<long>(lines.size());
    if (gives.kind == "messages" || gives.kind == "clean") {
        wanted = std::to_string(gives.count) + " messages of jokemsg " +
                 (gives.kind == "clean" ? "--clean " : "") + "--list";
        const std::vector<std::string> list =
            gives.kind == "clean"
                ? std::vector<std::string>{"--clean", "--list"}
                : std::vector<std::string>{"--list"};
        return messages_of_list(
            lines, run_core(list, seed, crlf, slashes).output, gives.count);
    }
    if (gives.kind == "usage") {
        wanted = "a first line that starts \"Usage: jokemsg \"";
        // The prefix is 15 characters long. An empty or shorter first line simply compares
        // unequal, since position 0 is valid in any string.
        return first.compare(0, 15, "Usage: jokemsg ") == 0;
    }
    if (gives.kind == "version") {
        const char *version = std::getenv("JOKEMSG_VERSION");
        wanted =
            std::string("a first line \"jokemsg ") +
            (version != nullptr ? version : "(JOKEMSG_VERSION is not set)") +
            "\"";
        // Without the variable there is nothing to compare with, so the claim fails instead of
        // passing unchecked.
        return version != nullptr && first == std::string("jokemsg ") + version;
    }
    if (gives.kind == "list") {
        wanted = std::to_string(ALL_MESSAGES) + " lines";
        return count == ALL_MESSAGES;
    }
    wanted = "between 1 and " + std::to_string(ALL_MESSAGES - 1) + " lines";
    return count > 0 && count < ALL_MESSAGES;
}

static std::string words(const std::vector<std::string> &list)
{
    std::string text;
    for (const std::string &word : list)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string claim_problem(const table_row &row, const answer &gives, bool crlf,
                          bool slashes, core_run &row_run)
{
    // Stored before any check, so the caller has this run even when a problem is returned.
    row_run = run_core(row.arguments, row.seed, crlf, slashes);
    const core_run plain = run_core(gives.plainly, row.seed, crlf, slashes);
    const std::string where = slashes ? " where slashes are options" : "";
    if (row_run.output != plain.output || row_run.pauses != plain.pauses)
        return "the core prints for this row" + where + " what jokemsg " +
               words(gives.plainly) + " does: expected " + shown(plain.output) +
               ", actual " + shown(row_run.output);
    // From here both runs are known to have the same output, so judging the kind of one judges the
    // other.
    std::string wanted;
    if (!of_kind(row_run.output, gives, row.seed, crlf, slashes, wanted))
        return "the core's output" + where + " is " + gives.kind +
               (gives.count >= 0 ? ":" + std::to_string(gives.count) : "") +
               ": expected " + wanted + ", actual " + shown(row_run.output);
    if (row_run.status != 0)
        return "the core ends with status 0" + where + ": actual " +
               std::to_string(row_run.status);
    return "";
}
