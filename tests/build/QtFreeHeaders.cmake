# Run as `cmake -DPUBLIC_HEADERS=DIR -P QtFreeHeaders.cmake`: fails, naming the line, where a public
# header of the layer names a Qt type, in code or an include, so that a program of the layer never
# meets Qt through its headers.
file(GLOB_RECURSE Headers "${PUBLIC_HEADERS}/*/include/*.h")
if(NOT Headers)
    message(FATAL_ERROR "no public headers under ${PUBLIC_HEADERS}")
endif()
foreach(Header IN LISTS Headers)
    file(STRINGS "${Header}" Lines)
    foreach(Line IN LISTS Lines)
        string(REGEX REPLACE "//.*" "" Code "${Line}")
        if(Code MATCHES "(^|[^A-Za-z0-9_])(Q[A-Z][A-Za-z0-9]*)")
            message(SEND_ERROR "${Header} names the Qt type ${CMAKE_MATCH_2}: ${Line}")
        endif()
    endforeach()
endforeach()
