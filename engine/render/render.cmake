# Meshes and skinned mesh renderers (the rest of rendering is listed in ../render.cmake).
# Included from CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinnedMeshRenderer.cpp
)
