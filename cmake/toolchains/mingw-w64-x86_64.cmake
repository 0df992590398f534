# Cross build for 64-bit Windows with Debian's MinGW-w64 (GCC, POSIX threads,
# so std::thread and friends work).
#
# Qt for Windows is used through its own toolchain file, which loads this one:
#   cmake -DCMAKE_TOOLCHAIN_FILE=<qt>/lib/cmake/Qt6/qt.toolchain.cmake
#         -DQT_CHAINLOAD_TOOLCHAIN_FILE=<this file>
#         -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
# scripts/windows/build.sh does exactly that; scripts/windows/qt.sh builds Qt
# itself with this file alone.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Headers and libraries come from the MinGW sysroot (and the Qt prefix that
# Qt's toolchain file adds); programs such as moc come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest then runs each test program under Wine. The wrapper finds the Qt
# DLLs through the build folder's CMakeCache.txt (Qt6_DIR) and the MinGW
# runtime DLLs through the compiler.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(_trekkomat_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_trekkomat_root}/scripts/windows/wine-run.sh")
endif()
