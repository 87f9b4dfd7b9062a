# cmake -DVARIANT=cmake|pkgconfig -DPREFIX=<installation> -DLIBDIR=<its library folder, relative>
#       -DEXAMPLE_DIR=<examples/myviewer> -DBUILD_DIR=<scratch> -DGENERATOR=<generator>
#       -DCXX_COMPILER=<compiler> -DRUN_WITH_XVFB=<launcher> -P Example.cmake
#
# Builds the README's example as the README says, with its CMakeLists.txt or with its one pkg-config
# command line, on the installation; then runs it under Xvfb for two seconds: it must still be running
# (a viewer runs until it is closed), so the timeout's status 124 is the success.
file(REMOVE_RECURSE "${BUILD_DIR}")
file(MAKE_DIRECTORY "${BUILD_DIR}")
if(VARIANT STREQUAL "cmake")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${EXAMPLE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
            "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_PREFIX_PATH=${PREFIX}"
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" COMMAND_ERROR_IS_FATAL ANY)
elseif(VARIANT STREQUAL "pkgconfig")
  configure_file("${EXAMPLE_DIR}/main.cpp" "${BUILD_DIR}/myviewer.cpp" COPYONLY)
  set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
  set(ENV{CXX} "${CXX_COMPILER}")
  # The README's command, with the compiler of this build for c++.
  execute_process(COMMAND sh -c "\"$CXX\" myviewer.cpp $(pkg-config --cflags --libs kadrix) -o myviewer"
    WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "the README's pkg-config command failed (${built})")
  endif()
else()
  message(FATAL_ERROR "VARIANT is '${VARIANT}'; it must be cmake or pkgconfig")
endif()
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
# A prefix outside the system's library folders needs the search path the README gives for it;
# CMake builds have it in their RUNPATH.
if(VARIANT STREQUAL "pkgconfig")
  set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
endif()
execute_process(COMMAND "${RUN_WITH_XVFB}" -- timeout 2 "${BUILD_DIR}/myviewer" RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 124)
  message(FATAL_ERROR "myviewer, built through ${VARIANT}, ended with ${result} within two seconds: ${errors}")
endif()
