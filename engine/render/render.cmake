# Rendering: cameras, materials, shaders, textures, meshes and renderers, static batching, the
# quality settings and the per-frame rendering record.
# Included from CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialPropertyBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleSystemRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualitySettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderPipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinnedMeshRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Skybox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaticBatching.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlareLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Projector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderCallbacks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrailRenderer.cpp
)
