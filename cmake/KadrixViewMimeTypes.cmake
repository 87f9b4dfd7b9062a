# cmake -DPROGRAM=<kadrix-view-mime-types> -DTEMPLATE=<file.in> -DOUTPUT=<file> -P KadrixViewMimeTypes.cmake:
# writes OUTPUT from TEMPLATE with @KADRIX_VIEW_MIME_TYPES@ replaced by the MIME types that PROGRAM
# prints (those of the viewer's reader registry).
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE KADRIX_VIEW_MIME_TYPES RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR KADRIX_VIEW_MIME_TYPES STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} printed no MIME types (${status})")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
