# The C library the programs are linked against, statically: musl when its
# GCC specs file is installed (Debian's musl-tools), else glibc. glibc's
# static start-up probes the CPU with dozens of cpuid instructions, each one
# slow on a virtual machine; musl's does not. Only the programs and their copy
# of common/ follow this choice: tests, tools and benchmarks built in-process
# stay on the host's glibc and its full C++ runtime.

set(SUITE_LIBC "" CACHE STRING "C library of the programs: musl or glibc (empty: musl when found)")
set_property(CACHE SUITE_LIBC PROPERTY STRINGS "" musl glibc)

find_file(SUITE_MUSL_SPECS musl-gcc.specs
          PATHS /usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-musl /usr/lib/musl/lib
                /usr/local/musl/lib
          NO_DEFAULT_PATH
          DOC "musl's GCC specs file")

# Why musl cannot be used here, or empty.
set(suite_no_musl "")
if(NOT SUITE_MUSL_SPECS OR NOT EXISTS "${SUITE_MUSL_SPECS}")
  set(suite_no_musl "musl-gcc.specs not found (Debian package musl-tools)")
elseif(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_C_COMPILER_ID STREQUAL "GNU")
  set(suite_no_musl "musl's specs file needs GCC, not ${CMAKE_CXX_COMPILER_ID}")
elseif(NOT SUITE_STATIC)
  set(suite_no_musl "SUITE_STATIC is off and musl is linked statically only")
endif()

if(SUITE_LIBC STREQUAL "")
  if(suite_no_musl)
    set(SUITE_PROGRAM_LIBC glibc)
    message(STATUS "Programs link against glibc: ${suite_no_musl}")
  else()
    set(SUITE_PROGRAM_LIBC musl)
  endif()
elseif(SUITE_LIBC STREQUAL "musl")
  if(suite_no_musl)
    message(FATAL_ERROR "SUITE_LIBC=musl: ${suite_no_musl}")
  endif()
  set(SUITE_PROGRAM_LIBC musl)
elseif(SUITE_LIBC STREQUAL "glibc")
  set(SUITE_PROGRAM_LIBC glibc)
else()
  message(FATAL_ERROR "SUITE_LIBC must be musl, glibc or empty, not '${SUITE_LIBC}'")
endif()
# Kept where scripts can read the choice made (bench/run).
set(SUITE_PROGRAM_LIBC ${SUITE_PROGRAM_LIBC} CACHE INTERNAL "C library of the programs")

if(SUITE_PROGRAM_LIBC STREQUAL "musl")
  # The specs file swaps the C headers, start files and libraries for musl's
  # and drops every other include directory. The C++ headers still come from
  # g++'s libstdc++, put back ahead of musl's C headers (their <cstdlib> and
  # the like include the C header next in the search order); only the header
  # part of libstdc++ is used, its library is never linked.
  set(suite_cxx_headers "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(dir MATCHES "/c\\+\\+/")
      list(APPEND suite_cxx_headers "SHELL:-isystem ${dir}")
    endif()
  endforeach()
  add_library(suite_musl INTERFACE)
  target_compile_options(suite_musl INTERFACE
    -specs=${SUITE_MUSL_SPECS}
    "$<$<COMPILE_LANGUAGE:CXX>:${suite_cxx_headers}>"
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/musl/glibc-answers.h>")
  # No default libraries: g++ would add libstdc++, which is built for glibc.
  # A program that came to need it fails to link here rather than pulling in
  # glibc-only code.
  target_link_options(suite_musl INTERFACE -specs=${SUITE_MUSL_SPECS} -static -nodefaultlibs)
  target_link_libraries(suite_musl INTERFACE c gcc)
endif()
