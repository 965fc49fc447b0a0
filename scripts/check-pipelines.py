#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

"""Finds pipelines whose reader may leave before its writer has written
everything: grep -q (or -m, -l), head, read, an awk program that exits
before its END, a sed script that quits. The writer then dies of SIGPIPE
when it writes again, and under pipefail the pipeline fails at random, or,
negated or before &&, hides the very failure it looks for. Read the
writer's output into a variable first, or let the reader read it all.
The pipelines are those of shfmt's syntax tree (shfmt --to-json), found
wherever they run: in command substitutions, quoted or not, in
expansions' defaults and in unquoted here-documents; case patterns,
redirections and quoted here-documents hold none.

A reader that may leave early on purpose says why at the end of its line:
    some-command | head -n 1 # early reader: the writer ignores SIGPIPE

Usage: scripts/check-pipelines.py [FILE...]; without files, every shell file
git tracks. Exits 1 if it finds one, naming each. With --list, it names
the shell files git tracks instead."""

import json
import os
import re
import subprocess
import sys

MARK = re.compile(r"#\s*early reader:\s*\S")
# Words that run the command after them in the same process.
KEYWORDS = {"exec", "command"}


# The operators of a pipe in shfmt's syntax tree: | and |&.
PIPES = {12, 13}


def syntax_tree(path, source):
    """The file as shfmt parses it (mvdan.cc/sh's syntax tree, as JSON)."""
    parsed = subprocess.run(["shfmt", "--to-json", "--filename", path], input=source,
                            capture_output=True, check=False)
    if parsed.returncode != 0:
        sys.exit(f"check-pipelines.py: shfmt cannot parse {path}: {parsed.stderr.decode().strip()}")
    return json.loads(parsed.stdout)


def word_text(word, source):
    """A word's text with its quotes taken off; an expansion keeps its
    source text, which is all a reader's options need."""
    text = ""
    for part in word["Parts"]:
        if part["Type"] in ("Lit", "SglQuoted"):
            text += part["Value"]
        elif part["Type"] == "DblQuoted":
            text += word_text(part, source)
        else:
            text += source[part["Pos"]["Offset"]:part["End"]["Offset"]].decode()
    return text


def first_command(statement):
    """The simple command that a statement starts with, which is the one
    that reads a pipe into it: into a group, a subshell or an if's
    condition, not into a loop or a case, which read it to the end or
    leave it to their bodies."""
    command = statement.get("Cmd")
    kind = command and command["Type"]
    if kind == "CallExpr":
        return command if command.get("Args") else None
    if kind in ("Block", "Subshell") and command["Stmts"]:
        return first_command(command["Stmts"][0])
    if kind == "IfClause":
        return first_command(command["Cond"][0])
    if kind == "TimeClause" and command.get("Stmt"):
        return first_command(command["Stmt"])
    if kind == "BinaryCmd":
        return first_command(command["X"])
    return None


def commands(source, node):
    """The (line, words) of each simple command that reads a pipe, at any
    depth: in command substitutions, in quotes or not, and in unquoted
    here-documents, whose substitutions run too."""
    if isinstance(node, list):
        for item in node:
            yield from commands(source, item)
        return
    if not isinstance(node, dict):
        return
    if node.get("Type") == "BinaryCmd" and node["Op"] in PIPES:
        reader = first_command(node["Y"])
        if reader is not None:
            yield (reader["Pos"]["Line"], [word_text(word, source) for word in reader["Args"]])
    for value in node.values():
        yield from commands(source, value)


def leaves_early(words):
    """Why a reader may leave early, or None."""
    words = list(words)
    while words and words[0] in KEYWORDS:
        words.pop(0)
    if words and words[0] == "env":
        words.pop(0)
        while words and "=" in words[0]:
            words.pop(0)
    if not words:
        return None
    name, arguments = os.path.basename(words[0]), words[1:]
    if name in ("grep", "egrep", "fgrep", "zgrep"):
        for word in arguments:
            if word == "--":
                break
            if word in ("--quiet", "--silent", "--files-with-matches", "--files-without-match") \
                    or word.startswith("--max-count"):
                return f"grep {word} leaves at its first match"
            if re.match(r"^-[A-Za-z]*[qmlL]", word) and not word.startswith("--"):
                return f"grep {word} leaves at its first match"
        return None
    if name == "head":
        return "head leaves after its lines"
    if name == "read":
        return "read takes one line"
    if name in ("awk", "gawk", "mawk"):
        program = None
        skip = False
        for word in arguments:
            if skip:
                skip = False
                continue
            if word in ("-F", "-v", "-f"):
                if word == "-f":
                    return None
                skip = True
                continue
            if word.startswith("-"):
                continue
            program = word
            break
        if program is None:
            return None
        end = program.find("END")
        first_exit = re.search(r"\bexit\b", program)
        if first_exit and (end < 0 or first_exit.start() < end):
            return "awk exits before its END"
        return None
    if name == "sed":
        scripts = []
        take = False
        for word in arguments:
            if take:
                scripts.append(word)
                take = False
            elif word in ("-e", "--expression"):
                take = True
            elif word.startswith("-"):
                continue
            elif not scripts:
                scripts.append(word)
                break
        for script in scripts:
            if re.search(r"(^|[;{}\n]|^\s*[0-9$]+|[0-9$/]\s*)\s*[qQ]\s*[0-9]*\s*($|[;}\n])", script):
                return "sed quits"
        return None
    return None


def shell_files():
    listed = subprocess.run(["git", "ls-files", "-z"], check=True, capture_output=True).stdout
    for path in listed.decode().split("\0"):
        if not path or not os.path.isfile(path) or os.path.islink(path):
            continue
        if path.endswith((".sh", ".bash")):
            yield path
            continue
        with open(path, "rb") as f:
            head = f.read(256)
        first = head.split(b"\n", 1)[0]
        if re.match(rb"^#!.*\b(ba)?sh\b", first) or b"# shellcheck shell=" in head:
            yield path


def main(paths):
    found = 0
    for path in paths or sorted(shell_files()):
        with open(path, "rb") as f:
            source = f.read()
        lines = source.decode().split("\n")
        for line, words in commands(source, syntax_tree(path, source)):
            why = leaves_early(words)
            if why is None:
                continue
            if MARK.search(lines[line - 1]):
                continue
            found += 1
            print(f"{path}:{line}: {why}: {lines[line - 1].strip()}")
    if found:
        print(f"check-pipelines.py: {found} reader(s) may leave early; read the writer's "
              "output into a variable first, or let the reader read it all")
        return 1
    print("check-pipelines.py: no reader leaves a pipeline early")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print("\n".join(sorted(shell_files())))
        sys.exit(0)
    sys.exit(main(sys.argv[1:]))
