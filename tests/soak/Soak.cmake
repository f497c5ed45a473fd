# The soak of the real window: built with the project, run only by `make soak` (scripts/soak), never
# by the tests, since it takes minutes.
add_executable(pellandor_soak ${PROJECT_SOURCE_DIR}/tests/soak/Soak.cpp)
target_link_libraries(pellandor_soak PRIVATE pellandor_replay pellandor_xsession pellandor_controls_insides Qt6::Widgets
    pellandor_warnings)
target_compile_definitions(pellandor_soak PRIVATE PELLANDOR_EXECUTABLE="$<TARGET_FILE:pellandor>")
add_dependencies(pellandor_soak pellandor)
