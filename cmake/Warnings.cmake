# Every target of the project links this one, so warnings and Qt's safety
# switches are decided in a single place. Warnings become errors through
# CMAKE_COMPILE_WARNING_AS_ERROR (TREKKOMAT_WERROR), which CMake spells for
# each compiler.
add_library(trekkomat_warnings INTERFACE)
if(MSVC)
  # cl and clang-cl; Qt asks for /permissive-, /Zc:__cplusplus and /utf-8 itself.
  target_compile_options(trekkomat_warnings INTERFACE /W4)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(trekkomat_warnings INTERFACE -Wall -Wextra -Wpedantic -Wold-style-cast)
endif()
target_compile_definitions(trekkomat_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  QT_NO_KEYWORDS)
