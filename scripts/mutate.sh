#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Mutation check: puts one fault at a time into a scratch copy of the tree, builds the test
# programs that should catch it and runs them, then tabulates each mutant as killed (a test
# failed, or the programs timed out), survived (every test passed) or not applicable (its text is
# not in its file exactly once, or the mutated tree does not build).
#
# The mutants are listed in scripts/mutants.txt (see the head of that file). The tree copied is
# the working tree as it stands, uncommitted changes included; the repository is not touched.
#
# Usage: scripts/mutate.sh [--list FILE] [--check] [--keep] [--timeout SECONDS] [MUTANT...]
#   MUTANT...   run only these (by id); default: all of them
#   --list      another mutant list
#   --check     only say which mutants' text is not in its file exactly once (after a merge)
#   --keep      keep the scratch copy (its path is printed)
#   --timeout   per test program, default 300
# Exit status: 0 when every mutant applied and none survived but those the list marks as
# equivalent, 1 otherwise, 2 on a usage or setup error (the unmutated tests must pass first).
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true

repo="$(cd "$(dirname "$0")/.." && pwd)"
list="$repo/scripts/mutants.txt"
keep=0
check=0
timeout_s=300
only=()
while [ $# -gt 0 ]; do
    case "$1" in
        --list) list="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
        --keep) keep=1; shift ;;
        --check) check=1; shift ;;
        --timeout) timeout_s="$2"; shift 2 ;;
        -h|--help) sed -n '3,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "mutate: unknown option '$1'" >&2; exit 2 ;;
        *) only+=("$1"); shift ;;
    esac
done
[ -f "$list" ] || { echo "mutate: no mutant list '$list'" >&2; exit 2; }

# ---- The list -------------------------------------------------------------------------------
ids=() whats=() files=() tests=() froms=() tos=() equivs=()
parse() {
    local line state="" n=0 id="" what="" file="" test="" equiv="" lineno=0
    local -a text=()
    local IFS=$'\n'
    fail() { echo "mutate: $list:$lineno: $*" >&2; exit 2; }
    while IFS= read -r line || [ -n "$line" ]; do
        lineno=$((lineno + 1))
        case "$state" in
            from)
                if [ "$line" = "to" ]; then
                    froms+=("${text[*]}") text=() state=to
                else
                    text+=("$line")
                fi
                continue ;;
            to)
                if [ "$line" = "end" ]; then
                    [ -n "${froms[$n]}" ] || fail "mutant '$id' replaces nothing"
                    ids+=("$id") whats+=("$what") files+=("$file") tests+=("$test")
                    tos+=("${text[*]-}") equivs+=("$equiv")
                    text=() state="" id="" what="" file="" test="" equiv=""
                    n=$((n + 1))
                else
                    text+=("$line")
                fi
                continue ;;
        esac
        case "$line" in
            ''|'#'*) ;;
            'mutant '*) id="${line#mutant }" ;;
            'what '*) what="${line#what }" ;;
            'file '*) file="${line#file }" ;;
            'tests '*) test="${line#tests }" ;;
            'equivalent '*) equiv="${line#equivalent }" ;;
            from) [ -n "$id" ] && [ -n "$file" ] && [ -n "$test" ] ||
                      fail "mutant '$id' needs mutant, file and tests before from"
                  state=from ;;
            *) fail "unexpected line: $line" ;;
        esac
    done < "$list"
    [ -z "$state" ] && [ -z "$id" ] || fail "the last mutant has no end"
    [ "$n" -gt 0 ] || fail "no mutants"
}
parse

