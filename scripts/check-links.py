#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

"""Checks the relative links of the project's Markdown files: each one's
file exists, and each #anchor names a heading of its file, as GitHub
makes them (lower case, spaces to hyphens, other punctuation dropped, a
repeated heading numbered -1, -2, ...). README.md and INSTALL.md are for
users: no link of INSTALL.md, nor of README.md before its last section,
Developing, lands in the developer's text (HACKING.md, or Markdown under
docs/ or tests/).

Usage: scripts/check-links.py [FILE.md...]; without files, every Markdown
file git tracks. Exits 1 if a link is broken, naming each."""

import os
import re
import subprocess
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$", re.M)
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"")
DEVELOPER = re.compile(r"^(HACKING\.md|(docs|tests)/.*\.md)$")


def prose(text):
    """The text with its code blanked out, line breaks kept: fenced and
    indented blocks, and code spans."""
    lines = text.split("\n")
    out = []
    fence = None
    previous_blank = True
    in_indented = False
    for line in lines:
        stripped = line.lstrip()
        if fence:
            out.append("")
            if stripped.startswith(fence):
                fence = None
            continue
        if stripped.startswith(("```", "~~~")):
            fence = stripped[:3]
            out.append("")
            continue
        indented = line.startswith(("    ", "\t"))
        if indented and (previous_blank or in_indented):
            in_indented = True
            out.append("")
            continue
        in_indented = False
        previous_blank = line.strip() == ""
        out.append(line)
    text = "\n".join(out)
    return re.sub(r"(`+)(?:(?!\1).)+?\1", lambda m: re.sub(r"[^\n]", " ", m.group(0)),
                  text, flags=re.S)


def slug(heading):
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "")
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        text = prose(f.read())
    seen = {}
    found = set(HTML_ANCHOR.findall(text))
    for line in text.split("\n"):
        m = HEADING.match(line)
        if not m:
            continue
        base = slug(m.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(path):
    """(line, target) of each link of a Markdown file."""
    with open(path, encoding="utf-8") as f:
        text = prose(f.read())
    for pattern in (LINK, REFERENCE):
        for m in pattern.finditer(text):
            yield text.count("\n", 0, m.start()) + 1, m.group(1)


def external(target):
    return re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith("//")


def developing_line(path):
    """The line of README.md's last section when it is Developing."""
    with open(path, encoding="utf-8") as f:
        lines = prose(f.read()).split("\n")
    last = None
    for number, line in enumerate(lines, 1):
        m = HEADING.match(line)
        if m and len(m.group(1)) == 2:
            last = (number, m.group(2))
    return last[0] if last and last[1] == "Developing" else len(lines) + 1


def check(path, top):
    problems = []
    here = os.path.dirname(path)
    name = os.path.relpath(path, top)
    users_until = {"README.md": developing_line(path), "INSTALL.md": float("inf")}.get(name, 0)
    for line, target in links(path):
        if external(target):
            continue
        file, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(here, file)) if file else path
        where = f"{os.path.relpath(path, top)}:{line}: {target}"
        if not os.path.exists(resolved):
            problems.append(f"{where}: no file {os.path.relpath(resolved, top)}")
            continue
        if anchor:
            if not resolved.endswith(".md") or os.path.isdir(resolved):
                problems.append(f"{where}: an anchor into {resolved}, which is no Markdown file")
            elif anchor not in anchors(resolved):
                problems.append(f"{where}: no heading of {os.path.relpath(resolved, top)} "
                                f"makes the anchor #{anchor}")
        if line < users_until and DEVELOPER.match(os.path.relpath(resolved, top)):
            problems.append(f"{where}: the users' part of {name} links into developer "
                            "text; only README.md's Developing section may")
    return problems


def main(paths):
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                         capture_output=True, text=True).stdout.strip()
    if not paths:
        listed = subprocess.run(["git", "-C", top, "ls-files", "-z", "*.md"], check=True,
                                capture_output=True).stdout.decode().split("\0")
        paths = [os.path.join(top, p) for p in listed if p]
    problems = []
    count = 0
    for path in paths:
        path = os.path.abspath(path)
        count += sum(1 for _, target in links(path) if not external(target))
        problems += check(path, top)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-links.py: {len(problems)} broken, of {count} relative links")
        return 1
    print(f"check-links.py: the {count} relative links of {len(paths)} Markdown files resolve")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
