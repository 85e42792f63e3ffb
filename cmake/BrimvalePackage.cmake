# One static library per package. Sources are picked up from the package's
# Sources/<Name>/ folder, tests from Tests/<Name>Tests/.
#
#   brimvale_package(NAME <Name> [DEPENDS <targets>...])
#   brimvale_package_tests(NAME <Name> [DEPENDS <targets>...] [LABELS <labels>...] [X11])
function(brimvale_package)
    cmake_parse_arguments(ARG "" "NAME" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/Sources/${ARG_NAME}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/Sources/${ARG_NAME}/*.h)
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
    target_link_libraries(${ARG_NAME} PUBLIC BrimvaleOptions ${ARG_DEPENDS})
endfunction()

function(brimvale_package_tests)
    cmake_parse_arguments(ARG "X11" "NAME" "DEPENDS;LABELS" ${ARGN})
    if(NOT BRIMVALE_BUILD_TESTS)
        return()
    endif()
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/Tests/${ARG_NAME}Tests)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    if(NOT sources)
        return()
    endif()
    set(target ${ARG_NAME}Tests)
    add_executable(${target} ${sources})
    target_include_directories(${target} PRIVATE ${dir})
    target_link_libraries(${target} PRIVATE ${ARG_NAME} TestSupport ${ARG_DEPENDS})
    target_compile_definitions(${target} PRIVATE
        BRIMVALE_BINARY_DIR="${CMAKE_BINARY_DIR}"
        BRIMVALE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set(labels ${ARG_LABELS})
    if(ARG_X11)
        # Needs a real X server: the whole executable runs under its own Xvfb.
        list(APPEND labels x11)
        add_test(NAME ${target} COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-xvfb $<TARGET_FILE:${target}>)
        set_tests_properties(${target} PROPERTIES LABELS "${labels}" TIMEOUT 300)
    else()
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS "${labels};${ARG_NAME}" TIMEOUT 120)
    endif()
endfunction()
