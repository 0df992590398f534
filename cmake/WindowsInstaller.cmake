# The NSIS scripts of the Windows installer, copied into the build folder's
# installer/ with the project's names and versions filled in;
# scripts/package-windows.sh runs makensis on them once the ready folder is
# made.
if(NOT WIN32)
  return()
endif()

set(TREKKOMAT_RELEASE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(trekkomat_nsis ${PROJECT_SOURCE_DIR}/resources/windows)
configure_file(${trekkomat_nsis}/trekkomat.nsh.in ${PROJECT_BINARY_DIR}/installer/trekkomat.nsh @ONLY)
configure_file(${trekkomat_nsis}/setup.nsi ${PROJECT_BINARY_DIR}/installer/setup.nsi COPYONLY)
configure_file(${trekkomat_nsis}/uninstall.nsi ${PROJECT_BINARY_DIR}/installer/uninstall.nsi COPYONLY)
