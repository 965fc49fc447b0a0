// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

#ifndef JOKEMSG_CASE_CLAIM_H
#define JOKEMSG_CASE_CLAIM_H

#include <string>
#include <vector>

#include "case_table.h"
#include "core_run.h"

// A row's claim, at its seed, on a platform of these ways: the core
// prints for the row's command line what it prints for the command line
// that plainly asks for the row's answer, and that is of the answer's
// kind. Empty when it holds, else what is wrong; the run of the row's
// command line goes into row_run.
std::string claim_problem(const table_row &row, const answer &gives, bool crlf,
                          bool slashes, core_run &row_run);

// Bytes as hex digits, two a byte.
std::string hex(const std::string &bytes);

// Bytes as text a line of a test's output can show.
std::string shown(const std::string &bytes);

#endif
