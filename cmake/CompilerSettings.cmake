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

# Precompiled headers: most of a file's compile time here is spent parsing Qt and GoogleTest
# headers, the same in every file of a target. Each file still includes what it uses, so a build
# with QG_PCH=OFF must compile too.
# A compiler cache (ccache) does better on its own and caches nothing that uses a precompiled
# header unless told to be sloppy, so with a compiler launcher the default is off.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(qg_pch_default OFF)
else()
  set(qg_pch_default ON)
endif()
option(QG_PCH "Precompile the Qt, standard library and GoogleTest headers most files use"
       ${qg_pch_default})
set(QG_PCH_CORE <QByteArray> <QByteArrayView> <QString> <QStringList> <QStringView> <algorithm>
                <functional> <memory> <optional> <vector>)
set(QG_PCH_WIDGETS ${QG_PCH_CORE} <QAction> <QApplication> <QDialog> <QFileInfo> <QLabel>
                   <QLineEdit> <QMenu> <QObject> <QWidget>)
function(qg_precompile target)
  if(QG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
# Small libraries built with the same flags share a bigger one's header instead of making their own.
function(qg_precompile_like target other)
  if(QG_PCH)
    target_precompile_headers(${target} REUSE_FROM ${other})
  endif()
endfunction()
