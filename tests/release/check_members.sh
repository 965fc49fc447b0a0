#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# check_members.sh DIST COMMIT, in the repository: every member of every
# file DIST/SHA256SUMS names carries what docs/release.md
# promises and nothing of the user, the machine or the checkout that made
# it. Archive members are root's (uid and gid 0), dated at COMMIT's time
# and 0755 if they are folders or programs, 0644 otherwise; the source
# tarball has the commit's files with the commit's modes instead, and the
# npm package the owner and time npm gives every package; the static
# programs' tarballs each hold one folder, named after the tarball. RPM
# packages have the commit's time as their build time too, and the build
# host "reproducible"; Windows installers have it as their summary's times
# and their files', and a package code derived from the commit. Zip
# entries have no extra field and no comment, are made by MS-DOS (the DOS
# package) or Unix, and carry only the attributes that follow from that;
# gzip headers have no file name and no time but the commit's. Prints one
# line per file; exits non-zero at the first member that differs.
set -euo pipefail
dist=$1
commit=$(git rev-parse --verify "$2^{commit}")
export TZ=UTC LC_ALL=C.UTF-8
source "$(dirname "$0")/../../scripts/lib/core.sh"
source "$(dirname "$0")/../../scripts/lib/release.sh"

epoch=$(git log -1 --format=%ct "$commit")
when=$(date -u -d "@$epoch" '+%F %T')
version=$(t_project_version "$commit")
tmp=$t_work

# A program is an ELF or PE file or a script; nothing else may be run.
is_program() { # file
    local magic
    magic=$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')
    [[ $magic == 7f454c46 || $magic == 4d5a* || $magic == 2321* ]]
}

# gzip records the name and the time of the file it compresses unless it
# is told not to.
check_gzip() { # file label
    local h
    read -ra h < <(od -An -tu1 -N8 "$1")
    [ "${h[0]:-} ${h[1]:-}" = "31 139" ] || return 0
    ((h[3] & 0x18)) && t_die "$2: its gzip header holds a file name or comment"
    local mtime=$((h[4] | h[5] << 8 | h[6] << 16 | h[7] << 24))
    ((mtime == 0 || mtime == epoch)) ||
        t_die "$2: its gzip header has the time $(date -u -d "@$mtime" '+%F %T'), not the commit's"
}

# Each member of a tar as "MODE OWNER UID/GID DAY TIME NAME": tar shows
# the names, or the numbers, of the owner.
list_tar() { # tar
    paste -d ' ' <(tar -tv --full-time -f "$1" | awk '{ print $1, $2 }') \
        <(tar -tv --full-time --numeric-owner -f "$1" |
            awk '{ ids = $2; for (i = 0; i < 3; i++) sub(/^[^ ]+ +/, ""); print ids, $0 }')
}

# programs: "by content" (0755 exactly for folders and programs) or "any"
# (0644 or 0755, where the modes are checked elsewhere).
# owner and date: what every member must have, by default root's (named)
# and the commit's.
check_tar() { # tar label programs [owner [date]]
    local x=$tmp/tar mode owner ids day time name want
    local want_owner=${4:-root/root 0/0} want_date=${5:-$when}
    rm -rf "$x"
    mkdir "$x"
    tar -xf "$1" -C "$x" --no-same-owner
    while read -r mode owner ids day time name; do
        [ "$owner $ids" = "$want_owner" ] ||
            t_die "$2: $name is $owner ($ids), not $want_owner"
        [ "$day $time" = "$want_date" ] ||
            t_die "$2: $name is dated $day $time, not $want_date"
        case $mode in
        d*) want=drwxr-xr-x ;;
        l*) want=lrwxrwxrwx ;;
        -*)
            check_gzip "$x/$name" "$2: $name"
            if [ "$3" = any ]; then
                want="-rw-r--r-- or -rwxr-xr-x"
                [[ $mode == -rw-r--r-- || $mode == -rwxr-xr-x ]] && want=$mode
            elif is_program "$x/$name"; then
                want=-rwxr-xr-x
            else
                want=-rw-r--r--
            fi
            ;;
        *) want="a file, folder or link" ;;
        esac
        [ "$mode" = "$want" ] || t_die "$2: $name is $mode, not $want"
    done < <(list_tar "$1")
}

