# What a program says where the module of the EGL backends cannot be loaded, with a copy of the library in
# a folder of its own (found before the build tree's through LD_LIBRARY_PATH) and in its kadrix2/: no module
# at all, which names the file and what builds it; a module whose library is missing, which names that
# library; and a damaged module, which says so.
#   -DLIBRARY=libkadrix.so.2.x.y -DSONAME=libkadrix.so.2 -DMODULE=kadrix2/egl.so -DDEMO=kadrix-demo -DDIR=scratch folder
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/kadrix2")
file(COPY_FILE "${LIBRARY}" "${DIR}/${SONAME}")
find_program(PERL perl REQUIRED)

function(expect_said case wanted)
  execute_process(COMMAND env -u DISPLAY WAYLAND_DISPLAY=kadrix-nowhere XDG_RUNTIME_DIR=${DIR} LD_LIBRARY_PATH=${DIR} "${DEMO}"
                          --backend=wayland
                  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET TIMEOUT 30)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "${case}: status ${status}, said: ${said}")
  endif()
  string(FIND "${said}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${case}: expected\n  ${wanted}\nin\n  ${said}")
  endif()
  string(REGEX MATCHALL "\n" lines "${said}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${case}: not one line:\n${said}")
  endif()
endfunction()

expect_said("no module" "kadrix-demo: Wayland: cannot load libkadrix's EGL backends: there is no ${DIR}/kadrix2/egl.so")
expect_said("no module" "built with libkadrix, by its CMake target kadrix_wayland")

# The module with its entry for libdecor renamed to a library that no machine has, of the same length.
execute_process(COMMAND "${PERL}" -0777 -pe "s/libdecor-0\\.so\\.0\\0/libdecor-0.so.9\\0/" "${MODULE}"
                OUTPUT_FILE "${DIR}/kadrix2/egl.so" COMMAND_ERROR_IS_FATAL ANY)
expect_said("a library missing"
            "libdecor-0.so.9 is missing: are libkadrix2's Wayland and EGL libraries installed?")

file(WRITE "${DIR}/kadrix2/egl.so" "not a shared object\n")
expect_said("damaged" "${DIR}/kadrix2/egl.so: ")
expect_said("damaged" "the module is damaged or not of this machine")
file(REMOVE_RECURSE "${DIR}")
