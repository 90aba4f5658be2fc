# moc reads every header a file includes, down every include folder it is given, the compiler's own
# among them: the standard library's headers cost it seconds a file and change nothing it writes (Qt's
# headers, which declare what it must know such as interfaces, stay). Each target's moc runs through a
# wrapper that leaves out the compiler's implicit include folders: a tenth of the time, the same output.
get_target_property(QUILLET_QT_MOC Qt6::moc LOCATION)
set(QUILLET_MOC_DROPPED "")
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  string(APPEND QUILLET_MOC_DROPPED "  [\"${dir}\"]=1\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-own-headers.sh.in ${PROJECT_BINARY_DIR}/moc-own-headers.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The test and benchmark programs declare their Qt classes in their own files, and moc writes the same for
# each of them with no header read: their moc runs without include folders and without the compiler's
# predefined macros (a fortieth of the time, and no compiler run per program to list the macros).
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-own-file.sh.in ${PROJECT_BINARY_DIR}/moc-own-file.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(quillet_moc_own_headers dir)
  set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
  set(bench_dir ${PROJECT_SOURCE_DIR}/bench)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quillet_moc_own_headers(${subdir})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(source_dir ${target} SOURCE_DIR)
      cmake_path(IS_PREFIX tests_dir "${source_dir}" NORMALIZE in_tests)
      cmake_path(IS_PREFIX bench_dir "${source_dir}" NORMALIZE in_bench)
      if(in_tests OR in_bench)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/moc-own-file.sh
                                                   AUTOMOC_COMPILER_PREDEFINES OFF)
      else()
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/moc-own-headers.sh)
      endif()
    endif()
  endforeach()
endfunction()
