# One static library per package. Sources are picked up from the package's
# Sources/<Name>/ folder, tests from Tests/<Name>Tests/.
#
#   brimvale_package(NAME <Name> [DEPENDS <targets>...] [PRECOMPILE CORE|WIDGETS]
#                    [PRECOMPILE_GROUP <group>]
#                    [SLICE <SliceName> SLICE_FILES <paths>... SLICE_DEPENDS <targets>...])
#   brimvale_package_tests(NAME <Name> [DEPENDS <targets>...] [LABELS <labels>...] [X11])
#
# A slice is a part of the package (SLICE_FILES: paths under Sources/<Name>/ without their
# .h/.cpp ending) built as a static library of its own that links only SLICE_DEPENDS, for a
# program that needs that part and none of the rest; the package links its slice.
#
# The package's sources share a precompiled header (brimvale_precompile; WIDGETS unless
# PRECOMPILE says otherwise); the slice, which links less, has none.
#
# Test cases are labelled with the package's name and any LABELS.
function(brimvale_package)
    cmake_parse_arguments(ARG "" "NAME;SLICE;PRECOMPILE;PRECOMPILE_GROUP" "DEPENDS;SLICE_FILES;SLICE_DEPENDS" ${ARGN})
    set(root ${CMAKE_CURRENT_SOURCE_DIR}/Sources/${ARG_NAME})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.h)
    set(slice)
    if(ARG_SLICE)
        set(sliceSources "")
        foreach(stem IN LISTS ARG_SLICE_FILES)
            foreach(file IN ITEMS ${root}/${stem}.h ${root}/${stem}.cpp)
                if(EXISTS ${file})
                    list(APPEND sliceSources ${file})
                endif()
            endforeach()
        endforeach()
        list(REMOVE_ITEM sources ${sliceSources})
        add_library(${ARG_SLICE} STATIC ${sliceSources})
        target_include_directories(${ARG_SLICE} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
        target_link_libraries(${ARG_SLICE} PUBLIC BrimvaleOptions ${ARG_SLICE_DEPENDS})
        set(slice ${ARG_SLICE})
    endif()
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
    target_link_libraries(${ARG_NAME} PUBLIC BrimvaleOptions ${slice} ${ARG_DEPENDS})
    if(NOT ARG_PRECOMPILE)
        set(ARG_PRECOMPILE WIDGETS)
    endif()
    brimvale_precompile(${ARG_NAME} ${ARG_PRECOMPILE} GROUP "${ARG_PRECOMPILE_GROUP}")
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
    set(x11)
    if(ARG_X11)
        set(x11 X11)
    endif()
    brimvale_discover_tests(${target} ${x11} LABELS ${ARG_LABELS} ${ARG_NAME})
endfunction()

# One CTest entry per test case, so a failure names its case and its executable.
#
#   brimvale_discover_tests(<target> [X11] [LABELS <labels>...] [PRECOMPILE_GROUP <group>])
#
# X11 cases each run under a private Xvfb of their own (scripts/with-xvfb, which lists the cases
# without one) and get the x11 label. Executables on the shared test main (linking TestSupport,
# before this call) share the tests' precompiled header; PRECOMPILE_GROUP keeps one apart.
function(brimvale_discover_tests target)
    cmake_parse_arguments(ARG "X11" "PRECOMPILE_GROUP" "LABELS" ${ARGN})
    set_target_properties(${target} PROPERTIES BRIMVALE_TEST ON)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links AND TestSupport IN_LIST links)
        brimvale_precompile(${target} TESTS GROUP "${ARG_PRECOMPILE_GROUP}")
    endif()
    set(labels ${ARG_LABELS})
    if(ARG_X11)
        list(APPEND labels x11)
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/with-xvfb)
    endif()
    # Named after their executable too, so `ctest -R <Package>` picks a package's cases.
    gtest_discover_tests(${target}
        TEST_PREFIX "${target}."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120)
    # Labels are set once the cases are known: a list does not survive discovery's PROPERTIES.
    set(labelsFile ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
    file(WRITE ${labelsFile}
        "if(${target}_TESTS)\n"
        "    set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${labels}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labelsFile})
endfunction()
