# cmake -DVARIANT=cmake|pkgconfig|subdirectory -DPREFIX=<installation> -DLIBDIR=<its library folder,
#       relative> -DSOURCE_DIR=<tests/consumer> -DKADRIX_SOURCE_DIR=<the Kadrix tree>
#       -DBUILD_DIR=<scratch> -DGENERATOR=<generator> -DCXX_COMPILER=<compiler> -DBUILD_TYPE=<type>
#       -DRUN_WITH_XVFB=<launcher> -P Consume.cmake
#
# Configures and builds the consumer program on the installation alone (or on Kadrix's source tree,
# for subdirectory), then runs its self-test. The consumer is told nothing about how the library was
# built: a sanitized library brings its own link options through its CMake package and kadrix.pc.
set(find_args "")
if(VARIANT STREQUAL "cmake")
  set(find_args "-DCMAKE_PREFIX_PATH=${PREFIX}")
elseif(VARIANT STREQUAL "pkgconfig")
  set(find_args -DKADRIX_CONSUMER_USE_PKGCONFIG=ON)
  set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig:$ENV{PKG_CONFIG_PATH}")
elseif(VARIANT STREQUAL "subdirectory")
  set(find_args "-DKADRIX_CONSUMER_SOURCE_DIR=${KADRIX_SOURCE_DIR}")
else()
  message(FATAL_ERROR "VARIANT is '${VARIANT}'; it must be cmake, pkgconfig or subdirectory")
endif()

file(REMOVE_RECURSE "${BUILD_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
          "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" ${find_args}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --parallel COMMAND_ERROR_IS_FATAL ANY)
# A stranger's program does not keep Mesa's driver loaded the way the suite's own programs do in a
# sanitized build (tests/sanitizer/KeepLibrariesLoaded.cpp), so LeakSanitizer would report the driver's
# memory as leaked from an unloaded module. This test is about building and running on an installation;
# the suite's own programs are where leaks are looked for.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
execute_process(COMMAND "${RUN_WITH_XVFB}" -- "${BUILD_DIR}/kadrix-tetra" --self-test RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "kadrix-tetra --self-test, built through ${VARIANT}, ended with ${result}")
endif()
