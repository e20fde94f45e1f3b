# parleon_add_python_tests(LABEL label TIMEOUT seconds MODULES files... [ENVIRONMENT vars...]
#                          [LABEL_CLASSES class=label...])
# One CTest test per test method of each module, named label.Class.method, so that ctest -j runs
# them side by side. The methods are read from the modules at configure time, and a change to a
# module configures again, so a new module or method is a test at the next build.
# LABEL_CLASSES gives the tests of a class a label of their own (a test preset picks them).
# Every test finds the end-to-end driver (tests/e2e) and its module's own folder on PYTHONPATH.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PARLEON_PYTHON_DRIVER ${PROJECT_SOURCE_DIR}/tests/e2e)

function(parleon_add_python_tests)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "MODULES;ENVIRONMENT;LABEL_CLASSES" ${ARGN})
  foreach(module IN LISTS ARG_MODULES)
    get_filename_component(folder ${module} DIRECTORY)
    get_filename_component(name ${module} NAME_WE)
    set(python_path "${folder}:${PARLEON_PYTHON_DRIVER}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${module})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${python_path} PYTHONDONTWRITEBYTECODE=1
              ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/list_python_tests.py ${module}
      OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "Cannot list the tests of ${module}:\n${errors}")
    endif()
    string(REPLACE "\n" ";" test_cases "${listed}")
    foreach(test_case IN LISTS test_cases)
      string(REGEX REPLACE "\\..*" "" class ${test_case})
      set(label ${ARG_LABEL})
      foreach(pair IN LISTS ARG_LABEL_CLASSES)
        if(pair MATCHES "^${class}=(.+)$")
          set(label ${CMAKE_MATCH_1})
        endif()
      endforeach()
      add_test(NAME ${label}.${test_case}
               COMMAND ${Python3_EXECUTABLE} -m unittest -v ${name}.${test_case}
               WORKING_DIRECTORY ${folder})
      set_tests_properties(${label}.${test_case} PROPERTIES LABELS ${label}
        TIMEOUT ${ARG_TIMEOUT} SKIP_REGULAR_EXPRESSION "\\.\\.\\. skipped "
        ENVIRONMENT "PYTHONPATH=${python_path};PYTHONDONTWRITEBYTECODE=1;${ARG_ENVIRONMENT}")
    endforeach()
  endforeach()
endfunction()
