#!/bin/sh
# Checks what the test run needs (with "bench": what the benchmark needs
# besides); installs what is missing when run as root, otherwise prints the
# one command that installs it.
missing=""
what="test"
need() { # package, test command
  if ! sh -c "$2" >/dev/null 2>&1; then missing="$missing $1"; fi
}
need make "command -v make"
need cmake "command -v cmake"
need g++ "command -v g++"
need clang "command -v clang++"
need libclang-rt-dev "ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a"
need libgtest-dev "test -f /usr/include/gtest/gtest.h"
need python3-pyte "/usr/bin/python3 -c 'import pyte'"
if [ "$1" = bench ]; then
  # The ncurses program the bench compares with, and the frames' recorder.
  what="bench"
  need libncurses-dev "test -f /usr/include/ncursesw/curses.h"
  need strace "command -v strace"
fi
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing $what prerequisites:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q $missing && exit 0
  echo "apt-get could not install:$missing" >&2
  exit 1
fi
echo "Missing $what prerequisites. Install them with:" >&2
echo "  sudo apt-get install -y$missing" >&2
exit 1
