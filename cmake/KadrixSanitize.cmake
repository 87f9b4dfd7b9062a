# kadrix_keep_libraries_loaded(<target>...): in a build with KADRIX_SANITIZE, compiles
# tests/sanitizer/KeepLibrariesLoaded.cpp into each program (the file says why); otherwise nothing.
# The suite's programs and the programs it runs call it; the libraries never carry it.
function(kadrix_keep_libraries_loaded)
  if(NOT KADRIX_SANITIZE)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/sanitizer/KeepLibrariesLoaded.cpp)
  endforeach()
endfunction()
