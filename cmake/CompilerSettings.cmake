# Settings every Blockwerk target shares: call blockwerk_target_defaults(<target>) on each.
# UNSANITIZED keeps the sanitizers out of a target even in a sanitizer build.

set(BLOCKWERK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)

function(blockwerk_target_defaults target)
    cmake_parse_arguments(ARG "UNSANITIZED" "" "" ${ARGN})
    target_compile_definitions(${target} PRIVATE
        QT_DISABLE_DEPRECATED_BEFORE=0x050F00 QT_NO_FOREACH)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(BLOCKWERK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(BLOCKWERK_SANITIZE AND NOT ARG_UNSANITIZED)
        target_compile_options(${target} PRIVATE ${BLOCKWERK_SANITIZER_FLAGS})
        target_link_options(${target} PRIVATE ${BLOCKWERK_SANITIZER_FLAGS})
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Sanitizers.cmake)
