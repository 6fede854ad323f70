# The kinds of target in this project. Whatever belongs to the product is built straight into the
# product home, build/home, and installed to the same place below the prefix.

set(TARVIX_HOME ${PROJECT_BINARY_DIR}/home)
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

# Gives a target the public headers of the current folder, if it has any.
function(tarvix_public_headers target)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
  endif()
endfunction()

# tarvix_component(<name> SOURCES <file>... [LINK <library>...])
# Code that is linked into whoever uses it. Its private headers are named from the project's root.
function(tarvix_component name)
  cmake_parse_arguments(arg "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  tarvix_public_headers(${name})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${name} PUBLIC ${arg_LINK})
endfunction()

# tarvix_library(<name> DESCRIPTION <text> [EXPORTS <file>] [DIRECTORY <folder of the home>]
#                [SOURCES <file>...] [COMPONENTS <component>...] [LINK <library>...]
#                [PUBLIC_LINK <library>...] [FOR_TESTS])
# A shared library that exports what its list names (exports.txt unless given) and nothing else.
# COMPONENTS go in whole. A library FOR_TESTS stays out of the home.
function(tarvix_library name)
  cmake_parse_arguments(arg "FOR_TESTS" "DESCRIPTION;EXPORTS;DIRECTORY"
                        "SOURCES;COMPONENTS;LINK;PUBLIC_LINK" ${ARGN})
  if(NOT arg_EXPORTS)
    set(arg_EXPORTS exports.txt)
  endif()
  if(NOT arg_DIRECTORY)
    set(arg_DIRECTORY lib)
  endif()
  get_filename_component(exports ${arg_EXPORTS} ABSOLUTE)

  set(note ${CMAKE_CURRENT_BINARY_DIR}/${name}_note.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/module_note.cpp.in ${note} @ONLY)
  add_library(${name} SHARED ${arg_SOURCES} ${note})
  tarvix_public_headers(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  foreach(library IN LISTS arg_PUBLIC_LINK)
    # A component is linked into the library itself, so an installed caller needs only its headers.
    if(TARGET ${library})
      get_target_property(type ${library} TYPE)
      if(type STREQUAL STATIC_LIBRARY)
        set(library $<BUILD_INTERFACE:${library}>)
      endif()
    endif()
    target_link_libraries(${name} PUBLIC ${library})
  endforeach()
  if(arg_COMPONENTS)
    target_link_libraries(${name} PRIVATE ${arg_COMPONENTS})
    # One entry for all: of two entries of a feature, only the last would hold.
    list(JOIN arg_COMPONENTS "," components)
    set_property(TARGET ${name} APPEND PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${components}")
  endif()
  _tarvix_export_only(${name} ${exports})
  if(NOT TARVIX_FUZZ)  # clang leaves the sanitizers' run time to the program
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()

  if(arg_FOR_TESTS)
    return()
  endif()
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TARVIX_HOME}/${arg_DIRECTORY})
  tarvix_install_library(${name} ${arg_DIRECTORY} "${arg_DESCRIPTION}" "${arg_PUBLIC_LINK}")
  add_test(NAME Exports.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-exports $<TARGET_FILE:${name}> ${exports})
endfunction()

# An export list has one name or pattern a line, in ordinal order, and # comments.
function(_tarvix_export_only target exports)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${exports})
  file(READ ${exports} names)
  string(REGEX REPLACE "#[^\n]*" "" names "${names}")
  string(REGEX MATCHALL "[^ \t\n]+" names "${names}")
  list(JOIN names "; " names)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${script} @ONLY
       CONTENT "{ global: extern \"C++\" { @names@; }; local: *; };\n")
  target_link_options(${target} PRIVATE LINKER:--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# tarvix_executable(<name> <output directory> SOURCES <file>... [LINK <library>...])
function(tarvix_executable name directory)
  cmake_parse_arguments(arg "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${directory})
endfunction()

# A program of the product, in the home's bin/.
function(tarvix_program name)
  tarvix_executable(${name} ${TARVIX_HOME}/bin ${ARGN})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# A far end for tests, examples and benchmarks, in build/peers.
function(tarvix_peer name)
  tarvix_executable(${name} ${PROJECT_BINARY_DIR}/peers ${ARGN})
endfunction()

# A short caller of the public headers, in build/examples.
function(tarvix_example name)
  tarvix_executable(${name} ${PROJECT_BINARY_DIR}/examples ${ARGN})
endfunction()

# tarvix_home_files(<target> <folder of the home> <file>...)
function(tarvix_home_files target directory)
  set(copies)
  foreach(file IN LISTS ARGN)
    get_filename_component(source ${file} ABSOLUTE)
    get_filename_component(leaf ${file} NAME)
    set(copy ${TARVIX_HOME}/${directory}/${leaf})
    add_custom_command(OUTPUT ${copy} DEPENDS ${source}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy})
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${copies})
  install(FILES ${ARGN} DESTINATION ${directory})
endfunction()

# tarvix_test(<name> SOURCES <file>... [LINK <library>...] [LABELS <label>...])
# GoogleTest cases; CTest runs each in a process of its own. Every case carries the label <name>
# and the LABELS given; tests_<label> builds the tests of one of those, such as tests_threads for
# the tests that start threads, which also run under ThreadSanitizer.
function(tarvix_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LINK;LABELS" ${ARGN})
  tarvix_executable(${name} ${PROJECT_BINARY_DIR}/tests SOURCES ${arg_SOURCES}
                    LINK ${arg_LINK} test_support GTest::gmock_main)
  target_compile_options(${name} PRIVATE -O0)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 120 LABELS ${name})
  if(NOT arg_LABELS)
    return()
  endif()
  # The cases are only known when CTest runs, as ${name}_TESTS, so a file of ours that CTest reads
  # after the list labels them. (The properties of the discovery itself take a single label.)
  set(labelling ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  set(labels ${name} ${arg_LABELS})
  file(CONFIGURE OUTPUT ${labelling} @ONLY
       CONTENT "set_tests_properties(\${@name@_TESTS} PROPERTIES LABELS \"@labels@\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labelling})
  foreach(label IN LISTS arg_LABELS)
    if(NOT TARGET tests_${label})
      add_custom_target(tests_${label})
    endif()
    add_dependencies(tests_${label} ${name})
  endforeach()
endfunction()

# tarvix_fuzzer(<name> [LINK <library>...])
# fuzz/<name>_fuzzer.cpp. Without TARVIX_FUZZ it is a test that replays fuzz/corpus/<name>.
function(tarvix_fuzzer name)
  cmake_parse_arguments(arg "" "" "LINK" ${ARGN})
  set(target ${name}_fuzzer)
  tarvix_executable(${target} ${PROJECT_BINARY_DIR}/fuzz SOURCES ${target}.cpp LINK ${arg_LINK})
  add_dependencies(fuzzers ${target})
  if(TARVIX_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${target} PRIVATE fuzz_replay)
    add_test(NAME Corpus.${name} COMMAND ${target} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
endfunction()

# tarvix_benchmark(<name> [LINK <library>...])
# bench/<name>.cpp, a program of figures in build/bench that bench/run measures.
function(tarvix_benchmark name)
  cmake_parse_arguments(arg "" "" "LINK" ${ARGN})
  set(target ${name}_bench)
  tarvix_executable(${target} ${PROJECT_BINARY_DIR}/bench SOURCES ${name}.cpp
                    LINK bench_main ${arg_LINK})
  add_dependencies(benchmarks ${target})
endfunction()