selected=()
for i in "${!ids[@]}"; do
    if [ ${#only[@]} -eq 0 ]; then selected+=("$i"); continue; fi
    for o in "${only[@]}"; do [ "$o" = "${ids[$i]}" ] && selected+=("$i"); done
done
for o in "${only[@]}"; do
    found=0
    for i in "${!ids[@]}"; do [ "$o" = "${ids[$i]}" ] && found=1; done
    [ $found -eq 1 ] || { echo "mutate: no mutant '$o' in $list" >&2; exit 2; }
done

# How many times mutant i's text is in the file at $1/<its file>; -1 when there is no such file.
occurrences() {
    local i=$1 root=$2 content rest from="${froms[$1]}"
    [ -f "$root/${files[$i]}" ] || { echo -1; return; }
    content="$(cat "$root/${files[$i]}"; printf x)"
    rest="${content//"$from"/}"
    echo $(( (${#content} - ${#rest}) / ${#from} ))
}

if [ $check -eq 1 ]; then
    bad=0
    for i in "${selected[@]}"; do
        n="$(occurrences "$i" "$repo")"
        if [ "$n" -ne 1 ]; then
            bad=$((bad + 1))
            if [ "$n" -lt 0 ]; then
                echo "${ids[$i]}: no file ${files[$i]}"
            else
                echo "${ids[$i]}: its text is in ${files[$i]} $n times"
            fi
        fi
    done
    echo "mutate: $((${#selected[@]} - bad)) of ${#selected[@]} mutants apply"
    [ $bad -eq 0 ]
    exit
fi

# ---- The scratch copy -----------------------------------------------------------------------
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zk-mutate.XXXXXX")"
cleanup() { if [ $keep -eq 1 ]; then echo "mutate: scratch copy kept in $scratch"; else rm -rf "$scratch"; fi; }
trap cleanup EXIT
(cd "$repo" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     xargs -0 cp --parents -t "$scratch")
build="$scratch/build/default"
echo "mutate: configuring a scratch build in $scratch"
(cd "$scratch" && cmake --preset default >"$scratch/configure.log" 2>&1) ||
    { cat "$scratch/configure.log" >&2; exit 2; }

# Every test program the selected mutants name, once.
targets=()
for i in "${selected[@]}"; do
    for t in ${tests[$i]}; do
        case " ${targets[*]-} " in *" $t "*) ;; *) targets+=("$t") ;; esac
    done
done
program() { find "$build/tests" -type f -name "$1" -perm -u+x -print -quit; }
run_tests() {  # run_tests TARGET... : 0 when every program passes
    local t p
    for t in "$@"; do
        p="$(program "$t")"
        [ -n "$p" ] || return 1
        (cd "$build" && timeout "$timeout_s" "$p" --gtest_brief=1 >"$scratch/test.log" 2>&1) || return 1
    done
}

echo "mutate: building and running ${targets[*]} unmutated"
cmake --build "$build" --target "${targets[@]}" >"$scratch/build.log" 2>&1 ||
    { tail -30 "$scratch/build.log" >&2; echo "mutate: the unmutated tree does not build" >&2; exit 2; }
run_tests "${targets[@]}" ||
    { tail -30 "$scratch/test.log" >&2; echo "mutate: the unmutated tests fail" >&2; exit 2; }

# ---- One mutant at a time -------------------------------------------------------------------
killed=0 survived=0 equivalent=0 na=0
results=()
for i in "${selected[@]}"; do
    id="${ids[$i]}" file="${files[$i]}" from="${froms[$i]}" to="${tos[$i]}"
    result="" note=""
    dst="$scratch/$file"  # the copy as it was made: the tree may move on meanwhile
    count="$(occurrences "$i" "$scratch")"
    if [ "$count" -lt 0 ]; then
        result="n/a" note="no file $file"
    elif [ "$count" -ne 1 ]; then
        result="n/a" note="its text is in $file $count times"
    else
        content="$(cat "$dst"; printf x)"
        content="${content%x}"
        printf '%s' "${content/"$from"/"$to"}" >"$dst"
        if ! cmake --build "$build" --target ${tests[$i]} >"$scratch/build.log" 2>&1; then
            result="n/a" note="does not build: $(grep -m1 -o 'error: .*' "$scratch/build.log" || true)"
        elif run_tests ${tests[$i]}; then
            result="survived"
            [ -z "${equivs[$i]}" ] || note="equivalent: ${equivs[$i]}"
        else
            result="killed"
            failed="$(grep -E '^\[  FAILED  \] [A-Za-z]' "$scratch/test.log" | sed 's/^\[  FAILED  \] //; s/ (.*//' || true)"
            if [ -z "$failed" ]; then
                note="a test program failed or timed out"
            else
                note="$(head -1 <<<"$failed")"
                more=$(($(wc -l <<<"$failed") - 1))
                [ $more -eq 0 ] || note+=" and $more more"
            fi
        fi
        # The original again, newer than what was built from the mutant.
        printf '%s' "$content" >"$dst"
    fi
    case "$result" in
        killed) killed=$((killed + 1)) ;;
        survived)
            if [ -n "${equivs[$i]}" ]; then equivalent=$((equivalent + 1)); else survived=$((survived + 1)); fi ;;
        *) na=$((na + 1)) ;;
    esac
    line="$(printf '%-30s %-9s %s' "$id" "$result" "${whats[$i]}")"
    [ -z "$note" ] || line+=" -- $note"
    results+=("$line")
    echo "$line"
done

echo
echo "mutant                         result    what -- the test that failed, or why"
printf '%s\n' "${results[@]}"
echo "killed $killed, survived $survived (and $equivalent equivalent), not applicable $na, of ${#selected[@]}"
[ $survived -eq 0 ] && [ $na -eq 0 ]
