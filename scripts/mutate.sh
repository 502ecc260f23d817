#!/bin/bash
# Mutation testing of our own (Debian packages no such tool): for each FILE, one mutant at a time,
# rebuild only the test programs that cover it, run them, and print each mutant they let through.
#
#   scripts/mutate.sh FILE...      e.g. scripts/mutate.sh src/report/judge.cpp src/sim/*_rules.cpp
#
# A FILE is a .cpp file, a header (.h) or a lesson file (lessons/*.json). The mutants of a .cpp
# file: a numeric constant moved by one step of its last digit, both ways (a constant written out
# to more than 6 significant digits, a ratio such as 0.5555555555555556 for 1 / 1.8, moves in its
# 6th: one step of its 16th is about what a double tells apart, not a step of what it stands for),
# a comparison turned (< and <=, > and >=, == and !=), a binary + and - swapped (+= and -= too),
# && and || swapped, the condition of an if or while negated, and a statement removed: a line that
# is a whole expression statement (an assignment, a call, an increment) becomes an empty statement,
# `;  // removed: ...` (an empty statement keeps the line count, and the body of an if without
# braces; declarations, return, break, continue, throw and lines that open or close a block stay).
# Comments, string and character literals, #include lines and the sizes of buffers ([...]) are left
# alone. A header declares, and what it defines beside its declarations is mostly constants: its
# mutants are only the numeric constants of its constexpr definitions (a variable's, to its ;, or a
# function's, to the end of its body), moved as in a .cpp file. A lesson file's mutants are its
# numbers (never those in its strings), each moved one step of its last digit both ways with its
# sign (2.5 to 2.4 and 2.6, -0.7 to -0.6 and -0.8, 0 to 1 and -1); the tests read the build
# folder's copy of the lessons, which the build makes again from the mutant, and the run checks it
# did before the tests run.
#
# A mutant that does not build is counted apart ("not built"). A survivor whose mutated line is
# listed in scripts/mutate-equivalent.txt, as `FILE :: mutated line :: why`, is counted as
# equivalent; any other survivor is printed with its line and makes the exit status 1.
#
# The file (and, for a lesson file, the build folder's copy) is restored from a pristine copy after
# every mutant and whatever ends the run (an error, Ctrl-C, a kill but SIGKILL): no mutant is left
# behind. Not part of the test command.
#
# Settings (environment): MUTATE_BUILD (build folder, default build/mutate, configured like the
# `core` preset, without Qt), MUTATE_TIMEOUT (seconds a test program may run, default 120),
# MUTATE_JOBS (build jobs, default 4: the machine is shared), MUTATE_LINES (FROM-TO: only the
# mutants of those lines, to try rows against the survivors of a run), MUTATE_LIST (1: only print
# the mutants, `FILE:LINE: what: mutated line`, one a line; nothing is configured, built or run, and
# the FILEs need no test programs).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${MUTATE_BUILD:-build/mutate}
limit=${MUTATE_TIMEOUT:-120}
jobs=${MUTATE_JOBS:-4}
equivalents=scripts/mutate-equivalent.txt
list_only=${MUTATE_LIST:-}

fail() {
  echo "mutate: $*" >&2
  exit 2
}

