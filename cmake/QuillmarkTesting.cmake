# quillmark_add_test(NAME name SOURCES ... LIBS ... [WIDGETS] [XVFB])
#   One GoogleTest executable registered with CTest.
#   WIDGETS: runs real Qt widgets without a display (offscreen platform).
#   XVFB:    end-to-end; the test command runs under its own Xvfb server.
function(quillmark_add_test)
  cmake_parse_arguments(T "WIDGETS;XVFB" "NAME" "SOURCES;LIBS" ${ARGN})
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
endfunction()
