# quillmark_test_in_plain_locale(test)
#   The program's texts, formats and the system's messages follow the
#   user's locale: a test sees the same plain one on every machine, whatever
#   its user's (Wine's tests keep the Traditional Chinese locale their prefix
#   runs in).
function(quillmark_test_in_plain_locale test)
  if(NOT WIN32)
    # glibc reads LANGUAGE beside a C.UTF-8 locale: empty is unset.
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LC_ALL=C.UTF-8" "LANGUAGE=")
  endif()
endfunction()

# quillmark_add_test(NAME name SOURCES ... LIBS ... [WIDGETS] [XVFB] [COST n])
#   One GoogleTest executable registered with CTest.
#   WIDGETS: runs real Qt widgets without a display (offscreen platform).
#   XVFB:    end-to-end; the test command runs under its own Xvfb server.
#   COST:    how long the test runs compared with the others, so that a
#            parallel ctest starts the long ones first.
#   LIBS may name test support made by quillmark_add_test_support.
function(quillmark_add_test)
  cmake_parse_arguments(T "WIDGETS;XVFB" "NAME;COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(T_XVFB)
    add_test(NAME ${T_NAME}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/run-under-xvfb $<TARGET_FILE:${T_NAME}>)
    # Alone, so that a window manager started by the test is not starved
    # by a busy machine while it takes over the screen.
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" RUN_SERIAL ON)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(T_WIDGETS)
      set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
  set_tests_properties(${T_NAME} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  quillmark_test_in_plain_locale(${T_NAME})
  if(T_COST)
    set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
  endif()
endfunction()

# quillmark_add_test_support(NAME name SOURCES ... LIBS ...)
#   Sources that several test programs share, compiled once (and only when
#   a program needs them): each program that names it in its LIBS links
#   its object files, all of them, so that classes registering themselves
#   from static objects are there.
function(quillmark_add_test_support)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${T_NAME} OBJECT EXCLUDE_FROM_ALL ${T_SOURCES})
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} GTest::gtest)
  target_include_directories(${T_NAME} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
endfunction()

# The fuzz targets live in the sanitized build when its compiler has
# libFuzzer (clang): QUILLMARK_FUZZERS asks for them, QUILLMARK_LIBFUZZER
# tells whether they are built. The libraries they reach are instrumented
# for the fuzzer's coverage (quillmark_instrument_for_fuzzing), so that one
# build serves the tests and the fuzzers; the rest of the code is not.
option(QUILLMARK_FUZZERS "Build the fuzz targets and run each for a while as a test (clang with libFuzzer)" OFF)
set(QUILLMARK_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs in its test")
set(QUILLMARK_LIBFUZZER OFF)
if(QUILLMARK_FUZZERS)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
  check_cxx_source_compiles("extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }"
                            QUILLMARK_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(QUILLMARK_HAVE_LIBFUZZER)
    set(QUILLMARK_LIBFUZZER ON)
  else()
    message(STATUS "libFuzzer not available with ${CMAKE_CXX_COMPILER}: no fuzz targets")
  endif()
endif()

# quillmark_instrument_for_fuzzing(TARGET...): the libraries' code reports
# the paths it takes to the fuzzer.
function(quillmark_instrument_for_fuzzing)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endfunction()

# quillmark_add_fuzz_target(NAME name SOURCES ... LIBS ...)
#   One libFuzzer executable.
function(quillmark_add_fuzz_target)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${T_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests
                                               ${CMAKE_CURRENT_SOURCE_DIR}/..)
endfunction()

# quillmark_add_fuzz_test(NAME name SCRIPT script ARGS ... TARGETS ...)
#   Runs the folder's fuzz script on the built TARGETS, each for
#   QUILLMARK_FUZZ_SECONDS; ARGS follow the seconds. The sanitizers keep
#   their defaults there, as libFuzzer expects.
function(quillmark_add_fuzz_test)
  cmake_parse_arguments(T "" "NAME;SCRIPT" "ARGS;TARGETS" ${ARGN})
  list(LENGTH T_TARGETS count)
  math(EXPR cost "${count} * ${QUILLMARK_FUZZ_SECONDS}")
  list(GET T_TARGETS 0 first)
  add_test(NAME ${T_NAME}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${T_SCRIPT} ${QUILLMARK_FUZZ_SECONDS} ${T_ARGS})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QUILLMARK_FUZZ_BUILT=$<TARGET_FILE_DIR:${first}>;ASAN_OPTIONS=;UBSAN_OPTIONS=;LSAN_OPTIONS="
    COST ${cost} TIMEOUT 600 LABELS fuzz)
endfunction()
