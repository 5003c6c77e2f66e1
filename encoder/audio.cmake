# The sound encoder of a cast: AAC-ELD through fdk-aac, resampling through
# libswresample. Included by this folder's CMakeLists.txt.
pkg_check_modules(CLIENT_AAC REQUIRED IMPORTED_TARGET fdk-aac libswresample libavutil)
target_sources(client_encoder PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AacEncoder.h ${CMAKE_CURRENT_LIST_DIR}/AacEncoder.cpp)
target_link_libraries(client_encoder PUBLIC client_app PkgConfig::CLIENT_AAC)
