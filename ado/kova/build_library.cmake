# Compiles the Kova base library: runs talvo-px on a do-file that loads the
# family sources and adds every function to a new lkovabase.mlib.
# -D TALVO_PX=  the program
# -D SYSDIR=    the system directory it runs against
# -D SRCDIR=    the folder of the family sources (*.kova)
# -D OUTDIR=    the folder the library is written to
# -D WORKDIR=   a scratch folder for the do-file and the transcript
file(MAKE_DIRECTORY ${OUTDIR} ${WORKDIR})
file(GLOB sources ${SRCDIR}/*.kova)
list(SORT sources)
set(dofile ${WORKDIR}/lkovabase.do)
file(WRITE ${dofile} "kova_mlib OFFICIAL\n")
foreach(src ${sources})
  file(APPEND ${dofile} "do \"${src}\"\n")
endforeach()
file(APPEND ${dofile} "kova_mlib create lkovabase, dir(${WORKDIR}) replace\n")
file(APPEND ${dofile} "kova_mlib add lkovabase *(), dir(${WORKDIR})\n")
file(REMOVE ${WORKDIR}/lkovabase.mlib)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SYSDIR_TALVO=${SYSDIR}/ HOME=${WORKDIR} ${TALVO_PX} -q
  INPUT_FILE ${dofile}
  OUTPUT_FILE ${WORKDIR}/lkovabase.log
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  WORKING_DIRECTORY ${WORKDIR})
file(READ ${WORKDIR}/lkovabase.log log)
if(NOT status EQUAL 0 OR log MATCHES "\nr\\([0-9]+\\);" OR NOT EXISTS ${WORKDIR}/lkovabase.mlib)
  message(FATAL_ERROR "building lkovabase.mlib failed (status ${status}):\n${err}\n${log}")
endif()
file(COPY ${WORKDIR}/lkovabase.mlib DESTINATION ${OUTDIR})
