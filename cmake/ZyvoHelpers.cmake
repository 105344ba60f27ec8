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
