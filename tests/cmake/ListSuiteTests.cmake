# Run by ctest (see SuiteTests.cmake): lists the suites of `program` and
# writes one add_test per suite, or per suite and backend, to `list_file`.
# Input variables: program, list_file, prefix, environment, working_dir.

cmake_policy(SET CMP0057 NEW) # if(IN_LIST)

execute_process(COMMAND "${program}" --gtest_list_tests
  WORKING_DIRECTORY "${working_dir}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  # A program that cannot list its tests is one failing test, not none.
  file(WRITE "${list_file}"
    "add_test([==[${prefix}.LIST_FAILED]==] [==[${program}]==] --gtest_list_tests)\n")
  return()
endif()

# --gtest_list_tests prints "Suite." lines, each followed by its cases
# indented: "  Case" or, for value-parameterized ones, "  Case/Param  # GetParam() = ...".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(groups "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "^DISABLED_" OR suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    set(backend "")
    if(name MATCHES "/(SQLite|PostgreSQL)$")
      set(backend "${CMAKE_MATCH_1}")
    endif()
    if(NOT "${suite}|${backend}" IN_LIST groups)
      list(APPEND groups "${suite}|${backend}")
    endif()
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()

# Entries are named by the suite without its instantiation prefix
# ("Backends/"), unless two suites would then share a name.
set(shorts "")
foreach(suite IN LISTS suites)
  string(REGEX REPLACE "^.*/" "" short "${suite}")
  list(APPEND shorts "${short}")
endforeach()

set(out "")
foreach(group IN LISTS groups)
  string(REGEX REPLACE "\\|.*$" "" suite "${group}")
  string(REGEX REPLACE "^.*\\|" "" backend "${group}")
  string(REGEX REPLACE "^.*/" "" short "${suite}")
  set(count 0)
  foreach(other IN LISTS shorts)
    if(other STREQUAL short)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count GREATER 1)
    set(short "${suite}")
  endif()
  if(backend)
    set(name "${prefix}.${short}/${backend}")
    set(filter "${suite}.*/${backend}")
  else()
    set(name "${prefix}.${short}")
    set(filter "${suite}.*")
  endif()
  string(APPEND out
    "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
    " ENVIRONMENT [==[${environment}]==])\n")
endforeach()
if(out STREQUAL "")
  # A program whose cases all vanished fails rather than passing with none.
  string(CONCAT out "add_test([==[${prefix}.NO_TESTS]==] [==[${program}]==] --gtest_list_tests)\n"
          "set_tests_properties([==[${prefix}.NO_TESTS]==] PROPERTIES WILL_FAIL TRUE)\n")
endif()
file(WRITE "${list_file}" "${out}")
