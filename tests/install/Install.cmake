# cmake -DBUILD_DIR=<build tree> -DPREFIX=<dir> -P Install.cmake
#
# Installs the build into an empty prefix, so that nothing left from an earlier run can stand in for a
# file the installation lacks.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" COMMAND_ERROR_IS_FATAL ANY)
