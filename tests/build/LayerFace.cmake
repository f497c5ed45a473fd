# A program of the layer sees its public headers and nothing else: neither Qt nor what only the layer
# uses compiles in a file linked as the program is. Each reach is a one-line file built on demand by its
# test, which passes when the compiler cannot find the header; a public header beside them must compile,
# so that the reaches fail for what they include and not for how they are built.
set(PELLANDOR_REACHES
    "public:graphics/Canvas.h"
    "qt:QComboBox"
    "qt:QtCore/QString"
    "insides:render/PaintSession.h"
    "insides:widget/WidgetOf.h"
    "insides:reading/DefinitionParser.h")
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
    add_library(pellandor_reach_${Name} OBJECT EXCLUDE_FROM_ALL ${Source})
    target_link_libraries(pellandor_reach_${Name} PRIVATE pellandor_layer)
    add_test(NAME pellandor_layer_face_${Name}
        COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target pellandor_reach_${Name})
    # One build of the tree at a time.
    set_tests_properties(pellandor_layer_face_${Name} PROPERTIES LABELS unit RESOURCE_LOCK build_tree)
    if(NOT Kind STREQUAL "public")
        set_tests_properties(pellandor_layer_face_${Name} PROPERTIES
            PASS_REGULAR_EXPRESSION "${Header}: No such file or directory")
    endif()
endforeach()
