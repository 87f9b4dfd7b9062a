# kadrix_add_form_description(<target> <file> <symbol>)
#
# Compiles the form description <file> into <target> as
#   extern const forms::EmbeddedFormDescription <symbol>;
# At build time kadrix-form-check reads the file first, so a malformed description stops the build
# with "<file>:<line>: <problem>" instead of failing when the program starts. The source is generated
# again whenever the file changes.
function(kadrix_add_form_description target file symbol)
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "kadrix_add_form_description: '${symbol}' is no C++ identifier; the symbol is "
                        "declared at namespace scope and must be a plain name")
  endif()
  get_filename_component(input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(name "${input}" NAME)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/form_descriptions/${symbol}.cpp")
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedFormDescription.cmake")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND kadrix-form-check "${input}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${input}" "-DOUTPUT=${output}" "-DSOURCE_NAME=${name}"
            "-DSYMBOL=${symbol}" -P "${script}"
    DEPENDS "${input}" kadrix-form-check "${script}"
    COMMENT "Checking and embedding the form description ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
