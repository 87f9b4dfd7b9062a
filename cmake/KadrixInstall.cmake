# What `cmake --install` puts in place, in three components that the Debian packages follow:
#   Runtime      the shared library libkadrix.so.2, and the module of its EGL backends
#                (Wayland, offscreen) in kadrix2/egl.so beside it                      (libkadrix2)
#   Development  the headers, the libkadrix.so link, the CMake package, kadrix.pc    (libkadrix-dev)
#   Demo         kadrix-demo with its manual page, desktop entry and icon            (kadrix-demo)
#   Viewer       kadrix-view with its manual page, desktop entry, MIME types, thumbnailer and icon (kadrix-view)
include(CMakePackageConfigHelpers)

set(KADRIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kadrix)

# A compressed copy of a file, as Debian ships changelogs and manual pages (gzip -n: no name or time
# stamp inside, so that the packages are reproducible).
function(kadrix_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9nc ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()

# Only the include/ trees are public; the rest of src/winsys holds the layer's internals.
foreach(layer IN ITEMS winsys forms kadrix)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${layer}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT Development)
endforeach()

# A sanitized build leaves instrumented objects in the library; whatever links it needs the sanitizer
# runtimes too. A normal build asks nothing of its users.
if(KADRIX_SANITIZE)
  target_link_options(kadrix INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
  set(KADRIX_PC_SANITIZE_LIBS " -fsanitize=address,undefined")
endif()

install(TARGETS kadrix EXPORT KadrixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The module the library loads where a program connects to Wayland or draws without a display.
if(TARGET kadrix_wayland)
  install(TARGETS kadrix_wayland LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kadrix2 COMPONENT Runtime)
endif()
install(EXPORT KadrixTargets NAMESPACE Kadrix:: DESTINATION ${KADRIX_CMAKE_DIR} COMPONENT Development)

# What a program's link needs besides the library: OpenGL, which it draws with, and for a static
# library also what the library uses itself.
set(KADRIX_CONFIG_DEPENDENCIES "GL gl libgl-dev")
if(NOT BUILD_SHARED_LIBS)
  list(APPEND KADRIX_CONFIG_DEPENDENCIES "X11 x11 libx11-dev" "GLU glu libglu1-mesa-dev")
endif()
list(TRANSFORM KADRIX_CONFIG_DEPENDENCIES PREPEND "\"")
list(TRANSFORM KADRIX_CONFIG_DEPENDENCIES APPEND "\"")
list(JOIN KADRIX_CONFIG_DEPENDENCIES " " KADRIX_CONFIG_DEPENDENCIES_QUOTED)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KadrixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KadrixConfig.cmake INSTALL_DESTINATION ${KADRIX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KadrixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KadrixConfig.cmake ${PROJECT_BINARY_DIR}/KadrixConfigVersion.cmake
  DESTINATION ${KADRIX_CMAKE_DIR} COMPONENT Development)

# The pkg-config file finds the prefix from its own place, so an installation may be moved (or made
# with `cmake --install --prefix`) without rewriting it.
file(RELATIVE_PATH KADRIX_PC_PREFIX_FROM_PCFILEDIR
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KADRIX_PC_PREFIX_FROM_PCFILEDIR "${KADRIX_PC_PREFIX_FROM_PCFILEDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kadrix.pc.in ${PROJECT_BINARY_DIR}/kadrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kadrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

# The programs find the library beside their own prefix where that is no system directory, so an
# installation under any prefix runs as it is; under /usr they need no search path, and have none.
set(KADRIX_PROGRAMS kadrix-demo Demo)
if(TARGET kadrix-view)
  list(APPEND KADRIX_PROGRAMS kadrix-view Viewer)
endif()
set(programs ${KADRIX_PROGRAMS})
while(programs)
  list(POP_FRONT programs program component)
  if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    file(RELATIVE_PATH KADRIX_LIBDIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${KADRIX_LIBDIR_FROM_BINDIR}")
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  # Its manual page, desktop entry and icon. A program with a <program>-manual tool has its page
  # written by it, from packaging's as a template.
  set(manual ${PROJECT_SOURCE_DIR}/packaging/${program}.1)
  if(TARGET ${program}-manual)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${program}.1
      COMMAND ${program}-manual ${manual} ${PROJECT_BINARY_DIR}/${program}.1 DEPENDS ${program}-manual ${manual} VERBATIM)
    set(manual ${PROJECT_BINARY_DIR}/${program}.1)
  endif()
  kadrix_gzip(${manual} ${PROJECT_BINARY_DIR}/${program}.1.gz)
  add_custom_target(${program}_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/${program}.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT ${component})
  # kadrix-view's is written at build time (its MIME types are the reader registry's).
  set(desktop ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop)
  if(EXISTS ${desktop}.in)
    set(desktop ${PROJECT_BINARY_DIR}/packaging/${program}.desktop)
  endif()
  install(FILES ${desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT ${component})
endwhile()
if(TARGET kadrix-view)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/kadrix-view.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    COMPONENT Viewer)
  # The freedesktop thumbnailer: file managers draw their model files' thumbnails with it.
  install(FILES ${PROJECT_BINARY_DIR}/packaging/kadrix-view.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers
    COMPONENT Viewer)
endif()
