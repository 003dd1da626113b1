# Video: the video player stand-in. Included from CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VideoPlayer.cpp
)
