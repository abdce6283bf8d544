# Language, warnings, sanitizers and the tools that keep builds quick.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The generators use Debian's Python packages, which a privately installed interpreter would not see.
find_program(CORVALEN_PYTHON python3 HINTS /usr/bin REQUIRED)

add_compile_options(
    -funsigned-char # program text is Latin-1
    -fno-semantic-interposition
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports these inside std::string and std::optional when it optimises correct code.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
endif()

# Each function in a section of its own in the release build, so that the shipped program's link can put the code that
# a session runs side by side (see corvalen_lay_out_code).
add_compile_options($<$<CONFIG:Release>:-ffunction-sections>)

if(CORVALEN_SANITIZERS)
    add_compile_options(-fsanitize=${CORVALEN_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${CORVALEN_SANITIZERS})
    if(CORVALEN_SANITIZERS MATCHES "address" AND NOT CORVALEN_LIBFUZZER)
        # Position-dependent test programs need no dynamic relocations: a third smaller on disk, as fast to link.
        add_link_options(-no-pie)
    endif()
    if(CORVALEN_SANITIZERS MATCHES "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # g++ gives every string literal of every unit a guarded copy and a descriptor, which made each test program
        # carry some 150 MB of them. Globals go unguarded; the library's checked containers still catch bad indexes.
        add_compile_options(--param=asan-globals=0)
    endif()
endif()
if(CORVALEN_LIBFUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CORVALEN_CCACHE ccache)
if(CORVALEN_CCACHE)
    # With a base folder, every checkout on a machine shares one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CORVALEN_CCACHE})
endif()

find_program(CORVALEN_MOLD mold)
if(CORVALEN_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# The shipped program's relative relocations packed as bitmaps: their table, read whole at every start, shrinks from
# 480 KB to 40 KB. GNU ld links it, as it also records the C library version that can read them.
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" CORVALEN_PACKED_RELOCATIONS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
function(corvalen_pack_relocations target)
    if(CORVALEN_PACKED_RELOCATIONS AND NOT CORVALEN_SANITIZERS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_link_options(${target} PRIVATE -fuse-ld=bfd "LINKER:-z,pack-relative-relocs")
    endif()
endfunction()

# The shipped program with the functions that a session runs side by side at the start of its code
# (cmake/session_code.ld, written by scripts/lay-out-code): the kernel maps code in blocks around each page touched, so
# spread among the rest they kept all 5 MB of it resident, side by side about 2.4 MB. The list goes into GNU
# ld's own script for this kind of program, as read from it, so that the code stays one .text section as tools expect.
# The other builds link as they are, for speed.
function(corvalen_lay_out_code target)
    if(CORVALEN_SANITIZERS OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR NOT CORVALEN_PACKED_RELOCATIONS)
        return()
    endif()
    set(list "${PROJECT_SOURCE_DIR}/cmake/session_code.ld")
    set(script "${PROJECT_BINARY_DIR}/session_layout.ld")
    find_program(CORVALEN_GNU_LD ld.bfd REQUIRED)
    execute_process(COMMAND "${CORVALEN_GNU_LD}" -pie -z pack-relative-relocs --verbose OUTPUT_VARIABLE verbose
                    ERROR_QUIET)
    string(REGEX REPLACE ".*\n=+\n(.*)\n=+\n.*" "\\1" default "${verbose}")
    set(first_rule "    *(.text.unlikely .text.*_unlikely .text.unlikely.*)\n")
    string(FIND "${default}" "  .text           :\n  {\n${first_rule}" at)
    if(at EQUAL -1)
        message(WARNING "GNU ld's script has another shape: the program's code keeps the order of its libraries")
        return()
    endif()
    string(REPLACE "${first_rule}" "    INCLUDE \"${list}\"\n${first_rule}" layout "${default}")
    if(EXISTS "${script}")
        file(READ "${script}" written)
    endif()
    if(NOT written STREQUAL layout)
        file(WRITE "${script}" "${layout}")
    endif()
    target_link_options(${target} PRIVATE -fuse-ld=bfd "LINKER:-T,${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${list}" "${script}")
endfunction()
