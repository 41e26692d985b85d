# Configures small projects that list their module folders through vantrel_add_modules() and checks that a
# misspelled folder and a forgotten one both stop the configure, while a correct list passes.
# Run with -DVANTREL_SOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>.
function(configure_case name modules expected_result expected_text)
    set(root ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/alpha ${root}/beta)
    file(WRITE ${root}/alpha/CMakeLists.txt "")
    file(WRITE ${root}/beta/CMakeLists.txt "")
    file(WRITE ${root}/CMakeLists.txt
        "cmake_minimum_required(VERSION 3.25)\nproject(ModuleListCheck NONE)\n"
        "include(${VANTREL_SOURCE_DIR}/cmake/Vantrel.cmake)\nvantrel_add_modules(${modules})\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${root}/build
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected_result STREQUAL "fails" AND result EQUAL 0)
        message(FATAL_ERROR "${name}: the configure passed but should have stopped")
    elseif(expected_result STREQUAL "passes" AND NOT result EQUAL 0)
        message(FATAL_ERROR "${name}: the configure stopped:\n${err}")
    endif()
    # CMake wraps long messages: compare with the line breaks folded into spaces.
    string(REGEX REPLACE "[ \n]+" " " err "${err}")
    if(NOT "${err}" MATCHES "${expected_text}")
        message(FATAL_ERROR "${name}: expected \"${expected_text}\" in:\n${err}")
    endif()
endfunction()

configure_case(listed "alpha beta" passes "")
configure_case(misspelled "alpha betta" fails "betta has no CMakeLists.txt")
configure_case(forgotten "alpha" fails "beta has a CMakeLists.txt but is not listed")
