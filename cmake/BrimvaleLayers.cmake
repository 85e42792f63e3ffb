# The packages are layers that point one way: HubCore (Qt Core, Gui, D-Bus, Network) under
# HubDesign (HubCore, Widgets) under NotchKit, under the modules (none of which knows another),
# under the application. TestSupport serves tests and benchmarks alone. A link, an include or an
# include folder that points back up (or sideways between modules) fails the configure step
# instead of quietly tying the core to widgets. Tests/Layers holds a fixture for each rule.

# Every target `target` links, directly or through the targets it links, into `out`.
function(_brimvale_linked_targets target out)
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        set(items "")
        get_target_property(type ${current} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND items ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND items ${interface})
        endif()
        foreach(item IN LISTS items)
            # $<LINK_ONLY:Name> and friends: the name inside counts as well.
            string(REGEX REPLACE "^\\$<[A-Za-z_]+:(.*)>$" "\\1" item "${item}")
            if(TARGET ${item} AND NOT item IN_LIST seen)
                get_target_property(aliased ${item} ALIASED_TARGET)
                if(aliased)
                    list(APPEND seen ${item})
                    set(item ${aliased})
                endif()
                if(NOT item IN_LIST seen)
                    list(APPEND seen ${item})
                    list(APPEND pending ${item})
                endif()
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

#   brimvale_forbid_links(TARGET <target> FORBIDDEN <targets>... [WHY <text>])
# WHY replaces the explanation about the package layers.
function(brimvale_forbid_links)
    cmake_parse_arguments(ARG "" "TARGET;WHY" "FORBIDDEN" ${ARGN})
    _brimvale_linked_targets(${ARG_TARGET} linked)
    foreach(forbidden IN LISTS ARG_FORBIDDEN)
        set(names ${forbidden})
        if(TARGET ${forbidden})
            get_target_property(aliased ${forbidden} ALIASED_TARGET)
            if(aliased)
                list(APPEND names ${aliased})
            endif()
        endif()
        foreach(name IN LISTS names)
            if(name IN_LIST linked)
                if(ARG_WHY)
                    message(FATAL_ERROR "${ARG_TARGET} links ${forbidden} (directly or through another target), "
                                        "but ${ARG_WHY}")
                endif()
                message(FATAL_ERROR "${ARG_TARGET} links ${forbidden} (directly or through another target), "
                                    "but the packages are layered HubCore -> HubDesign -> NotchKit -> modules -> "
                                    "App and ${ARG_TARGET} sits below it. Move the code that needs ${forbidden} "
                                    "up into a package that may use it.")
            endif()
        endforeach()
    endforeach()
endfunction()

