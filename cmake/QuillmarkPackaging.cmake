# The Debian package (scripts/package-debian): what the install rules put
# under the prefix, with the package's documents and metadata, packed by
# CPack. The install prefix must be /usr for the desktop entry's path.
include(GNUInstallDirs)

set(QUILLMARK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(QUILLMARK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillmark)

configure_file(${QUILLMARK_PACKAGING_DIR}/org.example.quillmark.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/org.example.quillmark.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.example.quillmark.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUILLMARK_PACKAGING_DIR}/copyright DESTINATION ${QUILLMARK_DOC_DIR})
# Debian keeps a package's change log compressed, without a time stamp in
# the compressed file so that the package is the same from build to build.
configure_file(${QUILLMARK_PACKAGING_DIR}/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(QUILLMARK_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${QUILLMARK_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(quillmark_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${QUILLMARK_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "Quillmark maintainers")
set(CPACK_PACKAGE_CONTACT "Quillmark maintainers <maintainers@users.noreply.c-seed-9a22354f.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line is the summary; CPack indents the rest as Debian wants and
# turns the empty line into a paragraph break.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "look up records of barcode printing\n"
  "Quillmark shows the records of barcode printing kept in a data file,\n"
  "stubroll.cds, in a read-only grid: a click on a column title sorts by\n"
  "that column, and typing in the search field moves to the first\n"
  "matching record. Its texts are in English and Traditional Chinese.\n"
  "\n"
  "The program reads the data file beside its own executable in\n"
  "/usr/lib/quillmark, where a sample comes with it. cdstool dumps,\n"
  "converts (CSV, binary and XML packets) and generates data files.")
# Dependencies from the binaries' own needs; the program's private
# libraries are found beside it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Qt's translations of its own texts (the edit's menu in Chinese) are
# welcome, not needed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack adds an ldconfig call to the maintainer scripts for any library
# under /usr/lib, private ones too: lintian warns of it, and it does no harm.
include(CPack)
