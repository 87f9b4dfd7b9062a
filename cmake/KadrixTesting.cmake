# The test suite's way of registering GoogleTest programs.
find_package(GTest REQUIRED)
include(GoogleTest)

set(KADRIX_RUN_WITH_XVFB ${PROJECT_SOURCE_DIR}/tests/common/run-with-xvfb.sh)
set(KADRIX_RUN_WITH_WESTON ${PROJECT_SOURCE_DIR}/tests/common/run-with-weston.sh)
# The weston module of the test seat (tests/wayland), where the Wayland backend and libweston are there.
set(KADRIX_WESTON_INPUT_MODULE ${PROJECT_BINARY_DIR}/tests/wayland/kadrix-weston-input.so)

# kadrix_add_gtest(name SOURCES ... LIBS ... [XVFB] [WM name] [NO_GLX] [DEPTH bits] [DPI dots]
#                  [WESTON] [SCALE n] [NO_SEAT] [PRELOAD library] [SERIAL])
# Builds a GoogleTest program and registers its cases with CTest. XVFB runs each case against a private
# Xvfb server of its own (with a window manager under WM, without the GLX extension under NO_GLX, with a
# screen of that many bits per pixel under DEPTH, of a physical size for that many dots per inch under DPI).
# WESTON runs each against a private headless weston with the test seat instead (of output scale n
# under SCALE, on a desktop of 2560x1600 then; with no seat at all under NO_SEAT; with a library preloaded
# into weston that changes its shell under PRELOAD). SERIAL runs each case
# alone, for a case that times how soon the program reacts.
function(kadrix_add_gtest name)
  cmake_parse_arguments(T "XVFB;NO_GLX;WESTON;NO_SEAT;SERIAL" "WM;DEPTH;DPI;SCALE;PRELOAD" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  kadrix_keep_libraries_loaded(${name})
  set(launcher "")
  if(T_XVFB OR T_WM OR T_NO_GLX OR T_DEPTH OR T_DPI)
    set(launcher ${KADRIX_RUN_WITH_XVFB})
    if(T_WM)
      list(APPEND launcher --wm ${T_WM})
    endif()
    if(T_DEPTH)
      list(APPEND launcher --depth ${T_DEPTH})
    endif()
    if(T_NO_GLX)
      list(APPEND launcher --no-glx)
    endif()
    if(T_DPI)
      list(APPEND launcher --size 2560x1600 --dpi ${T_DPI})
    endif()
    list(APPEND launcher --)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  endif()
  if(T_WESTON OR T_SCALE OR T_NO_SEAT)
    set(launcher ${KADRIX_RUN_WITH_WESTON})
    if(NOT T_NO_SEAT)
      list(APPEND launcher --module ${KADRIX_WESTON_INPUT_MODULE})
    endif()
    if(T_SCALE)
      list(APPEND launcher --scale ${T_SCALE} --size 2560x1600)
    endif()
    if(T_PRELOAD)
      list(APPEND launcher --preload ${T_PRELOAD})
    endif()
    list(APPEND launcher --)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    add_dependencies(${name} kadrix_weston_input kadrix_wayland)
  endif()
  # A weston and its client each render with llvmpipe's threads: counted as two, so that a parallel run
  # does not starve the suite's timed tests.
  set(processors 1)
  if(T_WESTON OR T_SCALE OR T_NO_SEAT)
    set(processors 2)
  endif()
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 PROCESSORS ${processors} RUN_SERIAL ${serial})
endfunction()

