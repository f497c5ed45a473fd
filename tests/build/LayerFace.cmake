# A program of the layer sees its public headers and nothing else. Neither Qt nor what only the layer
# uses compiles in any file of the program, its entry file included. Each reach is a one-line file built
# on demand by its test with the flags of one of the program's targets. The test passes when the compiler
# cannot find the header. A public header beside them must compile, so that the reaches fail for what
# they include and not for how they are built.
set(PELLANDOR_PROGRAM_TARGETS pellandor pellandor_program)
set(PELLANDOR_REACHES
    "public:graphics/Canvas.h"
    "qt:QComboBox"
    "qt:QtCore/QString"
    "qt:QtGlobal"
    "insides:graphics/render/PaintSession.h"
    "insides:controls/widget/WidgetOf.h"
    "insides:forms/reading/DefinitionParser.h")
foreach(Target IN LISTS PELLANDOR_PROGRAM_TARGETS)
    foreach(Reach IN LISTS PELLANDOR_REACHES)
        string(REPLACE ":" ";" Parts "${Reach}")
        list(GET Parts 0 Kind)
        list(GET Parts 1 Header)
        string(MAKE_C_IDENTIFIER "${Header}" Name)
        set(Source ${CMAKE_BINARY_DIR}/layer-face/${Name}.cpp)
        if(Kind STREQUAL "qt")
            file(CONFIGURE OUTPUT ${Source} CONTENT "#include <${Header}>\n")
        else()
            file(CONFIGURE OUTPUT ${Source} CONTENT "#include \"${Header}\"\n")
        endif()
        set(Probe pellandor_reach_${Target}_${Name})
        add_library(${Probe} OBJECT EXCLUDE_FROM_ALL ${Source})
        # The target's own flags, with what its libraries pass on.
        target_include_directories(${Probe} PRIVATE $<TARGET_PROPERTY:${Target},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${Probe} PRIVATE $<TARGET_PROPERTY:${Target},COMPILE_DEFINITIONS>)
        target_compile_options(${Probe} PRIVATE $<TARGET_PROPERTY:${Target},COMPILE_OPTIONS>)
        add_test(NAME pellandor_face_${Target}_${Name}
            COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${Probe}
            WORKING_DIRECTORY ${PELLANDOR_TEST_DIRECTORY})
        # One build of the tree at a time.
        set_tests_properties(pellandor_face_${Target}_${Name} PROPERTIES LABELS unit RESOURCE_LOCK build_tree)
        if(NOT Kind STREQUAL "public")
            set_tests_properties(pellandor_face_${Target}_${Name} PROPERTIES
                PASS_REGULAR_EXPRESSION "${Header}: No such file or directory")
        endif()
    endforeach()
endforeach()

# Nor does a public header name a Qt type, even one it only declares.
add_test(NAME pellandor_face_public_headers_name_no_qt_type
    COMMAND ${CMAKE_COMMAND} -DPUBLIC_HEADERS=${PROJECT_SOURCE_DIR}/platform
        -P ${CMAKE_CURRENT_LIST_DIR}/QtFreeHeaders.cmake)
set_tests_properties(pellandor_face_public_headers_name_no_qt_type PROPERTIES LABELS unit)
