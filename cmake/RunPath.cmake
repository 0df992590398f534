# Qt and everything else the programs load live where the system keeps its
# libraries, so neither the built nor the installed programs need a run path.
# CMake pads a build tree's run path with empty entries, each of which makes
# the loader search the current folder, to leave room for rewriting it on
# install; without an install run path it has nothing to make room for.
# A folder outside the system's ones (a Qt of one's own) still goes into the
# build tree's run path, unpadded.
set(CMAKE_SKIP_INSTALL_RPATH ON)
