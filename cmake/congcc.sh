#!/bin/sh
# Compiler launcher: runs the compile line CMake wrote with g++ in place of its compiler (see the
# top CMakeLists.txt: the sources that include qpdf's headers, in a build with clang).
shift
exec g++ "$@"
