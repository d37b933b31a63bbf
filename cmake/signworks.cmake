# Helpers shared by every module's CMakeLists.txt.

# Output folders: what is delivered in <build>/bin, everything else apart so
# that bin holds only programs and libraries a user installs.
set(SW_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/bin)
set(SW_TESTS_DIR ${CMAKE_BINARY_DIR}/tests)
set(SW_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
set(SW_BENCH_DIR ${CMAKE_BINARY_DIR}/bench)
set(SW_EXAMPLES_DIR ${CMAKE_BINARY_DIR}/examples)

# sw_use_build_paths(<target>): tests find the programs and libraries of
# this build through these defines (each ends with '/').
function(sw_use_build_paths target)
  target_compile_definitions(${target} PRIVATE
    SW_PROGRAMS_DIR="${SW_PROGRAMS_DIR}/"
    SW_EXAMPLES_DIR="${SW_EXAMPLES_DIR}/")
endfunction()

# sw_add_shared_library(<name> EXPORTS <file> SOURCES ... [LIBS ...])
# Builds lib<name>.so exporting exactly the symbols listed in <file>
# (one name a line, '#' comments allowed) through a linker version script.
function(sw_add_shared_library name)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  file(STRINGS ${ARG_EXPORTS} lines)
  set(globals "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line AND NOT line MATCHES "^#")
      string(APPEND globals "    ${line};\n")
    endif()
  endforeach()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${script} "{\n  global:\n${globals}  local: *;\n};\n")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${script}")
  # Instrumented for libFuzzer, a library leaves the coverage and sanitizer
  # hooks to the fuzz program that loads it.
  if(NOT SW_LIBFUZZER)
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  # lib<name>.so.1 -> lib<name>.so.1.0.0, and the lib<name>.so link for builds.
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  set_property(GLOBAL APPEND PROPERTY SW_SHARED_LIBRARIES ${name})
endfunction()

# sw_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [SERIAL])
# A GoogleTest program registered with CTest test by test.
function(sw_add_test name)
  if(NOT SW_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SW_TESTS_DIR})
  sw_use_build_paths(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${SW_TESTS_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# sw_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir> [MAX_LEN <bytes>])
# A fuzz target (LLVMFuzzerTestOneInput). In the normal build it links a
# small driver that replays the corpus and then feeds mutated inputs for a
# bounded number of rounds, so the suite exercises it briefly; with clang and
# SW_LIBFUZZER=ON it links libFuzzer instead, and every library is compiled
# with coverage instrumentation (see the top-level CMakeLists.txt), so that
# libFuzzer sees the code under test and not just the harness. MAX_LEN is the
# longest input the campaign gives it (4 KiB unless said): longer inputs only
# cost time when nothing in the target reads that far.
function(sw_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  if(NOT SW_TESTS)
    # Declared for the lines after it in the module, never built.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/fuzz_driver.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
  elseif(SW_LIBFUZZER)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    # Where the campaign script finds the target's seed corpus, and how long
    # its inputs may grow.
    if(NOT ARG_MAX_LEN)
      set(ARG_MAX_LEN 4096)
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets/${name} "${ARG_CORPUS}\nmax_len=${ARG_MAX_LEN}\n")
  else()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/fuzz_driver.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name} ${ARG_CORPUS} -runs=${ARG_RUNS})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SW_FUZZ_DIR})
endfunction()

# Helper programs of tests (hosts, lock holders) are plain executables in a
# tests folder; they go beside the tests that start them.
function(sw_place_test_helpers directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${directory})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    # Unless placed elsewhere already, a target starts in the programs folder.
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(type STREQUAL "EXECUTABLE" AND output STREQUAL SW_PROGRAMS_DIR AND folder MATCHES "(^|/)(tests|testing)(/|$)")
      set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SW_TESTS_DIR})
    endif()
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    sw_place_test_helpers(${child})
  endforeach()
endfunction()

# The libraries that run simulators as peers of tests (<name>_testing) are
# built only with the tests.
function(sw_leave_out_test_libraries directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(target MATCHES "_testing$")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    sw_leave_out_test_libraries(${child})
  endforeach()
endfunction()
