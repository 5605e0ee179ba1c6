# Each test suite of a GoogleTest program is one CTest test: a process per
# suite rather than per case, so set-up a program does once (the application
# object, a fresh data folder to copy) serves all the suite's cases. Suites
# whose cases run on both backends are split in two: <prefix>.Suite/SQLite
# and <prefix>.Suite/PostgreSQL. The suites are listed from the built program
# when ctest starts, so a new case or suite needs no configure.
#
#   orvanel_add_suite_tests(<target> PREFIX <prefix> [ENVIRONMENT <var=value>...])

set(ORVANEL_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListSuiteTests.cmake)

function(orvanel_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "ENVIRONMENT")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  string(CONCAT content
    "set(program [==[$<TARGET_FILE:${target}>]==])\n"
    "set(list_file [==[${list_file}]==])\n"
    "if(NOT EXISTS \"\${program}\")\n"
    "  add_test([==[${arg_PREFIX}.NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "  return()\n"
    "endif()\n"
    "if(NOT EXISTS \"\${list_file}\" OR NOT \"\${list_file}\" IS_NEWER_THAN \"\${program}\"\n"
    "   OR NOT \"\${list_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "  set(prefix [==[${arg_PREFIX}]==])\n"
    "  set(environment [==[${arg_ENVIRONMENT}]==])\n"
    "  set(working_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "  include([==[${ORVANEL_SUITE_TESTS_SCRIPT}]==])\n"
    "endif()\n"
    "include(\"\${list_file}\")\n")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
