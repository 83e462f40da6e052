#!/usr/bin/env bash
# Runs or checks every command that README.md and docs/*.md show, so that
# what they tell a reader to type works as written:
#
#   scripts/check-docs.sh [--check-only] BUILD_DIR [ROOT]
#
# BUILD_DIR is a build folder; it stands for build/release in the commands.
# ROOT holds the README.md and docs/ to check (default: the source tree; a
# test gives a fixture). Paths in the pages are paths of the source tree.
#
# Every fenced code block names its kind:
#   sh run    the block runs as one bash script (errexit, nounset,
#             pipefail) in a scratch folder that holds the source tree
#             through links, with BUILD_DIR as build/release; it must
#             succeed. Such blocks must not write into the source tree.
#   sh check  commands too slow or too intrusive for a test (building, the
#             whole test run, fuzzing, benchmarks, rewriting stored files):
#             not run, only checked.
#   text      output or file contents: left alone.
# A block of another language, or none, is reported.
#
# Each command of a run or check block is checked word by word: a program
# under scripts/ exists and can be run; one under build/release/ is built
# (the benchmarks only where BUILD_DIR builds them); any other program is
# on the PATH; every QOR_ setting exists in the code, the build or the
# tests; every switch given to qoron, qoroff or scripts/run.sh is one the
# command line reads; a --gtest_filter selects a test of its test binary, a
# --benchmark_filter a benchmark; scripts/fuzz.sh and scripts/build.sh get
# a target or configuration they know; every argument naming a file of the
# source tree or of the build exists.
#
# Across the pages: README.md stays under 10 KB, every source path named in
# backticks and every link between the pages leads somewhere, every switch
# of a switch table is read by the command line, every setting the
# executables read is in docs/settings.md and every link header (*Link.h)
# of the libraries is in docs/layout.md.
#
# --check-only checks the run blocks' commands without running them: the
# sanitizer build's test run gives it, as the pages' commands name the
# release build, whose test run runs them.
#
# Prints "FILE:LINE: problem" for each fault and exits 1; 0 when there is
# none; 2 when it cannot check.
set -euo pipefail
export LC_ALL=C

run_blocks=1
if [ "${1:-}" = --check-only ]; then
  run_blocks=0
  shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 [--check-only] BUILD_DIR [ROOT]" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
if ! build="$(cd "$1" 2>/dev/null && pwd)"; then
  echo "no build folder: $1" >&2
  exit 2
fi
if ! root="$(cd "${2:-$src}" 2>/dev/null && pwd)"; then
  echo "no folder: $2" >&2
  exit 2
fi

cd "$root"
pages=()
[ -f README.md ] && pages+=(README.md)
for f in docs/*.md; do
  [ -f "$f" ] && pages+=("$f")
done
if [ ${#pages[@]} -eq 0 ]; then
  echo "no README.md or docs/*.md in $root" >&2
  exit 2
fi

faults=0
fault() {
  printf '%s\n' "$*"
  faults=$((faults + 1))
}

# --- What the tree offers -------------------------------------------------

# The product libraries and executables, and the folders of the tree.
product=()
for d in platform core engine render_psp net sound game ui frontend launch programs; do
  [ -d "$src/$d" ] && product+=("$src/$d")
done
tops=()
for d in "$src"/*/; do
  d="${d%/}"
  d="${d##*/}"
  [ "$d" = build ] || tops+=("$d")
done

# Every QOR_ name the code, the build files, the scripts and the tests use
# (the pages themselves and the check's fixtures do not count).
declare -A known_settings=()
while IFS= read -r name; do
  known_settings[$name]=1
done < <(grep -rhoIE 'QOR_[A-Z0-9_]+' --exclude-dir=.git --exclude-dir=build --exclude-dir=docs \
  --exclude-dir=check_fixtures --exclude=README.md "$src" | sort -u)
# The settings the executables read.
mapfile -t read_settings < <(grep -rhoIE '"QOR_[A-Z0-9_]+"' "${product[@]}" | tr -d '"' | sort -u)
# The link headers of the libraries.
mapfile -t link_headers < <(cd "$src" && find "${product[@]#"$src"/}" -name '*Link.h' | sort)

bench_built=1
if grep -q '^QOR_BENCH:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null; then
  bench_built=0
fi

is_known_setting() {
  [ -n "${known_settings[$1]:-}" ]
}

# The words the launcher quotes, among them every switch the command line
# reads (a name such as "autoexit" or "-HOST", or a prefix such as "FM_").
declare -A launcher_words=()
while IFS= read -r word; do
  launcher_words[$word]=1
done < <(grep -rhoE '"-?[A-Za-z0-9_]+"' "$src/launch" | tr -d '"' | sort -u)

