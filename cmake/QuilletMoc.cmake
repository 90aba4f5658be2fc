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

function(quillet_moc_own_headers dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quillet_moc_own_headers(${subdir})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/moc-own-headers.sh)
    endif()
  endforeach()
endfunction()
