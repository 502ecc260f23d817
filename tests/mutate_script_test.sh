#!/bin/bash
# scripts/mutate.sh makes the mutants it is meant to, and no others: each kind of FILE (a .cpp
# file, a header, a lesson file) written small in a scratch folder, listed with MUTATE_LIST=1
# (nothing built or run) and compared with the mutants worked out by hand. Also: MUTATE_LINES
# keeps to its lines, the listing leaves the files as they were, and what the script cannot
# mutate is refused before anything is built.
#
#   tests/mutate_script_test.sh SOURCE-ROOT
set -euo pipefail

script=$1/scripts/mutate.sh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# NAME EXPECTED ACTUAL: compares two texts, showing the difference.
expect_same() {
  if [ "$2" != "$3" ]; then
    echo "FAILED: $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") || true
    failures=$((failures + 1))
  fi
}

# Nothing inside the #include (line 1), the comment (line 2) or the string (line 5). Line 4: a constant, ==, != and && turned, the
# condition negated, but not its body's statement (the line opens with the if). Line 7 declares
# and line 12 returns: neither is removed. The buffer's size on line 9 stays; the body of the while
# without braces is removed, to an empty statement.
cat >"$dir/f.cpp" <<'EOF'
#include "x == y.h"
// a == b && c; d = 1;
void F(int a, int b) {
  if (a == b && a != 0) g = 1;
  s = "p == q || r";
  Count(a || b);
  const int c = a;
  ++n;
  x.y[2] -= b;  // note
  while (a != b)
    Step(a);
  return;
}
EOF
cp "$dir/f.cpp" "$dir/f.cpp.before"
expect_same "the mutants of a .cpp file" "\
$dir/f.cpp:4: 0 -> 1: if (a == b && a != 1) g = 1;
$dir/f.cpp:4: 1 -> 2: if (a == b && a != 0) g = 2;
$dir/f.cpp:4: 1 -> 0: if (a == b && a != 0) g = 0;
$dir/f.cpp:4: == -> !=: if (a != b && a != 0) g = 1;
$dir/f.cpp:4: != -> ==: if (a == b && a == 0) g = 1;
$dir/f.cpp:4: && -> ||: if (a == b || a != 0) g = 1;
$dir/f.cpp:4: if condition negated: if (!(a == b && a != 0)) g = 1;
$dir/f.cpp:5: statement removed: ;  // removed: s = \"p == q || r\";
$dir/f.cpp:6: || -> &&: Count(a && b);
$dir/f.cpp:6: statement removed: ;  // removed: Count(a || b);
$dir/f.cpp:8: statement removed: ;  // removed: ++n;
$dir/f.cpp:9: -= -> +=: x.y[2] += b;  // note
$dir/f.cpp:9: statement removed: ;  // removed: x.y[2] -= b;
$dir/f.cpp:10: != -> ==: while (a == b)
$dir/f.cpp:10: while condition negated: while (!(a != b))
$dir/f.cpp:11: statement removed: ;  // removed: Step(a);
mutants 16" "$(MUTATE_LIST=1 "$script" "$dir/f.cpp")"

# Only the constexpr definitions' constants: a variable's (the array's size left alone, the
# comment's number too), a function's body, a definition over two lines; not the class's.
cat >"$dir/f.h" <<'EOF'
#pragma once
inline constexpr double kA = 2.5;  // 7
constexpr int kB[3] = {1, 20};
inline constexpr double Half(double x) { return x * 0.5; }
struct T { int n = 4; bool Same(int m) const { return n == m; } };
static constexpr int kC =
    9;