# Every target defined in `folder` and the folders added below it, into `out`.
function(brimvale_targets_under folder out)
    set(found "")
    set(folders ${folder})
    while(folders)
        list(POP_FRONT folders current)
        get_property(children DIRECTORY ${current} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
        get_property(targets DIRECTORY ${current} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND found ${targets})
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The package a target belongs to: the folder under Packages/ (or App) it is defined in.
function(_brimvale_package_of root directory out)
    set(package "")
    if(directory MATCHES "^${root}/Packages/([^/]+)")
        set(package ${CMAKE_MATCH_1})
    elseif(directory MATCHES "^${root}/App(/|$)")
        set(package App)
    endif()
    set(${out} ${package} PARENT_SCOPE)
endfunction()

# The packages `package` must not reach: the layers above it, the other modules, and TestSupport
# (allowed in tests when `tests` is true).
function(_brimvale_out_of_reach package modules tests out)
    set(above "")
    if(package STREQUAL "HubCore")
        set(above HubDesign NotchKit ${modules} App)
    elseif(package STREQUAL "HubDesign")
        set(above NotchKit ${modules} App)
    elseif(package STREQUAL "NotchKit")
        set(above ${modules} App)
    elseif(package IN_LIST modules)
        set(above ${modules} App)
        list(REMOVE_ITEM above ${package})
    endif()
    if(NOT tests AND NOT package STREQUAL "TestSupport")
        list(APPEND above TestSupport)
    endif()
    set(${out} ${above} PARENT_SCOPE)
endfunction()

# Each `#include <Package/…>` of `file` that names a package of `forbidden`, as "file:line: include".
function(_brimvale_forbidden_includes file forbidden out)
    set(found "")
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*[<\"]([A-Za-z0-9_]+)/" AND CMAKE_MATCH_1 IN_LIST forbidden)
            string(STRIP "${line}" line)
            list(APPEND found "${file}: ${line}")
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

#   brimvale_check_layers([ROOT <source folder>])
# Checks every target defined under ROOT/Packages and ROOT/App (ROOT: the project's source folder).
function(brimvale_check_layers)
    cmake_parse_arguments(ARG "" "ROOT" "" ${ARGN})
    set(root ${CMAKE_SOURCE_DIR})
    if(ARG_ROOT)
        set(root ${ARG_ROOT})
    endif()
    # Every module package, whatever modules come later.
    file(GLOB modules LIST_DIRECTORIES true RELATIVE ${root}/Packages ${root}/Packages/Module*)
    set(packageTargets HubCore HubDesign NotchKit ${modules} BrimvaleApp TestSupport)

    # Links, through whatever target: each package's library, and each target defined in a
    # package's folders (its tests included) for the other modules and the application.
    # The targets that link the most come first, so the message names the link made.
    brimvale_forbid_links(TARGET HubCore FORBIDDEN BrimvaleApp TestSupport HubDesign NotchKit ${modules} Qt6::Widgets)
    brimvale_forbid_links(TARGET HubDesign FORBIDDEN BrimvaleApp TestSupport NotchKit ${modules})
    brimvale_forbid_links(TARGET NotchKit FORBIDDEN BrimvaleApp TestSupport ${modules})
    foreach(module IN LISTS modules)
        if(NOT TARGET ${module})
            continue()
        endif()
        set(others ${modules})
        list(REMOVE_ITEM others ${module})
        brimvale_forbid_links(TARGET ${module} FORBIDDEN BrimvaleApp TestSupport ${others}
            WHY "a module knows no other module nor the application, and TestSupport is for tests. Reach it through a service of NotchKit or HubCore instead.")
    endforeach()
    brimvale_forbid_links(TARGET BrimvaleApp FORBIDDEN TestSupport WHY "TestSupport is for tests and benchmarks.")
    # The executable is the status command line; the application is the library it opens.
    brimvale_forbid_links(TARGET brimvale
        FORBIDDEN BrimvaleApp TestSupport Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus Qt6::Network Qt6::Svg HubCore
                  HubDesign NotchKit ${modules}
        WHY "the executable runs `brimvale status` with libdbus and the C++ runtime alone and opens the rest as the application library. Link it into brimvale-app instead.")

    set(problems "")
    foreach(package IN ITEMS HubCore HubDesign NotchKit ${modules} TestSupport App)
        if(package STREQUAL "App")
            set(folder ${root}/App)
        else()
            set(folder ${root}/Packages/${package})
        endif()
        if(NOT IS_DIRECTORY ${folder})
            continue()
        endif()

        # Includes: sources of a package name no package out of its reach; its tests may name
        # TestSupport as well.
        file(GLOB_RECURSE files ${folder}/*.h ${folder}/*.cpp)
        foreach(file IN LISTS files)
            set(tests FALSE)
            if(file MATCHES "/Tests/" OR package STREQUAL "TestSupport")
                set(tests TRUE)
            endif()
            _brimvale_out_of_reach(${package} "${modules}" ${tests} forbidden)
            _brimvale_forbidden_includes(${file} "${forbidden}" found)
            foreach(include IN LISTS found)
                list(APPEND problems "${include} (${package} must not include it)")
            endforeach()
        endforeach()

        # Include folders: no target of a package looks into the folders of one out of its reach.
        _brimvale_out_of_reach(${package} "${modules}" TRUE reachless)
        brimvale_targets_under(${folder} targets)
        foreach(target IN LISTS targets)
            get_target_property(includeFolders ${target} INCLUDE_DIRECTORIES)
            foreach(includeFolder IN LISTS includeFolders)
                _brimvale_package_of(${root} "${includeFolder}" owner)
                if(owner AND owner IN_LIST reachless)
                    list(APPEND problems "${target} looks for headers in ${includeFolder} (${package} must not reach ${owner})")
                endif()
            endforeach()
        endforeach()
    endforeach()

    # TestSupport's headers name only packages it links.
    if(TARGET TestSupport)
        _brimvale_linked_targets(TestSupport linked)
        set(unlinked ${packageTargets})
        list(REMOVE_ITEM unlinked TestSupport ${linked})
        list(TRANSFORM unlinked REPLACE "^BrimvaleApp$" "App")
        file(GLOB_RECURSE files ${root}/Packages/TestSupport/Sources/*.h ${root}/Packages/TestSupport/Sources/*.cpp)
        foreach(file IN LISTS files)
            _brimvale_forbidden_includes(${file} "${unlinked}" found)
            foreach(include IN LISTS found)
                list(APPEND problems "${include} (TestSupport does not link that package)")
            endforeach()
        endforeach()
    endif()

    if(problems)
        list(JOIN problems "\n  " listed)
        message(FATAL_ERROR "The packages are layered HubCore -> HubDesign -> NotchKit -> modules -> App, no module "
                            "knows another, and only tests use TestSupport. These reach past their layer:\n  ${listed}")
    endif()
endfunction()