[ $# -ge 1 ] || fail "usage: scripts/mutate.sh FILE..."

# The test programs that cover a file, the quickest to fail first.
tests_for() {
  case "$1" in
    src/report/*) echo "report_tests lesson_tests" ;;
    src/lesson/*) echo "lesson_tests report_tests" ;;
    src/*/*_rules.cpp) echo "rules_tests driving_tests world_tests panel_tests report_tests" ;;
    lessons/*.json) echo "lesson_tests" ;;
    *) return 1 ;;
  esac
}

for file in "$@"; do
  [ -f "$file" ] || fail "$file: no such file"
  case "$file" in
    *.cpp | *.h | *.json) ;;
    *) fail "$file: not a .cpp file, a header or a lesson file" ;;
  esac
  [ -n "$list_only" ] || tests_for "$file" >/dev/null ||
    fail "$file: no test programs are known to cover it (see tests_for)"
done

work=$(mktemp -d)
current=""  # the file under mutation, while one is
copy=""     # the build folder's copy of it the tests read, for a lesson file
child=""    # the build or test program running, while one is
restore() {
  if [ -n "$current" ]; then
    cp "$work/pristine" "$current"
    # Written after the source, the copy is the newer: the next build leaves it as it is.
    [ -z "$copy" ] || cp "$work/pristine" "$copy"
    current="" copy=""
  fi
}
stop() {  # SIGNAL-NUMBER: the run ends at once, the file as it was
  # The file is put back once the program has ended: ninja, stopped, deletes what its commands
  # were writing, which may be a lesson's copy already put back.
  if [ -n "$child" ]; then
    kill -TERM "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  restore
  exit $((128 + $1))
}
on_exit() {
  restore
  rm -rf "$work"
}
trap on_exit EXIT
trap 'stop 1' HUP
trap 'stop 2' INT
trap 'stop 15' TERM

# Runs a command in the background and waits for it: a signal stops the wait at once (bash runs a
# trap only after a command in the foreground has ended, and a mutant may loop until the timeout).
run() {
  "$@" &
  child=$!
  local status=0
  wait "$child" || status=$?
  child=""
  return "$status"
}

# Builds the targets in the mutation build folder. Ninja itself, not `cmake --build`, so that the
# signal that ends a run reaches the program that stops the compilers.
build() {
  run ninja -C "$build" -j"$jobs" "$@" </dev/null >"$work/build.log" 2>&1
}

if [ -z "$list_only" ] && [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELIN_BUILD_SHELL=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configuring $build failed"; }
fi

# One run of a file's test programs: 0 when all pass.
run_tests() {
  local t
  for t in "$@"; do
    run env -C "$build" GTEST_FAIL_FAST=1 timeout "$limit" "./$t" --gtest_brief=1 </dev/null \
      >"$work/test.log" 2>&1 || return 1
  done
}

# The mutants of a file: writes $work/mutants/N and prints "N<TAB>line<TAB>what<TAB>mutated line"
# for each.
generate() {
  rm -rf "$work/mutants"
  mkdir -p "$work/mutants"
  python3 - "$1" "$work/mutants" <<'PY'
import re, sys
from decimal import Decimal

kMostDigits = 6  # significant digits a constant is moved in
path, out = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
lines = text.split("\n")
mutants = []


def add(idx, mutated_line, what):
    # A mutant of one line: the file with that line replaced, as mutant N.
    n = len(mutants)
    with open("%s/%d" % (out, n), "w", encoding="utf-8") as f:
        f.write("\n".join(lines[:idx] + [mutated_line] + lines[idx + 1:]))
    mutants.append((n, idx + 1, what, mutated_line.strip()))


def blank_literals(line, in_block):
    # The line with comments and literals replaced by spaces (same length), and whether a block
    # comment runs on past it.
    res, i, n = [], 0, len(line)
    while i < n:
        if in_block:
            j = line.find("*/", i)
            if j < 0:
                res.append(" " * (n - i)); i = n
            else:
                res.append(" " * (j + 2 - i)); i = j + 2; in_block = False
            continue
        c = line[i]
        if line.startswith("//", i):
            res.append(" " * (n - i)); i = n
        elif line.startswith("/*", i):
            in_block = True
        elif c in "\"'":
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            res.append(c + " " * (min(j, n) - i - 1) + (c if j < n else "")); i = j + 1
        else:
            res.append(c); i += 1
    return "".join(res)[:n], in_block


def step_number(text, sign):
    if text.lower().startswith("0x"):
        v = int(text, 16) + sign
        return None if v < 0 else "0x%x" % v
    if "." in text:
        whole, frac = text.split(".")
        digits = len(frac)
        if len((whole + frac).lstrip("0")) > kMostDigits:
            # A ratio written out to a double's precision: move it in its last significant digit
            # that counts, keeping the digits written after it.
            d = Decimal(text)
            v = d + sign * Decimal(1).scaleb(d.adjusted() - kMostDigits + 1)
            return None if v < 0 else format(v.quantize(Decimal(1).scaleb(-digits)), "f")
        v = int(whole + frac) + sign
        if v < 0:
            return None
        s = str(v).rjust(digits + 1, "0")
        return s[:-digits] + "." + s[-digits:] if digits else s + "."
    v = int(text) + sign
    return None if v < 0 else str(v)


def matching_paren(code, start):
    depth = 0
    for k in range(start, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return -1


kNumber = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d*|\d+)(?![\w.])")


def numbers(code, found, regions=None):
    # Each numeric constant of the code, moved both ways; only those inside regions when given.
    for m in kNumber.finditer(code):
        if regions is not None and not any(a <= m.start() and m.end() <= b for a, b in regions):
            continue
        for sign in (1, -1):
            new = step_number(m.group(1), sign)
            if new is not None:
                found.append((m.start(), m.end(), new, "%s -> %s" % (m.group(1), new)))


def swaps(code, pattern, table, found):
    for m in re.finditer(pattern, code):
        new = table[m.group(1)]
        found.append((m.start(), m.end(), new, "%s -> %s" % (m.group(1), new)))


# ---- statements -------------------------------------------------------------------------------
# A line removed is a whole expression statement: an assignment, a call or an increment, alone on
# its line. Not a declaration (its name would go with it: the mutant would not build), not return,
# break, continue, goto or throw (the function would run on past its end), not a line that opens
# or closes a block, and not the rest of a statement begun on the lines before it.
kNotRemoved = {"return", "break", "continue", "goto", "throw", "co_return", "co_yield", "case",
               "default", "using", "typedef", "namespace", "template", "static_assert", "for",
               "if", "while", "do", "else", "switch", "delete", "new", "sizeof"}
kAssignment = re.compile(r"(=|\+=|-=|\*=|/=|%=|&=|\|=|\^=|<<=|>>=)(?!=)")


def balanced(code):
    depth = {"(": 0, "[": 0, "{": 0}
    closing = {")": "(", "]": "[", "}": "{"}
    for c in code:
        if c in depth:
            depth[c] += 1
        elif c in closing:
            depth[closing[c]] -= 1
            if depth[closing[c]] < 0:
                return False
    return not any(depth.values())


def skip_group(s, i):
    # From the opening bracket at i to just past its match, or -1.
    pairs = {"(": ")", "[": "]"}
    stack = []
    for k in range(i, len(s)):
        if s[k] in pairs:
            stack.append(pairs[s[k]])
        elif stack and s[k] == stack[-1]:
            stack.pop()
            if not stack:
                return k + 1
    return -1


def expression_statement(s):
    # Whether s (a line's code, stripped, ending in ;) is an assignment, a call or an increment.
    body = s[:-1].rstrip()
    i, increment = 0, False
    m = re.match(r"(\+\+|--|\*+)\s*", body)  # ++x, --x or *p = ...
    if m:
        i, increment = m.end(), m.group(1) in ("++", "--")
    m = re.compile(r"(::)?[A-Za-z_]\w*").match(body, i)
    if not m or m.group(0).lstrip(":") in kNotRemoved:
        return False
    i, called = m.end(), False
    while i < len(body):  # the rest of a name: members, scopes, subscripts and calls
        m = re.compile(r"\s*(::|\.|->)\s*[A-Za-z_]\w*").match(body, i)
        if m:
            i, called = m.end(), False
            continue
        if body[i] in "([":
            j = skip_group(body, i)
            if j < 0:
                return False
            i, called = j, body[i] == "("
            continue
        break
    rest = body[i:].strip()
    if not rest:
        return called or increment
    if rest in ("++", "--"):
        return True
    return kAssignment.match(rest) is not None


def continues_statement(previous):
    # Whether a line after previous (its code, stripped) would be part of a statement begun there.
    if not previous or previous[-1] in ";{}" or (previous[-1] == ":" and previous[-2:] != "::"):
        return False
    # The body of an if, for or while without braces, or of an else: an empty statement keeps it.
    return not (re.match(r"(\}\s*)?(else\b|if\b|for\b|while\b)", previous)
                and (previous.endswith(")") or previous.endswith("else")))


def removal(line, code, previous):
    s = code.strip()
    if not s.endswith(";") or s.startswith("#") or not balanced(s):
        return None
    if continues_statement(previous) or not expression_statement(s):
        return None
    indent = line[:len(line) - len(line.lstrip())]
    last = len(code.rstrip())  # the statement as written, without a comment after it
    # An empty statement in its place keeps the line count, and the body of an if without braces.
    return indent + ";  // removed: " + line[len(indent):last]


# ---- headers: the constexpr definitions ---------------------------------------------------------
kConstexpr = re.compile(r"\bconstexpr\b")


class Definitions:
    # The parts of a header's lines inside a constexpr definition: a variable's from constexpr to
    # its ;, a function's to the } of its body.
    def __init__(self):
        self.inside = False

    def regions(self, code):
        found, i, n = [], 0, len(code)
        begin = 0
        while i < n:
            if not self.inside:
                m = kConstexpr.search(code, i)
                if not m:
                    break
                if re.search(r"\bif\s*$", code[:m.start()]):  # if constexpr: a statement
                    i = m.end()
                    continue
                self.inside, self.depth, self.function = True, 0, None
                begin = i = m.end()
                continue
            c = code[i]
            if c in "({[":
                if self.depth == 0 and self.function is None:
                    self.function = c == "("
                self.depth += 1
            elif c in ")}]":
                self.depth -= 1
                if self.depth == 0 and c == "}" and self.function:
                    found.append((begin, i + 1)); self.inside = False
            elif c == "=" and self.depth == 0 and self.function is None:
                self.function = False
            elif c == ";" and self.depth == 0:
                found.append((begin, i + 1)); self.inside = False
            i += 1
        if self.inside:
            found.append((begin, n))
        return found


def source_or_header(header):
    in_block = False
    previous = ""  # the last line's code that was not blank, stripped
    definitions = Definitions()
    for idx, line in enumerate(lines):
        starts_in_block = in_block
        code, in_block = blank_literals(line, in_block)
        if code.lstrip().startswith("#"):
            continue
        # Buffer sizes: blank what stands between [ and ].
        code = re.sub(r"\[[^\]]*\]", lambda m: " " * len(m.group(0)), code)
        found = []
        if header:
            # A header declares: only its constants are moved, those of its constexpr definitions.
            numbers(code, found, definitions.regions(code))
        else:
            numbers(code, found)
            swaps(code, r"(?<=\s)(<=|>=|<|>)(?=\s)", {"<": "<=", "<=": "<", ">": ">=", ">=": ">"},
                  found)
            swaps(code, r"(?<=\s)(\+=|-=|\+|-)(?=\s)", {"+": "-", "-": "+", "+=": "-=", "-=": "+="},
                  found)
            # Operators at a line's end are a condition broken over lines.
            swaps(code, r"(?<=\s)(==|!=)(?=\s|$)", {"==": "!=", "!=": "=="}, found)
            swaps(code, r"(?<=\s)(&&|\|\|)(?=\s|$)", {"&&": "||", "||": "&&"}, found)
            for m in re.finditer(r"\b(if|while)\s*\(", code):
                open_at = m.end() - 1
                close_at = matching_paren(code, open_at)
                if close_at < 0:
                    continue
                cond = line[open_at + 1:close_at]
                found.append((open_at + 1, close_at, "!(" + cond + ")",
                              "%s condition negated" % m.group(1)))
        for start, end, new, what in found:
            add(idx, line[:start] + new + line[end:], what)
        if not header and not starts_in_block and not in_block:
            removed = removal(line, code, previous)
            if removed is not None:
                add(idx, removed, "statement removed")
        if code.strip():
            previous = code.strip()


# ---- lesson files -----------------------------------------------------------------------------
kJsonToken = re.compile(r'"(?:\\.|[^"\\])*"|(-?(?:0|[1-9]\d*)(?:\.\d+)?)([eE][+-]?\d+)?')


def step_json(number, sign):
    # A JSON number moved one step of its last digit, its sign with it (0 goes to 1 and to -1).
    d = Decimal(number)
    digits = len(number.split(".")[1]) if "." in number else 0
    if digits and len(number.lstrip("-").replace(".", "").lstrip("0")) > kMostDigits:
        unit = Decimal(1).scaleb(d.adjusted() - kMostDigits + 1)
    else:
        unit = Decimal(1).scaleb(-digits)
    s = format((d + sign * unit).quantize(Decimal(1).scaleb(-digits)), "f")
    return s[1:] if s.startswith("-") and Decimal(s) == 0 else s


def lesson_file():
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line) + 1)
    idx = 0
    for m in kJsonToken.finditer(text):
        if m.group(1) is None:
            continue  # a string: a key, or a text
        while starts[idx + 1] <= m.start():
            idx += 1
        line, col = lines[idx], m.start(1) - starts[idx]
        for sign in (1, -1):
            new = step_json(m.group(1), sign)
            add(idx, line[:col] + new + line[col + len(m.group(1)):],
                "%s -> %s" % (m.group(1) + (m.group(2) or ""), new + (m.group(2) or "")))


