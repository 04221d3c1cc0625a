# quillory_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [XVFB])
# A Qt Test executable registered with CTest. Label "unit" for the quick tests, "office" for the
# ones that drive a real LibreOffice, "gui" for widget tests on the offscreen platform. XVFB runs
# the test in a real X server (xvfb-run) on the xcb platform instead of offscreen.
function(quillory_add_test name)
    cmake_parse_arguments(T "XVFB" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    if(T_XVFB)
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${name}>)
        set(platform xcb)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(platform offscreen)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};QUILLORY_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILLORY_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
