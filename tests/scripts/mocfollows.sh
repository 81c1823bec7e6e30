#!/usr/bin/env bash
# A header with signals added to a built folder gets its moc in the next
# build, with nothing else done; and a build right after a build has
# nothing to do. A scratch project globs its sources as ours do and uses
# the project's own cmake/autogenfollowssources.cmake; only its moc step is
# built, which needs no compiler.
# Usage: mocfollows.sh <project root>
set -uo pipefail
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qb-mocfollows.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$scratch/src/lib"
cat > "$scratch/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(scratch CXX)
set(CMAKE_AUTOMOC ON)
find_package(Qt5 REQUIRED COMPONENTS Core)
file(GLOB LIB_SOURCES CONFIGURE_DEPENDS lib/*.cpp lib/*.h)
add_library(lib STATIC \${LIB_SOURCES})
target_link_libraries(lib PUBLIC Qt5::Core)
add_executable(probe main.cpp)
target_link_libraries(probe PRIVATE lib)
include($root/cmake/autogenfollowssources.cmake)
qb_autogen_follows_sources(\${PROJECT_SOURCE_DIR})
CMAKE
header() {
  printf '#include <QObject>\nclass %s : public QObject\n{\n    Q_OBJECT\nsignals:\n    void changed();\n};\n' "$1" \
    > "$scratch/src/lib/$2.h"
  printf '#include "%s.h"\n' "$2" > "$scratch/src/lib/$2.cpp"
}
header First first
printf '#include "lib/first.h"\nint main()\n{\n    First f;\n    emit f.changed();\n}\n' > "$scratch/src/main.cpp"
build() {
  cmake --build "$scratch/build" -j1 --target lib_autogen > "$scratch/build.log" 2>&1 \
    || { cat "$scratch/build.log"; fail "$1"; }
}
mocced() { grep -q "moc_$1.cpp" "$scratch/build/lib_autogen/mocs_compilation.cpp"; }

cmake -S "$scratch/src" -B "$scratch/build" -G Ninja > /dev/null || fail "configure"
build "first build"
mocced first || fail "no moc for the first header"
build "second build"
grep -q 'no work to do' "$scratch/build.log" || { cat "$scratch/build.log"; fail "a build right after a build did work"; }

header Second second
printf '#include "lib/first.h"\n#include "lib/second.h"\nint main()\n{\n    First f;\n    Second s;\n    emit f.changed();\n    emit s.changed();\n}\n' \
  > "$scratch/src/main.cpp"
build "the build after a header with signals was added"
mocced second || fail "the header with signals added to a built folder got no moc"
echo "PASS"
