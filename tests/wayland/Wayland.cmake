# The built program as a native client of a weston of the test's own (tests/wayland/run-on-wayland.sh).
# Left out of the sanitizer build: the program's AddressSanitizer environment would have to be carried
# through the script to it, and that build proves nothing about the platform plugin that this one does not.
if(NOT PELLANDOR_SANITIZE)
    add_test(NAME pellandor_wayland
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-on-wayland.sh $<TARGET_FILE:pellandor>
        WORKING_DIRECTORY ${PELLANDOR_TEST_DIRECTORY})
    # 77: weston, its clients, Qt's Wayland plugin, python3, Xvfb or xdotool is not installed.
    set_tests_properties(pellandor_wayland PROPERTIES LABELS wayland SKIP_RETURN_CODE 77 TIMEOUT 180)
endif()
