# The Debian packages that `cpack -G DEB` makes of a build configured for /usr (scripts/package.sh):
#   libkadrix2     the shared library and its EGL backends' module (component Runtime)
#   libkadrix-dev  headers, the .so link, CMake package, kadrix.pc (component Development)
#   kadrix-demo    the demo with its manual page, desktop entry and icon (component Demo)
#   kadrix-view    the model viewer, with its MIME types too       (component Viewer)
# Each carries the machine-readable copyright file and the changelog in its documentation folder.
# (Component and package, in pairs; a program's package is named after it.)
set(KADRIX_PACKAGES Runtime libkadrix2 Development libkadrix-dev)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(programs ${KADRIX_PROGRAMS})
while(programs)
  list(POP_FRONT programs program component)
  list(APPEND KADRIX_PACKAGES ${component} ${program})
  list(APPEND CPACK_COMPONENTS_ALL ${component})
endwhile()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
kadrix_gzip(${packaging}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(kadrix_package_files ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)

while(KADRIX_PACKAGES)
  list(POP_FRONT KADRIX_PACKAGES component package)
  install(FILES ${packaging}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endwhile()

set(CPACK_PACKAGE_NAME kadrix)
set(CPACK_PACKAGE_VENDOR "Kadrix developers")
set(CPACK_PACKAGE_CONTACT "Kadrix developers <kadrix-devel@lists.kadrix.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The demo links the library of the same build, which is no installed package yet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src/kadrix)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkadrix2)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Loaded when the first message box shows, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libxft2, libfontconfig1")
# Loaded when a window asks for smooth scrolling; without it the wheel goes by notches. libdecor loads its
# frame plugin for a Wayland window where the compositor draws no decorations itself; without one the
# window has no frame. (What the Wayland module links, dpkg-shlibdeps finds.)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "libxi6, libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/LdconfigTrigger.cmake)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "OpenGL view form with an orbit camera - shared library
TKadrix is a reusable window with a fixed-function OpenGL context and an
orbit camera driven by the mouse: a left drag turns the view, a right drag
pans it, the wheel zooms, and a turn released in motion goes on. Programs
derive from it and draw their own scene. It runs as a native Wayland client
or on X11, whichever the session has.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkadrix-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libkadrix2 (= ${PROJECT_VERSION}), libgl-dev, libx11-dev, libglu1-mesa-dev")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "OpenGL view form with an orbit camera - development files
TKadrix is a reusable window (Wayland or X11) with a fixed-function OpenGL
context and an orbit camera driven by the mouse. Programs derive from it and
draw their own scene.
.
This package holds the headers, the CMake package (find_package(Kadrix)) and
the pkg-config file kadrix.pc.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME kadrix-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS "libkadrix2 (= ${PROJECT_VERSION}), fonts-dejavu-core")
set(CPACK_COMPONENT_DEMO_DESCRIPTION "lit cube on the Kadrix OpenGL view form
kadrix-demo draws a lit cube on TKadrix, an OpenGL window with an orbit
camera: the mouse turns, pans and zooms the view, the arrow keys turn and
move the cube, and Q spins it.")

set(CPACK_DEBIAN_VIEWER_PACKAGE_NAME kadrix-view)
set(CPACK_DEBIAN_VIEWER_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_VIEWER_PACKAGE_DEPENDS "libkadrix2 (= ${PROJECT_VERSION}), fonts-dejavu-core")
set(CPACK_COMPONENT_VIEWER_DESCRIPTION "3D model viewer on the Kadrix OpenGL view form
kadrix-view shows a 3D model file in a window, framed and lit: Wavefront
OBJ with its MTL colours, PLY, STL, OFF, glTF 2.0 and the other formats
the assimp library reads. The mouse turns, pans and zooms the view, and R
brings back the framed view.
.
With --output it renders the framed view into a PNG picture without
showing a window, for scripts and continuous integration: without any
display server, Xvfb included.")
include(CPack)
