# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build folder
# (scripts/package.sh). Library dependencies come from dpkg-shlibdeps on the installed ELF
# files, so the package asks for exactly the libraries it links. `lintian` checks the result
# (scripts/check-package.sh).
set(debian ${CMAKE_CURRENT_LIST_DIR}/debian)

# The package's version is the newest entry of its changelog, whose upstream part must be the
# project's: a new version needs a new entry.
file(STRINGS ${debian}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^vexmora \\(([^-]+)-([^)]+)\\)")
    message(FATAL_ERROR "cmake/debian/changelog: the first line names no version: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "cmake/debian/changelog: the newest entry is for ${CMAKE_MATCH_1}, "
                        "the project is ${PROJECT_VERSION}: add an entry")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# The changelog and the copyright statement, where Debian's policy wants them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${debian}/changelog > ${changelog}
    DEPENDS ${debian}/changelog
    VERBATIM)
add_custom_target(vexmora_changelog ALL DEPENDS ${changelog})
install(FILES ${debian}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vexmora developers")
set(CPACK_PACKAGE_CONTACT "Vexmora developers <developers@vexmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "32-bit x86 machine code to assembly and back")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vexmora converts 32-bit x86 machine code both ways: hex text becomes a\n\
listing with one of three disassembly engines, source lines become bytes with\n\
Vexmora's own table-driven line assembler. The package holds the window\n\
(vexmora), the command-line tool (vexmora-cli), the engine component they run\n\
and the Python module vexmora.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no ELF file names: the window's platform plugins and the font it falls back to, and the
# interpreter whose ABI the Python module is built for.
set(depends)
if(VEXMORA_GUI)
    list(APPEND depends qt6-qpa-plugins fonts-dejavu-core)
endif()
if(VEXMORA_PYTHON)
    list(APPEND depends "python3 (>= 3.11~)" "python3 (<< 3.12)")
endif()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_STRIP_FILES ON)
include(CPack)
