# cmake -DREADME=<README.md> -DEXAMPLE_DIR=<examples/myviewer> -P ReadmeExample.cmake
#
# README.md shows examples/myviewer's main.cpp and CMakeLists.txt word for word, so the example that the
# suite builds is the one a reader copies.
file(READ "${README}" readme)
foreach(name IN ITEMS main.cpp CMakeLists.txt)
  file(READ "${EXAMPLE_DIR}/${name}" text)
  string(FIND "${readme}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not show ${EXAMPLE_DIR}/${name} as it is")
  endif()
endforeach()
