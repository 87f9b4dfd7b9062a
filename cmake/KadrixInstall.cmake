# What `cmake --install` puts in place: the public headers, the three static libraries with a CMake
# package (find_package(Kadrix) gives Kadrix::kadrix) and a pkg-config file, and the demo program;
# and the Debian package that `cpack -G DEB` makes of the same files.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KADRIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kadrix)

# Only the include/ trees are public; src/winsys/x11 holds the layer's X11 internals.
foreach(layer IN ITEMS winsys forms kadrix)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${layer}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()

# A sanitized build leaves instrumented objects in the archives; whatever links them needs the
# sanitizer runtimes too. A normal build asks nothing of its users.
if(KADRIX_SANITIZE)
  target_link_options(kadrix_winsys INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
  set(KADRIX_PC_SANITIZE_LIBS " -fsanitize=address,undefined")
endif()

install(TARGETS kadrix kadrix_forms kadrix_winsys EXPORT KadrixTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT KadrixTargets NAMESPACE Kadrix:: DESTINATION ${KADRIX_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KadrixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KadrixConfig.cmake INSTALL_DESTINATION ${KADRIX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KadrixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KadrixConfig.cmake ${PROJECT_BINARY_DIR}/KadrixConfigVersion.cmake
  DESTINATION ${KADRIX_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, so an installation may be moved (or made
# with `cmake --install --prefix`) without rewriting it.
file(RELATIVE_PATH KADRIX_PC_PREFIX_FROM_PCFILEDIR
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KADRIX_PC_PREFIX_FROM_PCFILEDIR "${KADRIX_PC_PREFIX_FROM_PCFILEDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kadrix.pc.in ${PROJECT_BINARY_DIR}/kadrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kadrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS kadrix-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_PACKAGE_NAME kadrix)
set(CPACK_PACKAGE_VENDOR "Kadrix developers")
set(CPACK_PACKAGE_CONTACT "Kadrix developers <kadrix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OpenGL view form with an orbit camera, and its lit-cube demo")
set(CPACK_PACKAGE_DESCRIPTION "TKadrix is a reusable X11 window with a fixed-function OpenGL context
and an orbit camera driven by the mouse; programs subclass it and draw their own
scene. The package holds its static libraries, headers, CMake and pkg-config
files, and the demo program kadrix-demo.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps names the libraries the demo links; the font its About box uses is no library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Building a program on the static libraries needs the headers of what they link.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkg-config, libx11-dev, libgl-dev, libglu1-mesa-dev, libxft-dev")
include(CPack)
