# Every target of the project links this one, so warnings and Qt's safety
# switches are decided in a single place. TREKKOMAT_WERROR makes the
# warnings errors, in each compiler's own spelling.
add_library(trekkomat_warnings INTERFACE)
if(MSVC)
  # cl and clang-cl; Qt asks for /permissive-, /Zc:__cplusplus and /utf-8 itself.
  target_compile_options(trekkomat_warnings INTERFACE /W4 $<$<BOOL:${TREKKOMAT_WERROR}>:/WX>)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(trekkomat_warnings INTERFACE -Wall -Wextra -Wpedantic -Wold-style-cast
                                                      $<$<BOOL:${TREKKOMAT_WERROR}>:-Werror>)
endif()
target_compile_definitions(trekkomat_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  QT_NO_KEYWORDS)
