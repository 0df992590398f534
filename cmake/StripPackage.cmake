# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of the Windows
# zip: every program and DLL loses its debug information and symbols, which
# the loader does not need.
file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_DIRECTORY}/*.exe" "${CPACK_TEMPORARY_DIRECTORY}/*.dll")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${CPACK_TREKKOMAT_STRIP} --strip-unneeded ${binary} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
