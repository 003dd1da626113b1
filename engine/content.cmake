# The content side of the engine: assets and their kinds, bundles, the resource store,
# instantiation, asynchronous scene loads and URL requests.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Asset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetBundle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetLoadOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BundleFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Instantiate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordAsset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneAsset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneLoadOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptedUrlTransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextAsset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UrlRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UrlTransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/AssetDatabase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/AssetJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/AssetResolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/BuiltinAssetKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/ContentReset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/CurlTransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/FileRead.cpp
)
# libcurl stays behind UrlRequest: only the transport's .cpp sees it.
target_link_libraries(engine PRIVATE CURL::libcurl)
