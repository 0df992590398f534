# What ships on Windows, in one description: the install rules below put the
# programs, the Qt and MinGW runtime DLLs, Qt's plugins and Dutch texts, the
# example language file and the README into one folder; CPack zips that
# folder (scripts/windows/build.sh) and scripts/package-windows.sh makes the
# NSIS installer of the zip's content with the scripts configured here.
if(NOT WIN32)
  return()
endif()

# The programs (src/app, src/cli) gather what they import into the
# trekkomat_runtime set, and so do Qt's DLLs and plugins here. CMake 3.25
# looks imported names up in lower case, which finds the MinGW runtime's
# lib*.dll but none of Qt's Qt6*.dll on a case-sensitive file system, so
# Qt's come as the imported targets the programs link. The runtime is looked
# for in the compiler's own library folders; every other DLL is Windows' own.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${CMAKE_OBJDUMP})
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport
        RUNTIME_DEPENDENCY_SET trekkomat_runtime RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin
        RUNTIME_DEPENDENCY_SET trekkomat_runtime LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin
        RUNTIME_DEPENDENCY_SET trekkomat_runtime LIBRARY DESTINATION styles)
install(RUNTIME_DEPENDENCY_SET trekkomat_runtime DESTINATION .
        PRE_INCLUDE_REGEXES "^lib"
        PRE_EXCLUDE_REGEXES ".*"
        DIRECTORIES ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})

# Qt's own Dutch texts (the save dialog, the message boxes), which the window
# loads from translations beside it. A Qt for Windows without them takes the
# host's: the files are the same for every platform, and a cross build's
# host Qt is of the same version.
find_file(TREKKOMAT_QT_DUTCH qtbase_nl.qm
          PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} ${QT_HOST_PATH}/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${TREKKOMAT_QT_DUTCH} DESTINATION translations)

# Beside the program an english.lng would replace the Dutch texts, so the
# translation ships as an example to copy there.
install(FILES ${PROJECT_SOURCE_DIR}/lang/english.lng DESTINATION examples)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in
               ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

# The zip: Trekkomat-<release>-win64.zip with a folder of the same name.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Trekkomat)
set(CPACK_PACKAGE_VENDOR Trekkomat)
set(CPACK_PACKAGE_VERSION ${TREKKOMAT_RELEASE_VERSION})
set(CPACK_PACKAGE_FILE_NAME Trekkomat-${TREKKOMAT_RELEASE_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/deploy)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Debug information is most of the MinGW runtime's size and of no use to a
# user; CPack's own stripping reaches the project's programs only.
set(CPACK_TREKKOMAT_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPackage.cmake)
include(CPack)

# The NSIS scripts of the installer, with the project's names and versions
# filled in.
set(trekkomat_nsis ${PROJECT_SOURCE_DIR}/resources/windows)
configure_file(${trekkomat_nsis}/trekkomat.nsh.in ${PROJECT_BINARY_DIR}/installer/trekkomat.nsh @ONLY)
configure_file(${trekkomat_nsis}/setup.nsi ${PROJECT_BINARY_DIR}/installer/setup.nsi COPYONLY)
configure_file(${trekkomat_nsis}/uninstall.nsi ${PROJECT_BINARY_DIR}/installer/uninstall.nsi COPYONLY)
