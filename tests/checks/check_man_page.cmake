# The manual page formats without a single warning from groff; skipped (77)
# where groff is not installed.
#   cmake -D PAGE=... -P check_man_page.cmake
find_program(GROFF groff)
if(NOT GROFF)
    message("groff is not installed (scripts/install-deps installs groff-base)")
    cmake_language(EXIT 77)
endif()
execute_process(COMMAND "${GROFF}" -ww -z -man "${PAGE}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    message(FATAL_ERROR "groff -ww -z -man ${PAGE}: status ${failed}\n${out}${err}")
endif()
