# Scrolling: scroll views and the drag forwarder, the spring panel, centre-on-child and the
# grid. Included from CMakeLists.txt.
target_sources(toolkit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SpringPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UICenterOnChild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIDragScrollView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIScrollView.cpp
)
