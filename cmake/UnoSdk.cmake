# LibreOffice's C++ UNO SDK: the com::sun::star headers are generated from the type libraries at
# build time (nothing generated is committed) and exposed through the interface target uno_sdk.
# LIBREOFFICE_DIR is the one place the office's folder is named: the build reads the SDK and the
# type libraries from it, and the program gets its program folder as QUILLORY_LO_PROGRAM_DIR.
set(LIBREOFFICE_DIR "/usr/lib/libreoffice" CACHE PATH "LibreOffice folder (holding program/ and sdk/)")
set(LIBREOFFICE_PROGRAM_DIR "${LIBREOFFICE_DIR}/program")
set(LIBREOFFICE_SDK_DIR "${LIBREOFFICE_DIR}/sdk")
set(LIBREOFFICE_INCLUDE_DIR "/usr/include/libreoffice" CACHE PATH "LibreOffice UNO C++ headers")

set(UNO_GENERATED_DIR ${CMAKE_BINARY_DIR}/uno-include)
set(UNO_STAMP ${UNO_GENERATED_DIR}/.stamp)
set(UNO_TYPE_LIBRARIES
    ${LIBREOFFICE_PROGRAM_DIR}/types.rdb
    ${LIBREOFFICE_PROGRAM_DIR}/types/offapi.rdb)

add_custom_command(
    OUTPUT ${UNO_STAMP}
    COMMAND ${LIBREOFFICE_SDK_DIR}/bin/cppumaker -Gc -O${UNO_GENERATED_DIR} ${UNO_TYPE_LIBRARIES}
    COMMAND ${CMAKE_COMMAND} -E touch ${UNO_STAMP}
    DEPENDS ${UNO_TYPE_LIBRARIES}
    COMMENT "Generating UNO C++ headers"
    VERBATIM)
add_custom_target(uno_headers DEPENDS ${UNO_STAMP})

add_library(uno_sdk INTERFACE)
add_dependencies(uno_sdk uno_headers)
target_include_directories(uno_sdk SYSTEM INTERFACE ${LIBREOFFICE_INCLUDE_DIR} ${UNO_GENERATED_DIR})
target_compile_definitions(uno_sdk INTERFACE LINUX UNX CPPU_ENV=gcc3)
target_link_directories(uno_sdk INTERFACE ${LIBREOFFICE_SDK_DIR}/lib)
target_link_libraries(uno_sdk INTERFACE uno_cppu uno_cppuhelpergcc3 uno_sal)
target_link_options(uno_sdk INTERFACE
    "LINKER:-rpath-link,${LIBREOFFICE_PROGRAM_DIR}"
    "LINKER:-rpath,${LIBREOFFICE_PROGRAM_DIR}")
