# Shared build settings and helpers for every target of the project.

add_library(vantrel_warnings INTERFACE)
target_compile_options(vantrel_warnings INTERFACE -Wall -Wextra)
if(VANTREL_WERROR)
    target_compile_options(vantrel_warnings INTERFACE -Werror)
endif()
target_compile_definitions(vantrel_warnings INTERFACE
    VANTREL_VERSION_TEXT="${PROJECT_VERSION}")

if(VANTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# vantrel_add_modules(util platform ...): add_subdirectory for each listed folder, in that order. A listed
# folder without a CMakeLists.txt, or a sibling folder with one that is not listed, stops the configure:
# a misspelled or forgotten module must never drop out of the build unnoticed. Folders named in IGNORE
# (data, not modules) are allowed to sit beside them.
function(vantrel_add_modules)
    cmake_parse_arguments(ARG "" "" "IGNORE" ${ARGN})
    foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            message(FATAL_ERROR "Module folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir} has no CMakeLists.txt")
        endif()
    endforeach()
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
           AND NOT child IN_LIST ARG_UNPARSED_ARGUMENTS AND NOT child IN_LIST ARG_IGNORE)
            message(FATAL_ERROR
                "${CMAKE_CURRENT_SOURCE_DIR}/${child} has a CMakeLists.txt but is not listed in "
                "${CMAKE_CURRENT_LIST_FILE}")
        endif()
    endforeach()
    foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# vantrel_module(core_util SOURCES ... LIBS ...): one static library per folder, include root at the repo top.
function(vantrel_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE vantrel_warnings)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# vantrel_test(test_util SOURCES ... LIBS ... [TIMEOUT s]): one Qt Test executable registered with CTest.
# Tests find their committed fixtures through VANTREL_FIXTURES and the program folder through VANTREL_BIN_DIR.
function(vantrel_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vantrel_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # test_environment (tests/support) keeps every test away from the user's own folders.
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} test_environment vantrel_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        VANTREL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
        VANTREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    # Tests run the programs from bin/ with the language files beside them.
    add_dependencies(${name} vantrel_data)
    add_test(NAME ${name} COMMAND ${name})
    # A test function that hangs fails after three minutes with its stack, not at the program's timeout.
    set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8" "QTEST_FUNCTION_TIMEOUT=180000")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    if(ARG_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    endif()
endfunction()

# vantrel_fuzzer(fuzz_text SOURCES ... LIBS ... SEEDS dir): a libFuzzer target; .ci/run runs each briefly.
function(vantrel_fuzzer name)
    cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
    if(NOT VANTREL_FUZZ)
        return()
    endif()
    if(ARG_SEEDS AND NOT IS_ABSOLUTE ${ARG_SEEDS})
        set(ARG_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz/targets.txt "${name} ${ARG_SEEDS}\n")
endfunction()

# vantrel_bench(bench_encoding SOURCES ... LIBS ...): a Google Benchmark program, never run by CTest.
function(vantrel_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# vantrel_embed_version(target): compiles the project version into the program so that GetFileVersion
# (core/util/text_utils.h) can read it back from the file. The bytes are
#   NUL "VANTREL-FILEVERSION:" <major>.<minor>.<patch>.<tweak> NUL
# each number decimal, 0-65535, a missing part of PROJECT_VERSION counting as 0. The array is marked
# `used` so the compiler keeps it although nothing refers to it.
function(vantrel_embed_version target)
    set(parts)
    foreach(part MAJOR MINOR PATCH TWEAK)
        set(value "${PROJECT_VERSION_${part}}")
        if(value STREQUAL "")
            set(value 0)
        endif()
        if(NOT value MATCHES "^[0-9]+$" OR value GREATER 65535)
            message(FATAL_ERROR "vantrel_embed_version: version part ${part} '${value}' is not 0-65535")
        endif()
        list(APPEND parts ${value})
    endforeach()
    list(JOIN parts "." VANTREL_FILE_VERSION)
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_file_version.cpp")
    file(CONFIGURE OUTPUT "${out}" CONTENT
"// Generated by vantrel_embed_version for ${target}.
namespace {
[[gnu::used]] const char kVantrelFileVersion[] = \"\\0VANTREL-FILEVERSION:@VANTREL_FILE_VERSION@\";
}
" @ONLY)
    target_sources(${target} PRIVATE "${out}")
endfunction()
