# The checker's tree as docs/layout.md draws it: a folder per stage of a
# case's way, each including only itself and the stages before it, so no two
# folders include each other, directly or round a loop; process/ includes
# nothing of the checker; no folder holds more than 24 files; the checker's
# own folder holds the entry point, its build file and a README only.
#
#   cmake -DCHECKER=<source>/checker -P checker_layout.cmake

cmake_minimum_required(VERSION 3.25)

set(stages shared runs intake cases judging reports bundles command_line)
set(most_files_a_folder 24)
set(problems "")

file(GLOB top_files RELATIVE ${CHECKER} ${CHECKER}/*)
foreach(entry IN LISTS top_files)
    if(NOT IS_DIRECTORY ${CHECKER}/${entry} AND NOT entry MATCHES "^(main\\.cpp|CMakeLists\\.txt|README\\.md)$")
        list(APPEND problems "checker/${entry} is in no stage's folder")
    endif()
    if(IS_DIRECTORY ${CHECKER}/${entry} AND NOT entry STREQUAL "process" AND NOT entry IN_LIST stages)
        list(APPEND problems "checker/${entry}/ is not a stage of the include order")
    endif()
endforeach()

# Which folder holds each header: an include names a header by its file name.
foreach(folder IN LISTS stages ITEMS process)
    file(GLOB files RELATIVE ${CHECKER}/${folder} ${CHECKER}/${folder}/*)
    list(LENGTH files count)
    if(count GREATER most_files_a_folder)
        list(APPEND problems "checker/${folder}/ holds ${count} files, more than ${most_files_a_folder}")
    endif()
    foreach(file IN LISTS files)
        set(folder_of_${file} ${folder})
    endforeach()
endforeach()

function(stage_rank folder out)
    if(folder STREQUAL "process")
        set(${out} -1 PARENT_SCOPE)  # below every stage
    elseif(folder STREQUAL "main")
        set(${out} 100 PARENT_SCOPE)  # above every stage
    else()
        list(FIND stages ${folder} rank)
        set(${out} ${rank} PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${CHECKER} ${CHECKER}/*.cpp ${CHECKER}/*.hpp)
foreach(source IN LISTS sources)
    if(source STREQUAL "main.cpp")
        set(folder main)
    else()
        string(REGEX REPLACE "/.*" "" folder ${source})
    endif()
    stage_rank(${folder} rank)
    file(STRINGS ${CHECKER}/${source} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
        if(included MATCHES "^process/")
            set(included_folder process)
        elseif(folder STREQUAL "process" AND EXISTS ${CHECKER}/process/${included})
            set(included_folder process)
        elseif(DEFINED folder_of_${included})
            set(included_folder ${folder_of_${included}})
        else()
            continue()  # common/'s or the programs' headers, or the system's
        endif()
        stage_rank(${included_folder} included_rank)
        if(included_rank GREATER rank)
            list(APPEND problems "checker/${source} includes ${included} of ${included_folder}/, a later stage")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "the checker's layout:\n  ${text}")
endif()
