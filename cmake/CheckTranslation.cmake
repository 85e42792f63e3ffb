# Refreshes a copy of a catalogue from the sources, the way `update_translations` does, and
# audits the copy, so a text added or changed since the last refresh counts as missing.
#
#   cmake -DLUPDATE=<lupdate> -DAUDIT=<brimvale-translation-audit> -DCATALOGUE=<file.ts>
#         -DWORK_DIR=<folder> (-DPROJECT_CMAKE=<lupdate project .cmake> -DPROJECT_JSON=<out .json>
#         -DPROJECT_GENERATOR=<GenerateLUpdateProject.cmake> | -DSOURCES=<file;…>)
#         -P CheckTranslation.cmake
foreach(required LUPDATE AUDIT CATALOGUE WORK_DIR)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "CheckTranslation.cmake needs -D${required}=…")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(catalogue_name "${CATALOGUE}" NAME)
set(copy "${WORK_DIR}/${catalogue_name}")
file(COPY_FILE "${CATALOGUE}" "${copy}")

if(DEFINED PROJECT_CMAKE)
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DIN_FILE=${PROJECT_CMAKE}" "-DOUT_FILE=${PROJECT_JSON}"
                            -P "${PROJECT_GENERATOR}"
                    RESULT_VARIABLE generated)
    if(NOT generated EQUAL 0)
        message(FATAL_ERROR "Could not write the lupdate project ${PROJECT_JSON}")
    endif()
    set(inputs -project "${PROJECT_JSON}")
else()
    set(inputs ${SOURCES})
endif()

# Without -no-obsolete: a translation whose source text is gone shows up as obsolete.
execute_process(COMMAND "${LUPDATE}" ${inputs} -source-language en -locations relative -ts "${copy}"
                RESULT_VARIABLE updated OUTPUT_VARIABLE lupdate_output ERROR_VARIABLE lupdate_output)
if(NOT updated EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${lupdate_output}")
endif()
# lupdate's remarks on the sources (a text it files under another context than the code looks
# it up in stays English), shown beside the audit.
string(REGEX MATCHALL "[^\n]*:[0-9]+: [^\n]*" source_remarks "${lupdate_output}")
foreach(remark IN LISTS source_remarks)
    message("lupdate: ${remark}")
endforeach()

# Texts lupdate cannot read at all, so no catalogue can hold them: a literal text under a context
# held in a variable, a text marked inside a tr() call, a one-argument helper named translate, and
# any other one-argument helper around translate() called with a literal.
if(DEFINED PROJECT_CMAKE)
    include("${PROJECT_CMAKE}")
    set(scanned ${lupdate_sources})
else()
    set(scanned ${SOURCES})
endif()
set(unreadable 0)
foreach(source IN LISTS scanned)
    file(READ "${source}" text)
    string(REGEX MATCHALL "translate\\([ \t\n]*[A-Za-z_][A-Za-z_0-9:]*[ \t\n]*,[ \t\n]*\"[^\"]*\"" hits "${text}")
    string(REGEX MATCHALL "[^A-Za-z_0-9]tr\\([ \t\n]*QT_TR[A-Z_]*NOOP[^\"]*\"[^\"]*\"[^\"]*\"[^\"]*\"" more "${text}")
    list(APPEND hits ${more})
    string(REGEX MATCHALL "[^A-Za-z_0-9:]translate\\([ \t\n]*\"[^\"]*\"[ \t\n]*\\)" more "${text}")
    list(APPEND hits ${more})
    # A count given as a cast: lupdate drops the whole call.
    string(REGEX MATCHALL "translate\\([ \t\n]*\"[^\"]*\"[ \t\n]*,[ \t\n]*\"[^\"]*\"[ \t\n]*,[^,;]*,[ \t\n]*static_cast<" more "${text}")
    list(APPEND hits ${more})
    # A helper that hands its argument to translate(): lupdate reads none of its calls.
    string(REGEX MATCHALL "QString[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*\\([ \t]*const char[ \t]*\\*[^)]*\\)[ \t\n]*{[ \t\n]*return[ \t]+QCoreApplication::translate\\([ \t\n]*\"" helpers "${text}")
    foreach(helper IN LISTS helpers)
        string(REGEX REPLACE "^QString[ \t]+([A-Za-z_][A-Za-z_0-9]*).*" "\\1" name "${helper}")
        if(name STREQUAL "tr")
            continue()
        endif()
        string(REGEX MATCHALL "[^A-Za-z_0-9:]${name}\\([ \t\n]*\"[^\"]*\"" more "${text}")
        list(APPEND hits ${more})
    endforeach()
    foreach(hit IN LISTS hits)
        string(REGEX REPLACE "[ \t\n]+" " " hit "${hit}")
        message("${source}: lupdate cannot read ${hit}")
        math(EXPR unreadable "${unreadable} + 1")
    endforeach()
endforeach()

execute_process(COMMAND "${AUDIT}" "${copy}" RESULT_VARIABLE audited)
if(unreadable GREATER 0)
    message(FATAL_ERROR "${unreadable} texts are out of lupdate's reach; give each call its context as a "
                        "literal and mark each text where it is written.")
endif()
if(NOT audited EQUAL 0)
    message(FATAL_ERROR "${CATALOGUE} is not complete; run the update_translations target and translate "
                        "the texts listed above.")
endif()
