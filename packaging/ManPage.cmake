# Writes the manual page of PROGRAM from its --help and --version with help2man, compressed:
#   cmake -DHELP2MAN=... -DPROGRAM=... -DSECTION=1 -DNAME="what it is" -DOUT=file -P ManPage.cmake
# The page carries no date of its own (SOURCE_DATE_EPOCH is honoured), so that it can be made
# again byte for byte.
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=${SECTION} --name=${NAME} --output=${OUT} ${PROGRAM}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not write the page of ${PROGRAM}")
endif()
execute_process(COMMAND gzip -9nf ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${OUT}")
endif()
