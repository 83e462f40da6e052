#!/usr/bin/env bash
# Lists every writable global of the engine's libraries that is neither in
# the memory image's section ("qor_image", platform/ImageSection.h) nor on
# the allow list, and fails when there is one:
#
#   scripts/check-image-globals.sh ALLOW_LIST LIBRARY.a...
#
# Writable globals are the objects in .data, .bss and their thread-local
# and per-symbol forms, function-local statics and anonymous-namespace ones
# included; read-only data (constants, virtual tables, type information)
# never counts. A guard variable follows the static it guards, but a static
# in the image that is initialised on first use is reported: its guard lies
# outside the image, so a restored process would initialise it again.
#
# Each line of the allow list is "FILE: NAME  # reason", where FILE is the
# object's source file name (Foo.cpp), NAME the demangled name, and "*" in
# either matches any text. Every entry needs its reason, after white space
# and "#". Lines starting with "#" are comments.
set -euo pipefail
export LC_ALL=C

if [ $# -lt 2 ]; then
  echo "usage: $0 ALLOW_LIST LIBRARY.a..." >&2
  exit 2
fi
allow="$1"
shift
if [ ! -f "$allow" ]; then
  echo "no allow list: $allow" >&2
  exit 2
fi

symbols=$(
  for lib in "$@"; do
    if [ ! -f "$lib" ]; then
      echo "no library: $lib" >&2
      exit 2
    fi
    # objdump -t: "VALUE FLAGS SECTION<tab>SIZE NAME"; the seventh flag
    # column is "O" for data objects.
    objdump -t "$lib" | awk -v lib="$(basename "$lib")" '
      / file format / { member = $1; sub(/:$/, "", member); next }
      substr($0, 24, 1) == "O" {
        split($0, parts, "\t")
        n = split(parts[1], left, " ")
        section = left[n]
        split(parts[2], right, " ")
        printf "%s\t%s\t%s\t%s\n", lib, member, section, right[2]
      }'
  done | c++filt)

printf '%s\n' "$symbols" | awk -F'\t' -v allowfile="$allow" '
  function globre(g,    out, i, c) {
    out = ""
    for (i = 1; i <= length(g); i++) {
      c = substr(g, i, 1)
      if (c == "*") out = out ".*"
      else if (index("\\^$.[]|()?+{}/", c)) out = out "\\" c
      else out = out c
    }
    return "^" out "$"
  }
  BEGIN {
    bad = 0
    while ((getline line < allowfile) > 0) {
      lineno++
      if (line ~ /^[ \t]*(#|$)/) continue
      # The reason starts at the first "#" after white space (a name may
      # hold "#" itself, as lambdas do).
      hash = match(line, /[ \t]#/)
      reason = hash ? substr(line, hash + 2) : ""
      pattern = hash ? substr(line, 1, hash) : line
      sub(/[ \t]+$/, "", pattern); sub(/^[ \t]+/, "", pattern)
      gsub(/^[ \t]+|[ \t]+$/, "", reason)
      if (reason == "" || pattern !~ /^[^:]+: /) {
        printf "%s:%d: an entry is \"FILE: NAME  # reason\"\n", allowfile, lineno
        bad = 1
        continue
      }
      count++
      patterns[count] = pattern
      regexes[count] = globre(pattern)
      where[count] = lineno
    }
    if (bad) exit 2
  }
  NF == 4 {
    lib = $1; member = $2; section = $3; name = $4
    file = member; sub(/\.o$/, "", file)
    if (section == "qor_image") {
      imaged[member SUBSEP name] = 1
      next
    }
    # What the sanitizers and coverage add is theirs, not the engine'"'"'s.
    if (name ~ /^(__odr_asan|___?asan|__ubsan|__sancov|__llvm_)/) next
    writable = (section ~ /^\.(data|bss|tdata|tbss)(\.|$)/ && section !~ /^\.data\.rel\.ro(\.|$)/) || section == "*COM*"
    if (!writable) next
    if (name ~ /^guard variable for /) {
      guards[++guardcount] = lib "\t" member "\t" substr(name, 20)
      next
    }
    key = file ": " name
    for (i = 1; i <= count; i++)
      if (key ~ regexes[i]) { used[i] = 1; next }
    if (!((lib, member, name) in shown)) {
      shown[lib, member, name] = 1
      kind = section
      if (match(section, /^\.[a-z]+\./)) kind = substr(section, 1, RLENGTH - 1)
      printf "%s(%s): %s (%s) is neither in the engine image nor on the allow list\n", lib, member, name, kind
      found++
    }
  }
  END {
    if (bad) exit 2
    for (g = 1; g <= guardcount; g++) {
      split(guards[g], f, "\t")
      if ((f[2] SUBSEP f[3]) in imaged) {
        printf "%s(%s): %s is in the engine image but initialised on first use; its guard is not\n", f[1], f[2], f[3]
        found++
      }
    }
    for (i = 1; i <= count; i++)
      if (!(i in used))
        printf "%s:%d: note: \"%s\" matches no global\n", allowfile, where[i], patterns[i] > "/dev/stderr"
    if (found) {
      printf "%d global(s) without a decision: define each with ENGINE_IMAGE_DATA or add it to %s with its reason\n", found, allowfile > "/dev/stderr"
      exit 1
    }
  }'
