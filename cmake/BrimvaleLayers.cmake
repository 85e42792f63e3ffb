# The packages are layers that point one way: HubCore (Qt Core, Gui, D-Bus, Network) under
# HubDesign (HubCore, Widgets) under NotchKit, the modules and the application. A link that
# points back up fails the configure step instead of quietly tying the core to widgets.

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

function(brimvale_check_layers)
    # Every module package, whatever modules come later.
    file(GLOB moduleFolders LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/Packages ${CMAKE_SOURCE_DIR}/Packages/Module*)
    brimvale_forbid_links(TARGET HubCore FORBIDDEN HubDesign NotchKit ${moduleFolders} Qt6::Widgets)
    brimvale_forbid_links(TARGET HubDesign FORBIDDEN NotchKit ${moduleFolders})
    # The executable is the status command line; the application is the library it opens.
    brimvale_forbid_links(TARGET brimvale
        FORBIDDEN Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Svg HubCore HubDesign NotchKit ${moduleFolders} BrimvaleApp
        WHY "the executable runs `brimvale status` with Qt Core and D-Bus alone and opens the rest as the application library. Link it into brimvale-app instead.")
endfunction()
