# Common flags and the one-library-per-folder helper.

function(kivra_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KIVRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KIVRA_SANITIZE)
    # GCC leaves out-of-range float-to-int conversions out of "undefined"; clang's includes them.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow
                                             -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined,float-cast-overflow)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow)
    # Linked at fixed addresses: a position-independent program of this build spends most of its
    # start relocating the sanitizers' tables (over a million relocations), which every test
    # process would pay.
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(KIVRA_SANITIZE_THREAD)
    # ThreadSanitizer alone: under it, UndefinedBehaviorSanitizer's check of dynamic types reports
    # races inside the sanitizers' own code (a pipe that their runtime opens and closes unseen), and
    # the build with KIVRA_SANITIZE checks undefined behaviour already.
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(KIVRA_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# kivra_library(NAME <target> LINKS <deps...> [PRIVATE_LINKS <deps...>]): a static library of every
# .cpp in the calling folder.
function(kivra_library)
  cmake_parse_arguments(ARG "" "NAME" "LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder that holds only headers so far.
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  kivra_apply_flags(${ARG_NAME})
endfunction()

# kivra_test(NAME <target> LINKS <deps...>): one test program of every .cpp in the calling folder.
function(kivra_test)
  cmake_parse_arguments(ARG "" "NAME" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINKS} kivra_test_main)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  kivra_apply_flags(${ARG_NAME})
  if(KIVRA_TEST_PCH)
    target_precompile_headers(${ARG_NAME} REUSE_FROM kivra_test_main)
  endif()
  set(environment "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  if(KIVRA_TEST_PER_SUITE)
    # One CTest test of each test suite (cmake/TestSuitesList.cmake), listed as CTest starts.
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites_include.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
         "set(exe [==[$<TARGET_FILE:${ARG_NAME}>]==])
set(list_file [==[${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites.cmake]==])
set(work_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(environment [==[${environment}]==])
set(cmake [==[${CMAKE_COMMAND}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuitesList.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  else()
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# kivra_fuzzer(NAME <name> [SOURCE <file>] [DEFINES <definitions...>] LINKS <deps...>): the harness
# <name>.cpp of the calling folder (or SOURCE, a harness that several folders build, each with its
# own DEFINES), which defines LLVMFuzzerTestOneInput, with its seed corpus in corpus/. Under
# KIVRA_FUZZ it becomes the libFuzzer program fuzz_<name>; otherwise a replay program that feeds
# every corpus file once and runs as the test Fuzz.<name>, so a finding once fixed stays fixed.
function(kivra_fuzzer)
  cmake_parse_arguments(ARG "" "NAME;SOURCE" "LINKS;DEFINES" ${ARGN})
  set(target fuzz_${ARG_NAME})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_NAME}.cpp)
  if(ARG_SOURCE)
    set(source ${ARG_SOURCE})
  endif()
  if(KIVRA_FUZZ)
    add_executable(${target} ${source})
    kivra_apply_flags(${target})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${source} $<TARGET_OBJECTS:kivra_fuzz_replay_main>)
    kivra_apply_flags(${target})
    add_test(NAME Fuzz.${ARG_NAME} COMMAND ${target} ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
    set_tests_properties(Fuzz.${ARG_NAME} PROPERTIES
                         ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/fuzz)
endfunction()
