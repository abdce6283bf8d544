# The four kinds of target in this repository, and where data files go.

# What the program finds as "PROGDIR:". Generators write here; the install target copies the folder.
set(CORVALEN_DATA_DIR "${PROJECT_BINARY_DIR}/share/corvalen")
# Generated headers and sources; on every library's include path.
set(CORVALEN_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
file(MAKE_DIRECTORY "${CORVALEN_DATA_DIR}" "${CORVALEN_GENERATED_DIR}")

# corvalen_library(NAME [RECURSE] [OPTIMIZED] [SOURCES file...] [LINK target...] [PRIVATE target...])
#
# A static library of the current folder's sources (with RECURSE, its subfolders' too) and any further SOURCES.
# LINK is what its headers include, PRIVATE what only its sources do. OPTIMIZED is for inner loops that would make
# unoptimised test runs crawl.
function(corvalen_library name)
    cmake_parse_arguments(arg "RECURSE;OPTIMIZED" "" "SOURCES;LINK;PRIVATE" ${ARGN})
    if(arg_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)
    else()
        file(GLOB sources CONFIGURE_DEPENDS *.cpp *.h)
    endif()
    add_library(${name} STATIC ${sources} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${CORVALEN_GENERATED_DIR}")
    target_link_libraries(${name} PUBLIC ${arg_LINK} PRIVATE ${arg_PRIVATE})
    if(arg_OPTIMIZED)
        target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O1>)
    endif()
endfunction()

# corvalen_tests(NAME [THREADS] [LINK target...])
#
# The executable tests/NAME_tests of the current folder's sources. CTest runs each test in a process of its own.
# THREADS adds it to the set that also runs under ThreadSanitizer.
function(corvalen_tests name)
    cmake_parse_arguments(arg "THREADS" "" "LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    add_executable(${name}_tests ${sources})
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
    target_link_libraries(${name}_tests PRIVATE ${arg_LINK} test_main)
    add_dependencies(${name}_tests data_files)
    if(arg_THREADS)
        add_dependencies(thread_tests ${name}_tests)
    elseif(CORVALEN_SANITIZERS STREQUAL "thread")
        return()
    endif()
    gtest_discover_tests(${name}_tests TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# corvalen_fuzzer(NAME [LINK target...])
#
# The executable fuzz/NAME_fuzzer of NAME_fuzzer.cpp. With the "fuzz" preset it is a libFuzzer program; otherwise it
# is a test that replays fuzz/corpus/NAME.
function(corvalen_fuzzer name)
    cmake_parse_arguments(arg "" "" "LINK" ${ARGN})
    add_executable(${name}_fuzzer ${name}_fuzzer.cpp)
    target_link_libraries(${name}_fuzzer PRIVATE ${arg_LINK})
    if(CORVALEN_LIBFUZZER)
        target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${name}_fuzzer PRIVATE fuzz_replay)
        if(NOT CORVALEN_SANITIZERS STREQUAL "thread")
            add_test(NAME fuzz.${name} COMMAND ${name}_fuzzer "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
        endif()
    endif()
endfunction()

# corvalen_bench(NAME [LINK target...])
#
# The executable bench/NAME_bench of NAME_bench.cpp. It prints one "name value" line per figure; see figures.h.
function(corvalen_bench name)
    cmake_parse_arguments(arg "" "" "LINK" ${ARGN})
    add_executable(${name}_bench ${name}_bench.cpp)
    target_link_libraries(${name}_bench PRIVATE ${arg_LINK})
    add_dependencies(${name}_bench data_files)
    add_dependencies(benchmarks ${name}_bench)
endfunction()

# corvalen_compact(target...)
#
# Optimised for size in the release build: code that runs now and then, whose pages the start maps whole.
function(corvalen_compact)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Os>)
    endforeach()
endfunction()
