# Compiler settings and the one function through which every program is built.

set(SUITE_WARNINGS -Wall -Wextra -Wpedantic)
# The checker and its tests: GCC 12 warns falsely on "text" + std::string
# (its bug 105329).
set(SUITE_CHECKER_WARNINGS ${SUITE_WARNINGS} -Wno-restrict)
# The programs use neither exceptions nor RTTI; leaving them out keeps the
# binaries small and start-up short.
set(SUITE_LEAN -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections)
set(SUITE_BIN_DIR ${PROJECT_BINARY_DIR}/bin)

# add_console_program(NAME SOURCE): the executable NAME, built from its
# family's SOURCE and the shared entry (programs/entry.cpp), linked with
# common as built for the programs' C library (cmake/libc.cmake) and installed
# into bin/.
function(add_console_program name source)
  add_executable(${name} ${source} ${PROJECT_SOURCE_DIR}/programs/entry.cpp)
  get_filename_component(folder ${source} DIRECTORY)
  target_include_directories(${name} PRIVATE ${folder} ${PROJECT_SOURCE_DIR}/programs)
  # The program's own row of the catalog is found by this name.
  target_compile_definitions(${name} PRIVATE SUITE_PROGRAM="${name}")
  target_link_libraries(${name} PRIVATE common_programs)
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS} ${SUITE_LEAN})
  # Code and read-only data in one segment: fewer mappings for exec to set
  # up at every start.
  target_link_options(${name} PRIVATE -Wl,--gc-sections -Wl,-z,noseparate-code)
  # Either way no run loads a shared C++ runtime.
  if(SUITE_STATIC)
    target_link_options(${name} PRIVATE -static)
  else()
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAMS ${name})
endfunction()
