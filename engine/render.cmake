# Rendering (cameras, renderers, the per-frame rendering record) and physics (colliders and
# ray casts). Included from CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Bounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoxCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeightFieldCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Physics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaneCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderPipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Skybox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/PlayerAttachment.cpp
)
