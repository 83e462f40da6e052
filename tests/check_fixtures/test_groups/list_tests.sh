#!/bin/sh
# Stands in for a test binary: prints a test list as GoogleTest does,
# with a suite of tests that each need a process of their own and a
# parameterised suite whose comments hold list and bracket characters.
cat <<'LIST'
FirstTest.
  Alpha
  Beta
AloneOwnProcess.
  One
  Two
Floors/PawnFloors.  # TypeParam = int
  Reaches/0  # GetParam() = {"a;b", [1]}
  Reaches/1  # GetParam() = ]==]
LastTest.
  Gamma
LIST