# A path of the build: present in BUILD_DIR (benchmarks only where built).
build_path_exists() {
  local rel="$1"
  [ -e "$build/$rel" ] && return 0
  [ "$bench_built" = 0 ] && [ "${rel#bench/}" != "$rel" ] && return 0
  return 1
}

# Whether a word starts with a folder of the source tree.
in_source_tree() {
  local top
  for top in "${tops[@]}"; do
    [ "${1#"$top"/}" != "$1" ] && return 0
  done
  return 1
}

# A switch the command line reads: its name, or for "-FM_name.BIK" its
# prefix, quoted in the launcher's sources.
switch_known() {
  local s="${1#[-/]}" key
  key="${s%%.*}"
  [ -n "$key" ] || return 1
  [ -n "${launcher_words[$key]:-}" ] || [ -n "${launcher_words[-$key]:-}" ] && return 0
  case "$s" in
    *_*)
      key="${s%%_*}_"
      [ -n "${launcher_words[$key]:-}" ] && return 0
      ;;
  esac
  return 1
}

# The tests of a test binary's folder as "Suite.Name".
test_names() {
  grep -rhoE '^(TEST|TEST_F|TEST_P|TYPED_TEST)\([[:space:]]*[A-Za-z0-9_]+,[[:space:]]*[A-Za-z0-9_]+' "$src/tests/$1" 2>/dev/null |
    sed -E 's/^[A-Z_]+\([[:space:]]*([A-Za-z0-9_]+),[[:space:]]*([A-Za-z0-9_]+)/\1.\2/'
}

gtest_filter_matches() {
  local folder="$1" filter="$2" pattern name positive
  local -a names patterns
  mapfile -t names < <(test_names "$folder")
  positive="${filter%%-*}"
  IFS=: read -ra patterns <<< "$positive"
  for pattern in "${patterns[@]}"; do
    [ -n "$pattern" ] || continue
    local found=0
    for name in "${names[@]}"; do
      # shellcheck disable=SC2053
      if [[ $name == $pattern ]]; then
        found=1
        break
      fi
    done
    [ "$found" = 1 ] || return 1
  done
  return 0
}

# The last grep reads its whole input: with -q it would stop at the first
# match, and the writers before it would end on a broken pipe, which
# pipefail reports as a failure.
benchmark_filter_matches() {
  grep -hoE '(BENCHMARK|BENCH_RATIO)\([^)]*\)' "$src"/bench/*.cpp | sed -E 's/^[A-Z_]+\(//; s/\).*//' |
    tr ',' '\n' | sed 's/^ *//' | grep -E -- "$1" >/dev/null
}

# --- One command ----------------------------------------------------------

# Checks one simple command (its words in the array given by name).
check_simple() {
  local where="$1"
  shift
  local -a words=("$@")
  local i=0 w value program rel
  # Settings given in front of the program (their names are checked with
  # every setting the pages name).
  while [ $i -lt ${#words[@]} ] && [[ ${words[$i]} =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
    value="${words[$i]#*=}"
    if [ "${value#build/release/}" != "$value" ] && ! build_path_exists "${value#build/release/}"; then
      fault "$where: $value is not in the build"
    fi
    i=$((i + 1))
  done
  [ $i -lt ${#words[@]} ] || return 0
  program="${words[$i]}"
  i=$((i + 1))
  case "$program" in
    scripts/*)
      [ -x "$src/$program" ] || fault "$where: no such script: $program"
      ;;
    build/release/*)
      rel="${program#build/release/}"
      if ! build_path_exists "$rel"; then
        fault "$where: $program is not built"
      elif [ -e "$build/$rel" ] && [ ! -x "$build/$rel" ]; then
        fault "$where: $program cannot be run"
      fi
      ;;
    */*)
      fault "$where: no such program: $program"
      ;;
    *)
      command -v "$program" >/dev/null 2>&1 || fault "$where: no such command: $program"
      ;;
  esac

  local base="${program##*/}" first=1
  for w in "${words[@]:$i}"; do
    case "$w" in
      --gtest_filter=*)
        case "$program" in
          build/release/tests/*_tests)
            gtest_filter_matches "${base%_tests}" "${w#--gtest_filter=}" ||
              fault "$where: $w selects no test of $base"
            ;;
          *) fault "$where: $w given to $program, which is no test binary" ;;
        esac
        ;;
      --benchmark_filter=*)
        benchmark_filter_matches "${w#--benchmark_filter=}" || fault "$where: $w selects no benchmark"
        ;;
      -* | /*)
        if [ "$base" = qoron ] || [ "$base" = qoroff ] || [ "$program" = scripts/run.sh ]; then
          switch_known "$w" || fault "$where: no such switch: $w"
        fi
        ;;
      build/release/*)
        build_path_exists "${w#build/release/}" || fault "$where: $w is not in the build"
        ;;
      *)
        if [ "$first" = 1 ] && [ "$program" = scripts/fuzz.sh ]; then
          local target found=0
          for target in "$src"/tests/fuzz/*Fuzz.cpp; do
            target="${target##*/}"
            target="${target%Fuzz.cpp}"
            [ "${target,,}" = "$w" ] && found=1
          done
          [ "$found" = 1 ] || fault "$where: no such fuzz target: $w"
        elif [ "$first" = 1 ] && [ "$program" = scripts/build.sh ]; then
          grep -qE "^[[:space:]]*$w\)" "$src/$program" 2>/dev/null || fault "$where: no such configuration: $w"
        elif in_source_tree "$w" && [ ! -e "$src/$w" ]; then
          fault "$where: no such file: $w"
        fi
        ;;
    esac
    first=0
  done
}