# A tarball for users unpacks into one folder named after it, which comes
# first, so that unpacking it anywhere leaves nothing else behind.
check_folder() { # tar label
    local folder=${2%.tar.gz}/ name
    [ "$(tar -tf "$1" | sed -n 1p)" = "$folder" ] || t_die "$2: its first member is not $folder"
    while read -r name; do
        [[ $name == "$folder"* ]] || t_die "$2: $name is outside $folder"
    done < <(tar -tf "$1")
}

# The commit's files with its modes, and the folders they are in.
commit_listing() {
    local prefix=jokemsg-$version/ mode object path
    echo "drwxr-xr-x $prefix"
    git ls-tree -r --name-only "$commit" | prefix=$prefix awk -F/ '
        { d = ENVIRON["prefix"]; for (i = 1; i < NF; i++) { d = d $i "/"; print "drwxr-xr-x " d } }'
    git ls-tree -r "$commit" | while read -r mode _ object path; do
        case $mode in
        100644) echo "-rw-r--r-- $prefix$path" ;;
        100755) echo "-rwxr-xr-x $prefix$path" ;;
        120000) echo "lrwxrwxrwx $prefix$path -> $(git cat-file blob "$object")" ;;
        *) echo "$mode $prefix$path" ;;
        esac
    done
}

check_source() { # tarball
    diff <(commit_listing | sort -u) <(list_tar "$1" |
        awk '{ mode = $1; for (i = 0; i < 5; i++) sub(/^[^ ]+ +/, ""); print mode, $0 }' | sort) ||
        t_die "$(basename "$1"): its files or their modes are not the commit's (<: the commit, >: the tarball)"
}

# An ar member's header: name, time, owner, group and mode.
list_ar() { # file
    perl -e 'open(my $f, "<:raw", $ARGV[0]) or die "$ARGV[0]: $!\n";
        read($f, my $magic, 8);
        while (read($f, my $h, 60) == 60) {
            my ($name, $time, $uid, $gid, $mode, $size) = unpack("A16 A12 A6 A6 A8 A10", $h);
            print "$name $time $uid $gid $mode\n";
            seek($f, $size + $size % 2, 1);
        }' "$1"
}

check_deb() { # deb label
    local names="" name time uid gid mode
    while read -r name time uid gid mode; do
        name=${name%/}
        names+="$name "
        [ "$time $uid $gid $mode" = "$epoch 0 0 100644" ] ||
            t_die "$2: its ar member $name has time $time, owner $uid/$gid, mode $mode, not $epoch 0 0 100644"
        ar p "$1" "$name" >"$tmp/member"
        check_gzip "$tmp/member" "$2: $name"
    done < <(list_ar "$1")
    [[ $names =~ ^debian-binary\ control\.tar(\.[a-z]+)?\ data\.tar(\.[a-z]+)?\ $ ]] ||
        t_die "$2: its ar members are $names"
    dpkg-deb --ctrl-tarfile "$1" >"$tmp/control.tar"
    check_tar "$tmp/control.tar" "$2: control" "by content"
    dpkg-deb --fsys-tarfile "$1" >"$tmp/data.tar"
    check_tar "$tmp/data.tar" "$2: data" "by content"
}

