# Meshes, skinned mesh renderers and the quality settings (the rest of rendering is listed in ../render.cmake).
# Included from CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualitySettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinnedMeshRenderer.cpp
)
