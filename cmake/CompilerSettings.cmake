# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler settings shared by every target of the project.
#   QG_WERROR   warnings are errors (CI turns it on)
#   QG_SANITIZE build with AddressSanitizer and UndefinedBehaviorSanitizer
option(QG_WERROR "Treat compiler warnings as errors" OFF)
option(QG_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(QG_SANITIZE)
  # Every object and the link must agree, so these apply to the whole build.
  # Any report ends the process with a failure, so a test run under them fails on the first fault.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # Reports need file and line only; full debug information costs compile and link time.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()

# The project's own targets get the warnings (third-party code is not built here).
function(qg_compile_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
