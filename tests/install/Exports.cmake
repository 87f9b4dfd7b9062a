# cmake -DLIBRARY=<libkadrix.so> -P Exports.cmake
#
# The shared library's SONAME is libkadrix.so.2, and its dynamic symbol table holds the installed
# headers' API (the view form, the form library, the window system's interface) and nothing of the
# X11 internals.
execute_process(COMMAND objdump -p "${LIBRARY}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
if(NOT headers MATCHES "SONAME +libkadrix\\.so\\.2\n")
  message(FATAL_ERROR "${LIBRARY} has no SONAME libkadrix.so.2:\n${headers}")
endif()
execute_process(COMMAND nm -D --defined-only -C "${LIBRARY}" OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
foreach(wanted IN ITEMS "TKadrix::TKadrix(" "forms::TApplication::Run()" "winsys::CurrentOrConnect()"
                        "forms::FloatToStr[abi:cxx11](double)" "typeinfo for forms::Exception")
  string(FIND "${symbols}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} does not export ${wanted}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*winsys::(x11|xlib|core|glx|egl|wayland|offscreen)::[^\n]*" internals "${symbols}")
if(internals)
  list(JOIN internals "\n" internals)
  message(FATAL_ERROR "${LIBRARY} exports internals of the window system:\n${internals}")
endif()
