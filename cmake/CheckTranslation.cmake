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

execute_process(COMMAND "${AUDIT}" "${copy}" RESULT_VARIABLE audited)
if(NOT audited EQUAL 0)
    message(FATAL_ERROR "${CATALOGUE} is not complete; run the update_translations target and translate "
                        "the texts listed above.")
endif()
