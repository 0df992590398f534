# Every target of the project links this one, so warnings and Qt's safety
# switches are decided in a single place.
add_library(trekkomat_warnings INTERFACE)
target_compile_options(trekkomat_warnings INTERFACE -Wall -Wextra -Wpedantic -Wold-style-cast)
if(TREKKOMAT_WERROR)
  target_compile_options(trekkomat_warnings INTERFACE -Werror)
endif()
target_compile_definitions(trekkomat_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  QT_NO_KEYWORDS)
