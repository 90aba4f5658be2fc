# Guard-rails every Quillet target shares: warnings, sanitizers, Qt's stricter defines and the
# declared folder layers that the layering test checks.

option(QUILLET_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(QUILLET_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address;undefined (gcc and clang)")

# Build everything with the sanitizers asked for, so that the libraries, the tests and the
# application agree on the run-time they link.
if(QUILLET_SANITIZE)
  list(JOIN QUILLET_SANITIZE "," _quillet_sanitizers)
  add_compile_options(-fsanitize=${_quillet_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_quillet_sanitizers})
endif()

# Qt's stricter spellings: Q_EMIT / Q_SIGNALS / Q_SLOTS only, no Q_FOREACH, and (from Qt 6.7 on)
# no connect() without a context object. The layering test also refuses context-less lambdas.
add_compile_definitions(QT_NO_KEYWORDS QT_NO_FOREACH QT_NO_CONTEXTLESS_CONNECT)

# quillet_warnings(<target>): the warnings our own code compiles with.
function(quillet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(QUILLET_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc's sanitizer instrumentation makes this flow analysis report values that are set.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(QUILLET_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quillet_folder(<name> MAY_INCLUDE <folder>...): declares a folder under src/ and the folders whose
# headers its files may include ("*" for all). The declarations are written to
# <build>/folder-layers.txt at the end of configuration; the layering test reads them.
function(quillet_folder name)
  cmake_parse_arguments(ARG "" "" "MAY_INCLUDE" ${ARGN})
  list(JOIN ARG_MAY_INCLUDE " " deps)
  set_property(GLOBAL APPEND PROPERTY QUILLET_FOLDER_LAYERS "${name}:${deps}")
endfunction()

function(quillet_write_folder_layers file)
  get_property(layers GLOBAL PROPERTY QUILLET_FOLDER_LAYERS)
  list(JOIN layers "\n" text)
  file(GENERATE OUTPUT ${file} CONTENT "${text}\n")
endfunction()

# format-check (fails on any file that .clang-format would change) and format (rewrites them),
# over every C++ file of src/, tests/ and bench/. With tests, format-check is also a CTest test.
function(quillet_format_targets)
  find_program(QUILLET_CLANG_FORMAT NAMES clang-format-14 clang-format)
  if(NOT QUILLET_CLANG_FORMAT)
    message(STATUS "clang-format not found: no format and format-check targets")
    return()
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
    ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  add_custom_target(format-check
    COMMAND ${QUILLET_CLANG_FORMAT} --dry-run --Werror ${files}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMENT "Checking the code format" VERBATIM)
  add_custom_target(format
    COMMAND ${QUILLET_CLANG_FORMAT} -i ${files}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMENT "Formatting the code" VERBATIM)
  if(QUILLET_BUILD_TESTS)
    add_test(NAME format-check COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target format-check)
  endif()
endfunction()