# Splits a command line into words as the shell does with its quotes
# (without expanding anything); false when a quote does not close.
split_words() {
  local text="$1" word="" quote="" c i have=0
  words=()
  for ((i = 0; i < ${#text}; i++)); do
    c="${text:i:1}"
    if [ -n "$quote" ]; then
      if [ "$c" = "$quote" ]; then
        quote=""
      elif [ "$quote" = '"' ] && [ "$c" = "\\" ] && [ $((i + 1)) -lt ${#text} ]; then
        i=$((i + 1))
        word+="${text:i:1}"
      else
        word+="$c"
      fi
      continue
    fi
    case "$c" in
      "'" | '"') quote="$c"; have=1 ;;
      "\\") i=$((i + 1)); word+="${text:i:1}"; have=1 ;;
      ' ' | $'\t')
        if [ "$have" = 1 ]; then
          words+=("$word")
        fi
        word=""
        have=0
        ;;
      *) word+="$c"; have=1 ;;
    esac
  done
  [ "$have" = 1 ] && words+=("$word")
  [ -z "$quote" ]
}

# Checks one command line of a run or check block.
check_command() {
  local where="$1" text="$2" word
  local -a words simple
  if ! split_words "$text"; then
    fault "$where: the command's quotes do not close"
    return
  fi
  simple=()
  for word in "${words[@]}"; do
    case "$word" in
      '&&' | '||' | ';' | '|')
        [ ${#simple[@]} -gt 0 ] && check_simple "$where" "${simple[@]}"
        simple=()
        ;;
      [0-9]'>'* | '>'* | '<'*) ;;
      *) simple+=("$word") ;;
    esac
  done
  [ ${#simple[@]} -gt 0 ] && check_simple "$where" "${simple[@]}"
  return 0
}

# --- Run blocks -----------------------------------------------------------

# The source tree's entries that a scratch folder links to.
tree_entries=()
for entry in "$src"/* "$src"/.[!.]*; do
  [ -e "$entry" ] || continue
  case "${entry##*/}" in build | .git) continue ;; esac
  tree_entries+=("$entry")
done
# The runs see none of the caller's own QOR_ settings.
unset_settings=()
for v in $(compgen -e); do
  [ "${v#QOR_}" != "$v" ] && unset_settings+=(-u "$v")
done

run_block() {
  local where="$1" text="$2" scratch status=0 output
  scratch="$(mktemp -d)"
  ln -s "${tree_entries[@]}" "$scratch/"
  mkdir "$scratch/build"
  ln -s "$build" "$scratch/build/release"
  output="$(cd "$scratch" && env ${unset_settings[@]+"${unset_settings[@]}"} timeout 120 bash -euo pipefail -c "$text" 2>&1)" || status=$?
  rm -rf "$scratch"
  if [ "$status" -eq 124 ]; then
    fault "$where: the block did not end within 120 s"
  elif [ "$status" -ne 0 ]; then
    fault "$where: the block failed with exit status $status"
  fi
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20 | sed 's/^/    /'
  fi
}

# --- The pages ------------------------------------------------------------

for page in "${pages[@]}"; do
  lineno=0
  inside=0
  kind=""
  start=0
  block=""
  command=""
  command_line=0
  switch_table=0
  while IFS= read -r line || [ -n "$line" ]; do
    lineno=$((lineno + 1))
    # The settings named anywhere.
    rest="$line"
    while [[ $rest =~ (QOR_[A-Z0-9_]+)(.*)$ ]]; do
      is_known_setting "${BASH_REMATCH[1]}" || fault "$page:$lineno: no such setting: ${BASH_REMATCH[1]}"
      rest="${BASH_REMATCH[2]}"
    done
    if [ "$inside" = 0 ]; then
      if [[ $line =~ ^\`\`\`(.*)$ ]]; then
        inside=1
        start=$lineno
        block=""
        command=""
        read -ra info <<< "${BASH_REMATCH[1]}"
        kind=""
        case "${info[0]:-}" in
          sh | bash | shell | console)
            case "${info[1]:-}" in
              run | check) kind="${info[1]}" ;;
              *) fault "$page:$lineno: a shell block is marked 'sh run' or 'sh check'" ;;
            esac
            ;;
          text) kind=text ;;
          '') fault "$page:$lineno: a code block names its kind: sh run, sh check or text" ;;
          *) fault "$page:$lineno: a code block is sh run, sh check or text, not ${info[0]}" ;;
        esac
        continue
      fi
      # A switch table's first column.
      if [[ $line =~ ^\|\ *switch\ *\| ]]; then
        switch_table=1
        continue
      elif [ "$switch_table" = 1 ] && [ "${line:0:1}" = "|" ]; then
        cell="${line#|}"
        cell="${cell%%|*}"
        while [[ $cell =~ \`(-[^\`]+)\`(.*)$ ]]; do
          switch_known "${BASH_REMATCH[1]}" || fault "$page:$lineno: no such switch: ${BASH_REMATCH[1]}"
          cell="${BASH_REMATCH[2]}"
        done
      else
        switch_table=0
      fi
      # Outside the blocks: source paths in backticks and links between
      # pages.
      rest="$line"
      while [[ $rest =~ \`([^\`]+)\`(.*)$ ]]; do
        span="${BASH_REMATCH[1]}"
        rest="${BASH_REMATCH[2]}"
        if [[ $span =~ ^[A-Za-z0-9_.][A-Za-z0-9_./-]*$ ]] && in_source_tree "$span" && [ ! -e "$src/$span" ]; then
          fault "$page:$lineno: no such path: $span"
        fi
      done
      rest="$line"
      while [[ $rest =~ \]\(([^\)]+)\)(.*)$ ]]; do
        target="${BASH_REMATCH[1]}"
        rest="${BASH_REMATCH[2]}"
        case "$target" in
          http:* | https:* | mailto:* | '#'*) continue ;;
        esac
        target="${target%%#*}"
        dir=.
        [ "${page%/*}" != "$page" ] && dir="${page%/*}"
        [ -e "$dir/$target" ] || fault "$page:$lineno: the link leads nowhere: $target"
      done
      continue
    fi
    if [[ $line =~ ^\`\`\` ]]; then
      inside=0
      if [ -n "$command" ]; then
        fault "$page:$command_line: the command's last line ends in a backslash"
      fi
      if [ "$kind" = run ] && [ "$run_blocks" = 1 ]; then
        run_block "$page:$start" "$block"
      fi
      continue
    fi
    [ "$kind" = run ] || [ "$kind" = check ] || continue
    block+="$line"$'\n'
    # One command may go on over lines ending in a backslash; a comment
    # runs from " #" to the end of the line.
    text="$line"
    [ "${text:0:1}" = "#" ] && text=""
    text="${text%% #*}"
    if [ -z "$command" ]; then
      command_line=$lineno
    fi
    if [[ $text =~ ^(.*)\\[[:space:]]*$ ]]; then
      command+="${BASH_REMATCH[1]} "
      continue
    fi
    command+="$text"
    if [[ $command =~ [^[:space:]] ]]; then
      check_command "$page:$command_line" "$command"
    fi
    command=""
  done < "$page"
  if [ "$inside" = 1 ]; then
    fault "$page:$start: the code block does not end"
  fi
done

# Every setting the executables read is described, and every link header
# is in the table of links.
settings_page=""
[ -f docs/settings.md ] && settings_page="$(< docs/settings.md)"
for name in "${read_settings[@]}"; do
  [[ $settings_page == *"\`$name\`"* ]] ||
    fault "docs/settings.md: $name is read by the executables but not described"
done
layout_page=""
[ -f docs/layout.md ] && layout_page="$(< docs/layout.md)"
for header in "${link_headers[@]}"; do
  [[ $layout_page == *"\`$header\`"* ]] ||
    fault "docs/layout.md: the link header $header is not in the table of links"
done

# The front page stays short.
if [ -f README.md ]; then
  size=$(wc -c < README.md)
  if [ "$size" -ge 10240 ]; then
    fault "README.md: $size bytes; the front page stays under 10 KB (move details into docs/)"
  fi
fi

if [ "$faults" -gt 0 ]; then
  echo "$faults fault(s) in the documentation's commands and references" >&2
  exit 1
fi
echo "check-docs: ${#pages[@]} pages, every command runs or checks out"
