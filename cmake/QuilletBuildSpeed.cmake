# How every Quillet target is compiled and linked for speed. CI builds the whole project twice on a
# two-core machine, so compile time is counted in CPU-seconds; each setting here was measured.
#
# - Compiler: clang (scripts/build.sh chooses it). Its precompiled headers are loaded lazily, so a file
#   pays for what it uses; gcc maps the whole precompiled header (146-231 MB) into every compile and spent
#   as much system time faulting it in as it saved. Same file, same flags: half the CPU time.
# - Linker: lld where the compiler is clang.
# - Unity build (QUILLET_UNITY_BUILD, on by default): the two libraries compile in batches of files, so
#   Qt's headers and templates are parsed and instantiated once a batch instead of once a file. Names
#   local to a file (anonymous namespaces, statics) must therefore be unique within its batch and no file
#   has a using-directive at file scope (tst_filelocalnames checks both); CI's sanitizer half builds with
#   it off, so that every file compiles on its own too.
# - Debug information: QUILLET_DEBUG_INFO=OFF adds -g0 (CI's plain build does not need it).
# - Test programs: always -O0, set in tests/CMakeLists.txt beside their shared precompiled headers, whose
#   flags they must match (a test's file compiles in a third of the time; the libraries stay optimised).
# - Compiler cache: ccache when installed, unless CCACHE_DISABLE is set (CI starts with an empty cache,
#   where ccache only adds a preprocessing pass to every compile).

option(QUILLET_UNITY_BUILD "Compile the libraries in batches of files" ON)
set(QUILLET_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch of a unity build")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT "$ENV{CCACHE_DISABLE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_program(QUILLET_LLD NAMES ld.lld)
  if(QUILLET_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

option(QUILLET_DEBUG_INFO "Build with the build type's debug information" ON)
if(NOT QUILLET_DEBUG_INFO)
  add_compile_options(-g0)
endif()

# A library's new build does not relink the programs that use it (only its interface matters to them).
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# quillet_unity_build(<target>...): compile the targets' own files in batches.
function(quillet_unity_build)
  if(QUILLET_UNITY_BUILD)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILLET_UNITY_BATCH_SIZE})
  endif()
endfunction()
