# Adds every C++ source below DIR (recursively) to TARGET. Folders own their sources this way, so a new
# file needs no edit of a shared list; CONFIGURE_DEPENDS makes a new file re-run the configure step.
function(zyvo_add_folder_sources target dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h ${dir}/*.hpp)
  if(_srcs)
    target_sources(${target} PRIVATE ${_srcs})
  endif()
  file(GLOB_RECURSE _qrcs CONFIGURE_DEPENDS ${dir}/*.qrc)
  if(_qrcs)
    target_sources(${target} PRIVATE ${_qrcs})
  endif()
endfunction()

set(ZYVO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Precompiled headers (ZYVO_PCH, on in the sanitizer tree): the Qt, QCoro and standard headers that most
# sources include are parsed once per target instead of once per source. The release tree leaves them
# off, so it goes on catching a source that forgets an include.
option(ZYVO_PCH "Precompile the common headers of the application and the tests" OFF)
set(ZYVO_PCH_HEADERS
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QList> <QObject> <QPointer> <QString> <QStringList> <QVariant>
    <QApplication> <QHBoxLayout> <QLabel> <QPainter> <QVBoxLayout> <QWidget>
    <QCoro/QCoroTask>)
function(zyvo_precompile_common_headers target)
  if(ZYVO_PCH)
    target_precompile_headers(${target} PRIVATE ${ZYVO_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# Unity builds (ZYVO_UNITY, on in CI's trees): each target's sources are compiled ZYVO_UNITY_BATCH at a time
# in one translation unit, so the Qt, QCoro and standard headers and their inline code are parsed and
# compiled once per batch instead of once per source: a batch takes about a third of the time its sources
# take one at a time, and a cold tree, with the sources that stay alone, less than half.
# Sources whose file-local names clash with another source's are listed in cmake/unity-alone.txt and are
# compiled on their own. Off by default, so a developer's tree rebuilds one source per edit and goes on
# catching a source that forgets an include.
option(ZYVO_UNITY "Compile each target's sources in batches (unity build)" OFF)
set(ZYVO_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
if(ZYVO_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZYVO_UNITY_BATCH})
  # GCC checks -Wsubobject-linkage only on types outside the file it compiles, that is in headers, where a
  # member of a file-local type breaks the one-definition rule between sources. A batch includes every
  # source, so each source's own types count as a header's: GCC 12 then reports every coroutine whose
  # frame holds a lambda or a file-local type, and every test fixture in an unnamed namespace (hundreds,
  # none of them shared between sources). The check stays on one source at a time (ZYVO_UNITY=OFF), where
  # it means what it says.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

function(_zyvo_collect_dirs dir out)
  set(_all ${dir})
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subs})
    _zyvo_collect_dirs(${_sub} _below)
    list(APPEND _all ${_below})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# Called once every target exists: marks the listed sources (paths from the source root; # starts a
# comment) to stay out of the batches, in every folder that defines a target.
function(zyvo_apply_unity_exclusions)
  if(NOT ZYVO_UNITY)
    return()
  endif()
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity-alone.txt _lines)
  set(_files)
  foreach(_line ${_lines})
    string(REGEX REPLACE "#.*" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    if(_line)
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${_line})
        message(WARNING "cmake/unity-alone.txt: ${_line} does not exist")
      endif()
      list(APPEND _files ${PROJECT_SOURCE_DIR}/${_line})
    endif()
  endforeach()
  _zyvo_collect_dirs(${PROJECT_SOURCE_DIR} _dirs)
  if(_files)
    set_source_files_properties(${_files} DIRECTORY ${_dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Link options of the project's own shared libraries. -Bsymbolic-functions binds a library's calls to its own
# functions inside it: the loader looks fewer names up at start and each such call skips a PLT stub. (Data,
# typeinfo and function-local statics stay bound process-wide, so each of them still exists once; every
# executable is position-independent, so a function's address is the same seen from either side.)
set(ZYVO_SHARED_LINK_OPTIONS LINKER:-O1 LINKER:-Bsymbolic-functions)

# Start-up code order (release trees): the library is linked with lld, which puts the functions named in
# ORDER_FILE (written by scripts/startup-code-order) side by side at the front of its code. A page fault in
# a library's code maps the 64 KiB around it, so a start-up that touches functions spread over the whole
# library keeps most of it resident; with them side by side it keeps about what it runs. Without lld, and
# in the sanitizer and debug trees, the library links as before. Static libraries linked into the target
# follow ORDER_FILE, so that their functions can be moved one by one too.
option(ZYVO_STARTUP_CODE_ORDER "Link the libraries that have a start-up code order in that order (needs lld)" ON)
function(zyvo_order_startup_code target order_file)
  if(NOT ZYVO_STARTUP_CODE_ORDER OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ZYVO_HAVE_LLD)
  if(NOT ZYVO_HAVE_LLD)
    message(STATUS "lld not found: ${target} links without its start-up code order")
    return()
  endif()
  # One section per function, so that the linker can move each of them.
  foreach(_compiled ${target} ${ARGN})
    target_compile_options(${_compiled} PRIVATE -ffunction-sections)
  endforeach()
  target_link_options(${target} PRIVATE -fuse-ld=lld LINKER:--symbol-ordering-file=${order_file}
                      LINKER:--no-warn-symbol-ordering)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order_file})
endfunction()