EOF
cp "$dir/f.h" "$dir/f.h.before"
expect_same "the mutants of a header" "\
$dir/f.h:2: 2.5 -> 2.6: inline constexpr double kA = 2.6;  // 7
$dir/f.h:2: 2.5 -> 2.4: inline constexpr double kA = 2.4;  // 7
$dir/f.h:3: 1 -> 2: constexpr int kB[3] = {2, 20};
$dir/f.h:3: 1 -> 0: constexpr int kB[3] = {0, 20};
$dir/f.h:3: 20 -> 21: constexpr int kB[3] = {1, 21};
$dir/f.h:3: 20 -> 19: constexpr int kB[3] = {1, 19};
$dir/f.h:4: 0.5 -> 0.6: inline constexpr double Half(double x) { return x * 0.6; }
$dir/f.h:4: 0.5 -> 0.4: inline constexpr double Half(double x) { return x * 0.4; }
$dir/f.h:7: 9 -> 10: 10;
$dir/f.h:7: 9 -> 8: 8;
mutants 10" "$(MUTATE_LIST=1 "$script" "$dir/f.h")"

# Each number in its last digit with its sign, 0 to both sides, the trailing 0 of 52.0 kept;
# the digits of a string and of a key stay.
cat >"$dir/f.json" <<'EOF'
{"name": "a 12 b", "n": 90,
 "list": [2.5, -0.7, 0],
 "x2": 52.0}
EOF
cp "$dir/f.json" "$dir/f.json.before"
expect_same "the mutants of a lesson file" "\
$dir/f.json:1: 90 -> 91: {\"name\": \"a 12 b\", \"n\": 91,
$dir/f.json:1: 90 -> 89: {\"name\": \"a 12 b\", \"n\": 89,
$dir/f.json:2: 2.5 -> 2.6: \"list\": [2.6, -0.7, 0],
$dir/f.json:2: 2.5 -> 2.4: \"list\": [2.4, -0.7, 0],
$dir/f.json:2: -0.7 -> -0.6: \"list\": [2.5, -0.6, 0],
$dir/f.json:2: -0.7 -> -0.8: \"list\": [2.5, -0.8, 0],
$dir/f.json:2: 0 -> 1: \"list\": [2.5, -0.7, 1],
$dir/f.json:2: 0 -> -1: \"list\": [2.5, -0.7, -1],
$dir/f.json:3: 52.0 -> 52.1: \"x2\": 52.1}
$dir/f.json:3: 52.0 -> 51.9: \"x2\": 51.9}
mutants 10" "$(MUTATE_LIST=1 "$script" "$dir/f.json")"

expect_same "MUTATE_LINES over two files" "\
$dir/f.cpp:8: statement removed: ;  // removed: ++n;
$dir/f.cpp:9: -= -> +=: x.y[2] += b;  // note
$dir/f.cpp:9: statement removed: ;  // removed: x.y[2] -= b;
$dir/f.h:7: 9 -> 10: 10;
$dir/f.h:7: 9 -> 8: 8;
mutants 5" "$(MUTATE_LIST=1 MUTATE_LINES=7-9 "$script" "$dir/f.cpp" "$dir/f.h")"

# A listing writes the mutants apart: the files stay as they were written.
for f in f.cpp f.h f.json; do
  cmp -s "$dir/$f" "$dir/$f.before" || { echo "FAILED: listing changed $f"; failures=$((failures + 1)); }
done

# Refused, with status 2, before anything is configured: a file of no kind it mutates, a missing
# file, and (outside a listing) a file no test programs are known to cover.
printf 'a < b\n' >"$dir/f.txt"
while read -r list file; do
  status=0
  MUTATE_LIST=${list#-} MUTATE_BUILD="$dir/build" "$script" "$dir/$file" >/dev/null 2>&1 || status=$?
  expect_same "refusing $file (MUTATE_LIST=${list#-})" "2" "$status"
  if [ -e "$dir/build" ]; then
    echo "FAILED: refusing $file configured a build folder"
    failures=$((failures + 1))
  fi
done <<'EOF'
1 f.txt
1 missing.cpp
- f.cpp
EOF

[ "$failures" -eq 0 ] && echo "mutate.sh: every mutant list as expected"
exit $((failures > 0))
