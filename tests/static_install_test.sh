#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs INSTALL.md's "Any Linux distribution" commands as they are written
# there, in a folder holding SHA256SUMS and the tarball of the processor
# they name, both from a release, with a fresh home and a plain
# environment: the download checks out, and the program they install runs
# from ~/.local/bin. The unpacked README's lines then install the
# completions, which each shell finds.
# Usage: tests/static_install_test.sh DIST
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/core.sh"
source "$root/scripts/lib/readme.sh"
version=$(t_project_version) || exit 1
dist=$1
work=$t_work

# The commands take the tarball by a pattern, so that a new version needs
# no change to them: the release's tarball for the processor they name.
commands=$(t_readme_commands "## Any Linux distribution" "" "$root/INSTALL.md")
arch=$(grep -o -m 1 -E 'linux-[a-z0-9_]+\.tar\.gz' <<<"$commands" | sed -E 's/^linux-|\.tar\.gz$//g')
tarball=jokemsg-$version-linux-$arch.tar.gz
t_check "INSTALL.md: the commands name a tarball of the release" yes \
    "$([ -n "$arch" ] && [ -f "$dist/$tarball" ] && echo yes || echo no)"
mkdir "$work/download" "$work/home"
cp "$dist/SHA256SUMS" "$work/download/"
[ -z "$arch" ] || cp "$dist/$tarball" "$work/download/"

env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    bash -c 'set -e; cd "$0"; eval "$1"' "$work/download" "$commands" >"$work/log" 2>&1
t_check "the commands: status" 0 "$?"
t_check "the commands: the download checked" "$tarball: OK" "$(grep -F ': OK' "$work/log")"
program=$work/home/.local/bin/jokemsg
t_check "installed as a program" -rwxr-xr-x "$(stat -c %A "$program" 2>/dev/null)"
t_check "the installed program's version" \
    "jokemsg $version" \
    "$("$program" --version 2>&1 | sed -n 1p)"

# The unpacked tarball's README gives the lines that install the
# completions and the lines that make bash without bash-completion, and
# zsh, read them. Each block is run as written, and each shell then
# offers --clean for "jokemsg --c".
folder=$work/download/${tarball%.tar.gz}
user_path=$work/home/.local/bin:/usr/bin:/bin
env -i HOME="$work/home" PATH="$user_path" bash -c 'set -e; cd "$0"; eval "$1"' "$folder" \
    "$(t_readme_commands Completions "" "$folder/README")" >>"$work/log" 2>&1
t_check "the README's completion lines: status" 0 "$?"
as_user() { env -i HOME="$work/home" PATH="$user_path" "$@"; }
# shellcheck disable=SC2016,SC2088 # the shells' own variables; ~ as the README writes it
{
    t_check "fish offers --clean" --clean "$(as_user fish -c 'complete -C "jokemsg --c"' | cut -f 1)"
    t_check "bash-completion loads the completion" "complete -F _jokemsg jokemsg" \
        "$(as_user bash --norc -c 'source /usr/share/bash-completion/bash_completion &&
            __load_completion jokemsg && complete -p jokemsg')"
    t_check "bash: the README's line for ~/.bashrc" "complete -F _jokemsg jokemsg" \
        "$(as_user bash --norc -c "$(t_readme_commands Completions '~/.bashrc' "$folder/README") && complete -p jokemsg")"
    t_check "zsh: the README's line for ~/.zshrc" _jokemsg \
        "$(as_user zsh -f -c "$(t_readme_commands Completions '~/.zshrc' "$folder/README")"'
            autoload -Uz compinit && compinit -u -D && print $_comps[jokemsg]')"
}

[ "$t_failures" -eq 0 ] || cat "$work/log"
t_summary "README: any Linux distribution"
