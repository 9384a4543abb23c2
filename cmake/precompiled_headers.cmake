# Precompiled headers: the standard library and Qt headers that nearly every
# file includes, parsed once per build instead of once per file. Parsing them
# is most of what compiling one of our files costs.
#
# Two headers serve the libraries and programs, made once each and reused by
# every target of their kind: one of Qt Core (core, platform, media, and the
# headless library operations) and one that adds Qt Gui and Widgets (the
# window and the dialogs). A target that links no Qt, or builds with flags of
# its own (the plug-in's hidden symbols, the fuzzers' coverage), takes none.
# The test programs make a third that adds GoogleTest and QTest.
#
# The lists hold only headers from outside the tree: a change of ours never
# rebuilds them, and a file still includes what it uses (the build without
# them, -DORBELANTO_PCH=OFF, proves it).

set(ORBELANTO_PCH_CORE_HEADERS
  <algorithm> <array> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex> <optional>
  <string> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QSet> <QString>
  <QStringList> <QTemporaryDir> <QUrl> <QVariant>)

set(ORBELANTO_PCH_WIDGETS_HEADERS
  ${ORBELANTO_PCH_CORE_HEADERS}
  <QAction> <QApplication> <QCheckBox> <QColor> <QComboBox> <QDialog> <QFont> <QHBoxLayout> <QImage>
  <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPixmap> <QPlainTextEdit>
  <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)

set(ORBELANTO_PCH_TEST_HEADERS
  ${ORBELANTO_PCH_WIDGETS_HEADERS}
  <gtest/gtest.h> <QTest>)

# The targets whose headers the others reuse: each compiles one empty file
# with the flags its kind of target has.
function(orbelanto_make_pch_anchors)
  set(anchor_source ${PROJECT_BINARY_DIR}/generated/pch_anchor.cpp)
  file(WRITE ${anchor_source} "// Only here to carry the shared precompiled headers.\n")
  add_library(orbelanto_pch_core STATIC ${anchor_source})
  target_link_libraries(orbelanto_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(orbelanto_pch_core PRIVATE ${ORBELANTO_PCH_CORE_HEADERS})
  add_library(orbelanto_pch_widgets STATIC ${anchor_source})
  target_link_libraries(orbelanto_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(orbelanto_pch_widgets PRIVATE ${ORBELANTO_PCH_WIDGETS_HEADERS})
endfunction()

# True in OUT when TARGET links LIB, directly or through our own targets.
function(orbelanto_links_transitively target lib out)
  set(seen)
  set(queue ${target})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL lib)
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      # $<LINK_ONLY:x> and other expressions name no target to follow, but for
      # the one that only hides a static library's dependencies.
      if(link MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        set(link ${CMAKE_MATCH_1})
      endif()
      if(NOT link MATCHES "^\\$<")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every library and program of the tree below DIR reuses the header of its kind,
# unless it says ORBELANTO_NO_PCH or has a header of its own.
function(orbelanto_use_shared_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^orbelanto_pch_")
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(opt_out ${target} ORBELANTO_NO_PCH)
    if(own OR reused OR opt_out)
      continue()
    endif()
    orbelanto_links_transitively(${target} Qt6::Widgets widgets)
    orbelanto_links_transitively(${target} Qt6::Core core)
    if(widgets)
      target_precompile_headers(${target} REUSE_FROM orbelanto_pch_widgets)
    elseif(core)
      target_precompile_headers(${target} REUSE_FROM orbelanto_pch_core)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    orbelanto_use_shared_pch(${subdir})
  endforeach()
endfunction()
