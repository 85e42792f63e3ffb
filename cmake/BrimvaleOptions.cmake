# Compile options shared by every target of the project.
add_library(BrimvaleOptions INTERFACE)
target_compile_features(BrimvaleOptions INTERFACE cxx_std_23)
target_compile_options(BrimvaleOptions INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
# Every conversion from 8-bit text to QString names its encoding. Tests (and what shares their
# precompiled header), which compare with literals by the hundred, may still turn a literal
# into a QString.
target_compile_definitions(BrimvaleOptions INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:BRIMVALE_TEST>>,QT_RESTRICTED_CAST_FROM_ASCII,QT_NO_CAST_FROM_ASCII>)
# Every connection to a functor names the object whose end ends it (from Qt 6.7 on; until then
# the SourceCheck test holds the rule).
target_compile_definitions(BrimvaleOptions INTERFACE QT_NO_CONTEXTLESS_CONNECT)

# A second build folder runs everything under AddressSanitizer and UBSan (scripts/test).
option(BRIMVALE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(BRIMVALE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # The sanitizers' checks make GCC guess "may be used uninitialized" in Qt's own moves; the
    # plain build keeps the warning.
    add_compile_options(-Wno-maybe-uninitialized)
endif()

# Debug information costs the build more than anything but parsing. Line tables (-g1) are
# enough for stack traces, the sanitizers' reports included; "full" gives a debugger every
# variable. The sanitizer build is also optimised less (-O1): it runs the tests, nothing else.
set(BRIMVALE_DEBUG_INFO lines CACHE STRING "Debug information in RelWithDebInfo builds: lines (-g1) or full (-g)")
set_property(CACHE BRIMVALE_DEBUG_INFO PROPERTY STRINGS lines full)
if(BRIMVALE_DEBUG_INFO STREQUAL lines)
    set(debugInfo -g1)
elseif(BRIMVALE_DEBUG_INFO STREQUAL full)
    set(debugInfo -g)
else()
    message(FATAL_ERROR "BRIMVALE_DEBUG_INFO is \"${BRIMVALE_DEBUG_INFO}\": lines or full")
endif()
if(BRIMVALE_SANITIZE)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 ${debugInfo} -DNDEBUG")
else()
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 ${debugInfo} -DNDEBUG")
endif()

# lld links the large test executables several times faster than ld.bfd. (mold, faster still,
# pulls the test main out of TestSupport into the benchmarks that have a main of their own.)
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld BRIMVALE_HAS_LLD)
if(BRIMVALE_HAS_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# A target that runs under ThreadSanitizer keeps it alone: the two runtimes cannot be mixed.
# (brimvale_targets_under comes with BrimvaleLayers.cmake.)
function(brimvale_keep_thread_sanitizer_apart)
    if(NOT BRIMVALE_SANITIZE)
        return()
    endif()
    brimvale_targets_under(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(options AND "-fsanitize=thread" IN_LIST options)
            list(REMOVE_ITEM options -fsanitize=address,undefined)
            set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
            get_target_property(linkOptions ${target} LINK_OPTIONS)
            list(REMOVE_ITEM linkOptions -fsanitize=address,undefined)
            set_target_properties(${target} PROPERTIES LINK_OPTIONS "${linkOptions}")
        endif()
    endforeach()
endfunction()
