# Audio: clips, sources and the listener with its play record. Included from CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioClip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioSource.cpp
)
