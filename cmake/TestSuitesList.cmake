# Run by CTest as it reads a test program's tests (see kivra_test): lists the program's test suites
# and adds one test of each suite, so that the tests of a suite share one process, as a test program
# run alone runs them. The list is made again whenever the program (or this file) is newer than it.
#
# Set by the including file: exe (the test program), list_file (the cached list of tests),
# work_dir, environment (a list of NAME=VALUE), cmake (the cmake program: the leak check is off
# while the program lists its tests, without touching the environment that CTest gives the tests).
if(NOT EXISTS "${exe}")
  add_test([=[${exe}_NOT_BUILT]=] "${exe}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${list_file}" OR "${exe}" IS_NEWER_THAN "${list_file}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}")
  execute_process(COMMAND "${cmake}" -E env ASAN_OPTIONS=detect_leaks=0 "${exe}" --gtest_list_tests
                  WORKING_DIRECTORY "${work_dir}" OUTPUT_VARIABLE listing RESULT_VARIABLE listed
                  TIMEOUT 120)
  if(NOT listed EQUAL 0)
    message(WARNING "${exe} --gtest_list_tests failed (${listed}):\n${listing}")
    add_test([=[${exe}_LISTING_FAILED]=] "${exe}" --gtest_list_tests)
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  # Each test is named after its program (without "test_") and its suite, since two programs may
  # hold suites of one name: "framework_display:CursorTest".
  get_filename_component(program "${exe}" NAME)
  string(REGEX REPLACE "^test_" "" program "${program}")
  set(content "")
  foreach(line IN LISTS lines)
    # A suite's line starts in the first column ("Suite." or "Instance/Suite.  # TypeParam = ...");
    # its tests follow, indented.
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${program}:${suite}")
      string(APPEND content "add_test([=[${name}]=] [=[${exe}]=] [=[--gtest_filter=${suite}.*]=]"
                            " --gtest_also_run_disabled_tests)\n"
                            "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${work_dir}]=]"
                            " ENVIRONMENT [=[${environment}]=])\n")
    endif()
  endforeach()
  file(WRITE "${list_file}" "${content}")
endif()
include("${list_file}")
