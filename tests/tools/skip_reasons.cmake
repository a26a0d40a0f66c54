# Run by ctest as it starts, before any test: ctest reports a skipped test
# without its output, so the reasons that tests will skip for are shown
# here. The build sets SKIP_REASONS_PROGRAM (skip_reasons.cpp, for the
# printing tests), RUN_ON_TARGET (what starts it in a build for another
# processor, empty otherwise) and MAN_PAGE_CHECK (the man_page_is_clean
# test's command).
set(reasons "")
if(EXISTS "${SKIP_REASONS_PROGRAM}")
    execute_process(COMMAND ${RUN_ON_TARGET} "${SKIP_REASONS_PROGRAM}" OUTPUT_VARIABLE reasons)
endif()
execute_process(COMMAND ${MAN_PAGE_CHECK} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(status EQUAL 77)
    string(APPEND reasons "man_page_is_clean: ${said}")
endif()
if(reasons)
    string(REGEX REPLACE "\n$" "" reasons "${reasons}")
    string(REPLACE "\n" "\n  " reasons "${reasons}")
    message("Tests that skip here, and why:\n  ${reasons}")
endif()
