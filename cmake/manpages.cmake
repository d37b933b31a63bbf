# Run at install time (component Manpages): one gzipped man page per program
# from its --help and --version. Expects SW_HELP2MAN, SW_MAN_DIR and
# SW_MAN_JOBS ("name|path|summary" entries); SW_MAN_INCLUDES holds the
# sections --help does not give (<name>.h2m: EXIT STATUS, ENVIRONMENT, FILES,
# EXAMPLES, SEE ALSO).
if(NOT SW_HELP2MAN)
  message(FATAL_ERROR "man pages: help2man not found (Debian package help2man)")
endif()
file(MAKE_DIRECTORY ${SW_MAN_DIR})
set(unreadable "")
foreach(job IN LISTS SW_MAN_JOBS)
  string(REPLACE "|" ";" fields "${job}")
  list(GET fields 0 name)
  list(GET fields 1 program)
  list(GET fields 2 summary)
  set(page ${SW_MAN_DIR}/${name}.1)
  set(include "")
  # Optional: only some programs have extra sections of their own.
  if(EXISTS ${SW_MAN_INCLUDES}/${name}.h2m)
    set(include --include=${SW_MAN_INCLUDES}/${name}.h2m)
  endif()
  # help2man reads the program through a filter that turns the "Exit
  # status:" paragraph of --help into help2man's mark of a section of its own.
  set(reader ${SW_MAN_DIR}/${name}-help)
  file(WRITE ${reader} "#!/bin/sh\n\"${program}\" \"$@\" | sed 's/^Exit status: */*Exit status*\\n/'\n")
  file(CHMOD ${reader} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND ${SW_HELP2MAN} --no-info --section=1 --name=${summary} ${include} --output=${page} ${reader}
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 60)
  if(failed)
    # Every such program is named before the install stops.
    message(SEND_ERROR "man page of ${name}: help2man could not read its --help and --version "
                       "(${failed}):\n${output}")
    list(APPEND unreadable ${name})
    continue()
  endif()
  # Reproducible (no name or time stamp in the gzip header), as Debian wants.
  execute_process(COMMAND gzip -9 -n -f ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "man page of ${name}: gzip failed")
  endif()
endforeach()
if(unreadable)
  message(FATAL_ERROR "no man page for: ${unreadable}")
endif()
