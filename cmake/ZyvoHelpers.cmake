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
