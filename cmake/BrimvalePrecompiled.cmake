# Precompiled headers: most of the build's time went to parsing the same Qt and GoogleTest
# headers in every file. One header is compiled per kind and reused by every target of that
# kind, which must then be compiled with the same flags (GCC checks them and, with
# -Winvalid-pch, says why it passes one over).
#
#   brimvale_precompile(<target> CORE|WIDGETS|TESTS [GROUP <name>])
#
# CORE: the standard library and Qt Core/D-Bus/Network; WIDGETS: also Qt Gui and Widgets;
# TESTS: also Qt Test's signal spy and GoogleTest. GROUP keeps apart targets whose flags differ
# from the others' (libpulse's -D_REENTRANT, say): they share a header of their own.
option(BRIMVALE_PRECOMPILE_HEADERS "Precompile the common Qt and GoogleTest headers" ON)

# The shared headers are compiled in small targets of their own that link only what the header
# needs, so no package waits for another's build to start its own.
function(brimvale_precompile target kind)
    cmake_parse_arguments(ARG "" "GROUP" "" ${ARGN})
    if(NOT BRIMVALE_PRECOMPILE_HEADERS)
        return()
    endif()
    if(kind STREQUAL CORE)
        set(header Core.h)
        set(needs Qt6::Core Qt6::Gui Qt6::DBus Qt6::Network)
    elseif(kind STREQUAL WIDGETS)
        set(header Widgets.h)
        set(needs Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus Qt6::Network)
    elseif(kind STREQUAL TESTS)
        set(header Tests.h)
        set(needs Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus Qt6::Network Qt6::Test GTest::gtest)
    else()
        message(FATAL_ERROR "brimvale_precompile: unknown kind ${kind}")
    endif()
    set(group "${ARG_GROUP}")
    if(NOT group)
        set(group shared)
    endif()
    string(MAKE_C_IDENTIFIER "BRIMVALE_PCH_HOST_${kind}_${group}" hostProperty)
    get_property(host GLOBAL PROPERTY ${hostProperty})
    if(NOT host AND group STREQUAL shared)
        if(kind STREQUAL TESTS)
            brimvale_drop_test_data_folders()
        endif()
        string(TOLOWER ${kind} lower)
        set(host brimvale-precompiled-${lower})
        add_library(${host} OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled/Host.cpp)
        target_link_libraries(${host} PRIVATE BrimvaleOptions ${needs})
        target_precompile_headers(${host} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Precompiled/${header})
        if(kind STREQUAL TESTS)
            # Compiled as the tests are (see BrimvaleOptions).
            set_target_properties(${host} PROPERTIES BRIMVALE_TEST ON)
        endif()
        set_property(GLOBAL PROPERTY ${hostProperty} ${host})
    endif()
    if(kind STREQUAL TESTS)
        # Compiled as the tests are (see BrimvaleOptions), as the shared header is.
        set_target_properties(${target} PROPERTIES BRIMVALE_TEST ON)
    endif()
    if(host)
        target_precompile_headers(${target} REUSE_FROM ${host})
    else()
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Precompiled/${header})
        set_property(GLOBAL PROPERTY ${hostProperty} ${target})
    endif()
endfunction()

# Qt Test names each target's own folders in macros for QFINDTESTDATA, which no test here uses;
# they would make every test folder's flags differ, and so keep the one header from serving all.
function(brimvale_drop_test_data_folders)
    get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
endfunction()
