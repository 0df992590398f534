# The version record, the manifest (common controls 6, as invoker) and the
# icon of a Windows program file, made from the project's one version number.
string(REPLACE "." "," TREKKOMAT_FILE_VERSION_COMMAS "${PROJECT_VERSION}")
string(REPLACE "." "," TREKKOMAT_PRODUCT_VERSION_COMMAS "${TREKKOMAT_PRODUCT_VERSION}")
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/resources/trekkomat.manifest.in
                 ${PROJECT_BINARY_DIR}/trekkomat.manifest @ONLY)
endif()

function(trekkomat_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(TREKKOMAT_FILE_DESCRIPTION "${description}")
  get_target_property(TREKKOMAT_INTERNAL_NAME ${target} OUTPUT_NAME)
  if(NOT TREKKOMAT_INTERNAL_NAME)
    set(TREKKOMAT_INTERNAL_NAME ${target})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/trekkomat.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${PROJECT_SOURCE_DIR}/resources/trekkomat.ico;${PROJECT_BINARY_DIR}/trekkomat.manifest")
endfunction()
