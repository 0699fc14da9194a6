# Support for the AddressSanitizer/UndefinedBehaviorSanitizer build (BLOCKWERK_SANITIZE=ON).
#
# Every CTest test of such a build gets the sanitizer environment as test properties, so a plain
# `ctest` in the build folder runs the suite exactly as CI does: leak checking on, the first error
# fatal, the suppressions for allocations made by Mesa and Qt 3D, and the no-op dlclose preloaded
# behind the ASan runtime (which has to come first in LD_PRELOAD, because the Qt tools and the
# uninstrumented libraries are loaded before the test's own code).

if(NOT BLOCKWERK_SANITIZE)
    return()
endif()

# Not instrumented itself: it only has to shadow the C library's dlclose.
add_library(blockwerk_nodlclose SHARED ${PROJECT_SOURCE_DIR}/tests/sanitizer/nodlclose.cpp)
target_compile_options(blockwerk_nodlclose PRIVATE -Wall -Wextra)
if(BLOCKWERK_WERROR)
    target_compile_options(blockwerk_nodlclose PRIVATE -Werror)
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                OUTPUT_VARIABLE BLOCKWERK_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)

set(BLOCKWERK_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_odr_violation=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0"
    "LD_PRELOAD=${BLOCKWERK_ASAN_RUNTIME} $<TARGET_FILE:blockwerk_nodlclose>"
    CACHE INTERNAL "Environment of every test in a sanitizer build")

# Test properties can only be set from the directory that declares the test. Instead, CTest reads
# this file before any test: it wraps add_test so that every test, wherever it is declared, gets
# the sanitizer environment (a test's own ENVIRONMENT is appended to it, not put in its place) and
# runs through run-sanitized.sh, which gives the runtime to the test alone and repeats a run in
# which only the leak checker crashed. env replaces itself with the shell, so neither is checked.
# A test on an X server of its own (BLOCKWERK_OWN_DISPLAY) starts that server first, outside the
# runner: neither the server nor the script that starts it is checked either.
set(BLOCKWERK_SANITIZED_RUNNER ${PROJECT_SOURCE_DIR}/tests/sanitizer/run-sanitized.sh)
set(wrapper [==[
function(add_test name)
    set(command ${ARGN})
    set(display)
    list(LENGTH command length)
    if(length GREATER 2)
        list(SUBLIST command 0 2 head)
        if(head STREQUAL "@display@")
            set(display ${head})
            list(SUBLIST command 2 -1 command)
        endif()
    endif()
    _add_test(${name} env -u LD_PRELOAD ${display} bash @runner@ ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT [=[@environment@]=])
endfunction()
]==])
string(REPLACE "@display@" "${BLOCKWERK_OWN_DISPLAY}" wrapper "${wrapper}")
string(REPLACE "@runner@" "${BLOCKWERK_SANITIZED_RUNNER}" wrapper "${wrapper}")
string(REPLACE "@environment@"
       "${BLOCKWERK_SANITIZER_ENVIRONMENT};BLOCKWERK_PROGRAM_PRELOAD=${BLOCKWERK_ASAN_RUNTIME} $<TARGET_FILE:blockwerk_nodlclose>"
       wrapper "${wrapper}")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/sanitizer-environment.cmake CONTENT "${wrapper}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${PROJECT_BINARY_DIR}/sanitizer-environment.cmake)
