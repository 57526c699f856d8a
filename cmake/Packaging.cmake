# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build folder
# (scripts/package.sh). Library dependencies come from dpkg-shlibdeps on the installed ELF
# files, so the package asks for exactly the libraries it links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vexmora developers")
set(CPACK_PACKAGE_CONTACT "Vexmora developers <vexmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "32-bit x86 machine code to assembly and back")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vexmora converts 32-bit x86 machine code both ways: hex text becomes a listing with one\n\
of three disassembly engines, source lines become bytes with Vexmora's own table-driven\n\
line assembler. The package holds the window (vexmora), the command-line tool\n\
(vexmora-cli) with the engine component beside them, and the Python module vexmora.")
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
