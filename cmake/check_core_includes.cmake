# cmake -DSOURCES=a;b -P check_core_includes.cmake: fails when a source includes a header in angle
# brackets that is not one of the standard library's (lower-case names without a dot or a slash),
# such as a Qt, X11 or system header.
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    if(NOT header MATCHES "^[a-z_]+$")
      message(FATAL_ERROR "${source} includes <${header}>, which the toolkit-free core must not use")
    endif()
  endforeach()
endforeach()
