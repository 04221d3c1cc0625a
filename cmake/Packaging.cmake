# The Debian package: `cpack -G DEB` in the build folder packs what `cmake --install` installs,
# under /usr. Depends holds the packages of the libraries the programs and the page cutter link
# (found by dpkg-shlibdeps, with the lowest versions their symbols need) and what they start or
# use at run time without linking it: LibreOffice Writer, which does the cutting, and the fonts
# the pieces are laid out with (metric-compatible with Arial, Times New Roman, Calibri and
# Cambria, as scripts/setup.sh installs them).
set(CPACK_PACKAGE_NAME quillory)
set(CPACK_PACKAGE_VENDOR Marvetta)
set(CPACK_PACKAGE_CONTACT "Marvetta <support@marvetta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split word-processor documents into documents of N pages")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quillory Suite splits .doc, .docx, .odt, .rtf and other word-processor documents into\n"
    "separate documents of N pages each, in the source's own format, with its styles, headers,\n"
    "footers and page layout. It has a window (quillory) and a command line (quillory-split).\n"
    "The cutting is done by a headless LibreOffice Writer that the program starts itself.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.marvetta.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(QUILLORY_RUNTIME_PACKAGES
    "libreoffice-writer (>= 4:7.4)"
    fonts-liberation fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
    fonts-dejavu-core)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${QUILLORY_RUNTIME_PACKAGES})
include(CPack)
