# The window-definition fuzzer. It needs a build of its own (scripts/fuzz makes one in build-fuzz) in which
# every target is compiled with -fsanitize=fuzzer-no-link,address,undefined through CMAKE_CXX_FLAGS, so
# that the layer and the program are instrumented for coverage too; only the fuzzer itself is linked with libFuzzer.
option(PELLANDOR_FUZZ "Build the libFuzzer target pellandor_fuzz_definition (clang only; see scripts/fuzz)" OFF)

if(PELLANDOR_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR
            "PELLANDOR_FUZZ needs clang, which alone provides libFuzzer; this build uses "
            "${CMAKE_CXX_COMPILER_ID} (${CMAKE_CXX_COMPILER}). Configure a fresh build directory with "
            "CC=clang CXX=clang++, as scripts/fuzz does.")
    endif()
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*fuzzer-no-link")
        # Without it the library has no coverage counters and the fuzzer runs blind.
        message(WARNING
            "PELLANDOR_FUZZ is ON but CMAKE_CXX_FLAGS lacks -fsanitize=fuzzer-no-link,address,undefined: "
            "the layer and the program will not be instrumented. scripts/fuzz passes these flags.")
    endif()

    add_executable(pellandor_fuzz_definition fuzz/DefinitionFuzzer.cpp)
    # The fuzzer makes the application object itself, as a test does.
    target_link_libraries(pellandor_fuzz_definition PRIVATE pellandor_program pellandor_forms_insides Qt6::Widgets)
    target_link_libraries(pellandor_fuzz_definition PRIVATE pellandor_warnings)
    target_compile_options(pellandor_fuzz_definition PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(pellandor_fuzz_definition PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
