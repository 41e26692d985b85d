# cmake -DBUILD_DIR=... -DOUT_DIR=... -DCPACK=... -DLINTIAN=... -P check_deb_package.cmake
# Builds the Debian package of the build in BUILD_DIR and checks that it depends on Debian's own Qt 6
# (with its translations), Hunspell and pugixml packages, holds the programs, the language files, the
# desktop files, the manual pages and the completion, and passes lintian without errors.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB debs ${OUT_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${OUT_DIR}, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb -f ${debs} Package Depends Recommends OUTPUT_VARIABLE fields
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${debs}")
endif()
message(STATUS "${fields}")
set(dependencies libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 qt6-qpa-plugins qt6-translations-l10n hunspell-pl)
# Hunspell and pugixml are named as soon as a packaged program links them.
execute_process(COMMAND readelf -d ${BUILD_DIR}/bin/Vantrel ${BUILD_DIR}/bin/Ferrolin ${BUILD_DIR}/bin/QuorrelReg
    ${BUILD_DIR}/bin/vantrel-cli OUTPUT_VARIABLE needed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf cannot read the programs")
endif()
if(needed MATCHES "libhunspell")
    list(APPEND dependencies libhunspell-1.7-0)
endif()
if(needed MATCHES "libpugixml")
    list(APPEND dependencies libpugixml1v5)
endif()
foreach(dependency IN LISTS dependencies)
    if(NOT fields MATCHES "(^|[ ,:\n])${dependency}( |,|\n|$)")
        message(FATAL_ERROR "the package does not name ${dependency}:\n${fields}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents)
foreach(path usr/bin/Vantrel usr/bin/Ferrolin usr/bin/QuorrelReg usr/bin/vantrel-cli
        usr/share/vantrel/LanguageVT/Polish.lng usr/share/vantrel/LanguageVT/English.lng
        usr/share/applications/org.tervane.Vantrel.desktop
        usr/share/icons/hicolor/scalable/apps/org.tervane.Vantrel.svg
        usr/share/metainfo/org.tervane.Vantrel.metainfo.xml
        usr/share/man/man1/Vantrel.1.gz usr/share/man/man1/vantrel-cli.1.gz usr/share/man/man1/Ferrolin.1.gz
        usr/share/man/man1/QuorrelReg.1.gz usr/share/bash-completion/completions/vantrel-cli
        usr/share/doc/vantrel/copyright usr/share/doc/vantrel/changelog.gz)
    string(FIND "${contents}" " ./${path}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
    endif()
endforeach()
# Debian's own package checker: no error may stand (warnings vary with its version).
execute_process(COMMAND ${LINTIAN} --no-tag-display-limit ${debs} OUTPUT_VARIABLE lintian ERROR_VARIABLE lintian_err)
if(lintian MATCHES "(^|\n)E: ")
    message(FATAL_ERROR "lintian finds errors in the package:\n${lintian}")
endif()
message(STATUS "lintian: ${lintian}")
file(REMOVE_RECURSE ${OUT_DIR})