# rpmbuild takes the build's time and host into the header, and each
# file's owner, time and mode into its list.
check_rpm() { # rpm label
    local x=$tmp/rpm built mode owner group mtime name want
    built=$(rpm -qp --qf '%{BUILDTIME} %{BUILDHOST}' "$1")
    [ "$built" = "$epoch reproducible" ] ||
        t_die "$2: its build time and host are $built, not $epoch reproducible"
    rm -rf "$x"
    mkdir "$x"
    rpm2cpio "$1" | (cd "$x" && cpio -idm --quiet)
    while read -r mode owner group mtime name; do
        [ "$owner $group" = "root root" ] || t_die "$2: $name is $owner/$group, not root/root"
        [ "$mtime" = "$epoch" ] ||
            t_die "$2: $name is dated $(date -u -d "@$mtime" '+%F %T'), not $when"
        if [ -d "$x$name" ]; then
            want=drwxr-xr-x
        elif is_program "$x$name"; then
            want=-rwxr-xr-x
        else
            check_gzip "$x$name" "$2: $name"
            want=-rw-r--r--
        fi
        [ "$mode" = "$want" ] || t_die "$2: $name is $mode, not $want"
    done < <(rpm -qp --qf '[%{FILEMODES:perms} %{FILEUSERNAME} %{FILEGROUPNAME} %{FILEMTIMES} %{FILENAMES}\n]' "$1")
}

# Every local and central header of a zip as "KIND NAME OS TIME EXTRA
# COMMENT ATTRIBUTES" ("-" where the header has no such field), and the
# end record as "END".
list_zip() { # zip
    zipdetails "$1" | awk '
        function flush() {
            if (kind != "") print kind, name, os, time, extra, comment, attributes
            kind = ""; name = os = time = extra = comment = attributes = "-"
        }
        / (LOCAL|CENTRAL) HEADER #/ { flush(); kind = $2 }
        / END CENTRAL HEADER / { flush(); kind = "END" }
        / Created OS / { os = $5; gsub(/\047/, "", os) }
        / Last Mod Time / { time = $5 }
        / Extra Length / { extra = $4 }
        / Comment Length / { comment = $4 }
        / Ext File Attributes / { attributes = $5 }
        / Filename +\047/ { name = substr($0, index($0, "\047") + 1); sub(/\047$/, "", name) }
        END { flush() }'
}

