# The immediate-mode interface and editor gizmos, both recorded per frame. Included from
# CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gizmos.cpp
)