if path.endswith(".json"):
    lesson_file()
else:
    source_or_header(path.endswith(".h"))
for n, line_no, what, mutated in mutants:
    print("%d\t%d\t%s\t%s" % (n, line_no, what, mutated))
PY
}

selected() {  # LINE: whether MUTATE_LINES, when set, takes in the mutants of that line
  [ -z "${MUTATE_LINES:-}" ] ||
    { [ "$1" -ge "${MUTATE_LINES%-*}" ] && [ "$1" -le "${MUTATE_LINES#*-}" ]; }
}

if [ -n "$list_only" ]; then
  total=0
  for file in "$@"; do
    generate "$file" >"$work/list" || fail "$file: making the mutants failed"
    while IFS=$'\t' read -r n line what mutated; do
      selected "$line" || continue
      total=$((total + 1))
      echo "$file:$line: $what: $mutated"
    done <"$work/list"
  done
  echo "mutants $total"
  exit 0
fi

is_equivalent() {  # FILE MUTATED-LINE
  [ -f "$equivalents" ] || return 1
  grep -Fq -- "$1 :: $2 ::" "$equivalents"
}

started=$(date +%s)
total=0 killed=0 survived=0 equivalent=0 unbuilt=0
for file in "$@"; do
  read -r -a tests <<<"$(tests_for "$file")"
  echo "== $file (tests: ${tests[*]})"
  build "${tests[@]}" ||
    { cat "$work/build.log" >&2; fail "$file: the unmutated build failed"; }
  run_tests "${tests[@]}" || { cat "$work/test.log" >&2; fail "$file: the tests fail without a mutant"; }
  cp "$file" "$work/pristine"
  generate "$file" >"$work/list" || fail "$file: making the mutants failed"
  file_total=0 file_killed=0
  while IFS=$'\t' read -r n line what mutated; do
    selected "$line" || continue
    current=$file
    case "$file" in lessons/*.json) copy=$build/$file ;; esac
    cp "$work/mutants/$n" "$file"
    total=$((total + 1)) file_total=$((file_total + 1))
    if ! build "${tests[@]}"; then
      unbuilt=$((unbuilt + 1))
    elif [ -n "$copy" ] && ! cmp -s "$file" "$copy"; then
      fail "$file: the build did not copy the mutant to $copy, where the tests read it"
    elif ! run_tests "${tests[@]}"; then
      killed=$((killed + 1)) file_killed=$((file_killed + 1))
    elif is_equivalent "$file" "$mutated"; then
      equivalent=$((equivalent + 1))
      echo "equivalent $file:$line: $what: $mutated"
    else
      survived=$((survived + 1))
      echo "SURVIVED   $file:$line: $what: $mutated"
    fi
    restore
  done <"$work/list"
  echo "   $file: $file_total mutants, $file_killed killed"
done
# Rebuild the unmutated programs so that the build folder is left as the sources are.
build || true
elapsed=$(($(date +%s) - started))
echo "mutants $total, killed $killed, equivalent $equivalent, survivors $survived, not built $unbuilt," \
  "${elapsed} s"
[ "$survived" -eq 0 ]