# The DOS time of the commit in UTC, as zip writes it: date and time in
# one hexadecimal word, the seconds in steps of two, rounded up.
dos_time() {
    local y mo d h mi s
    read -r y mo d h mi s < <(date -u -d "@$(((epoch + 1) / 2 * 2))" '+%Y %m %d %H %M %S')
    printf '%04X%04X' $(((y - 1980) << 9 | 10#$mo << 5 | 10#$d)) \
        $((10#$h << 11 | 10#$mi << 5 | 10#$s / 2))
}

# Made by MS-DOS, an entry has the DOS attributes only: folder or none.
# Made by Unix, it has a mode too: 0755 for folders and programs, 0644
# for the rest.
check_zip() { # zip label Unix|MS-DOS
    local x=$tmp/zip made_by=$3 kind name os time extra comment attributes want
    local dos_time locals=0 centrals=0
    dos_time=$(dos_time)
    rm -rf "$x"
    mkdir "$x"
    unzip -q "$1" -d "$x"
    while read -r kind name os time extra comment attributes; do
        case $kind in
        END)
            [ "$comment" = 0000 ] || t_die "$2 has a comment"
            continue
            ;;
        LOCAL) locals=$((locals + 1)) ;;
        CENTRAL) centrals=$((centrals + 1)) ;;
        esac
        [ "$extra" = 0000 ] || t_die "$2: $name has an extra field in its $kind header"
        [ "$time" = "$dos_time" ] ||
            t_die "$2: $name has the DOS time $time in its $kind header, not the commit's $dos_time"
        [ "$kind" = CENTRAL ] || continue
        [ "$comment" = 0000 ] || t_die "$2: $name has a comment"
        [ "$os" = "$made_by" ] || t_die "$2: $name is made by $os, not $made_by"
        if [ "$made_by" = MS-DOS ]; then
            want=00000000
            [[ $name == */ ]] && want=00000010
        elif [[ $name == */ ]]; then
            want=41ED0010
        elif is_program "$x/$name"; then
            want=81ED0000
        else
            want=81A40000
        fi
        [ "$attributes" = "$want" ] ||
            t_die "$2: $name has the attributes $attributes, not $want"
    done < <(list_zip "$1")
    if [ "$locals" = 0 ] || [ "$locals" != "$centrals" ]; then
        t_die "$2: $locals local headers for $centrals entries"
    fi
}

# An installer's summary is dated at the commit, and its package code,
# which names these bytes to Windows, is the one derived from the commit
# and its processor's upgrade code, not one drawn anew as wixl draws it.
# The files in its cabinet are dated at the commit too; nothing in it
# names a folder of the build.
check_msi() { # msi label
    local summary field stamp upgrade want got listing names="" name size day time
    summary=$(msiinfo suminfo "$1") || t_die "$2: msiinfo cannot read it"
    for field in Created 'Last saved'; do
        stamp=$(sed -n "s/^$field: //p" <<<"$summary")
        [ "$(date -u -d "$stamp" +%s 2>/dev/null)" = "$epoch" ] ||
            t_die "$2: its summary's $field is ${stamp:-missing}, not $when"
    done
    upgrade=$(msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^UpgradeCode\t{\(.*\)}$/\1/p')
    [ -n "$upgrade" ] || t_die "$2: no UpgradeCode"
    want="{$(uuidgen --sha1 --namespace "$upgrade" --name "commit $commit" | tr a-f A-F)}"
    got=$(sed -n 's/^Revision number (UUID): //p' <<<"$summary")
    [ "$got" = "$want" ] || t_die "$2: its package code is $got, not the commit's $want"
    msiinfo extract "$1" jokemsg.cab >"$tmp/cab" || t_die "$2: no cabinet jokemsg.cab"
    # gcab gives each file's name, size, local time and attributes. A
    # cabinet's times are DOS times, in steps of two seconds, rounded down.
    listing=$(gcab -l -v "$tmp/cab") || t_die "$2: gcab cannot read its cabinet"
    want=$(date -u -d "@$((epoch / 2 * 2))" '+%F %T')
    while read -r name size day time _; do
        names+="$name "
        [ "$day $time" = "$want" ] ||
            t_die "$2: $name ($size bytes) is dated $day $time in its cabinet, not $want"
    done <<<"$listing"
    [ "$names" = "jokemsg.exe README.txt LICENSE.txt NOTICES.txt " ] || t_die "$2: its cabinet holds $names"
    ! grep -aq 'jokemsg-release\.\|jokemsg-msi\.' "$1" || t_die "$2 holds a path of its build"
}

# Each file is checked as its kind in the list of release files says.
listed=$(t_release_files "$version")
[ -s "$dist/SHA256SUMS" ] || t_die "no $dist/SHA256SUMS"
while read -r _ file; do
    kind=$(file=$file awk -F '\t' '$3 == ENVIRON["file"] { print $1 }' <<<"$listed")
    case $kind in
    source)
        check_gzip "$dist/$file" "$file"
        check_tar "$dist/$file" "$file" any
        check_source "$dist/$file"
        ;;
    npm)
        # npm pack gives every package's members uid and gid 0 without
        # names, and one fixed time of its own.
        check_gzip "$dist/$file" "$file"
        check_tar "$dist/$file" "$file" "by content" "0/0 0/0" "1985-10-26 08:15:00"
        ;;
    linux-tarball)
        check_gzip "$dist/$file" "$file"
        check_tar "$dist/$file" "$file" "by content"
        check_folder "$dist/$file" "$file"
        ;;
    deb) check_deb "$dist/$file" "$file" ;;
    rpm) check_rpm "$dist/$file" "$file" ;;
    # Text, which holds no members.
    pkgbuild | srcinfo | sbom) ;;
    windows-zip | web-zip) check_zip "$dist/$file" "$file" Unix ;;
    dos-zip) check_zip "$dist/$file" "$file" MS-DOS ;;
    windows-msi) check_msi "$dist/$file" "$file" ;;
    "") t_die "$file is in no row of packaging/release-files.tsv" ;;
    *) t_die "$file: no check for the members of a $kind" ;;
    esac
    t_passed "$file: its members as promised"
done <"$dist/SHA256SUMS"
