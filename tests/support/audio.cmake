# Sound test helpers: FFmpeg's AAC decoder as judge, tone measurements, a tone
# player and pactl queries. Included by this folder's CMakeLists.txt.
pkg_check_modules(CLIENT_TEST_AUDIO REQUIRED IMPORTED_TARGET libavcodec libavutil libpulse-simple libpulse)
add_library(client_test_audio STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AacTestDecoder.h ${CMAKE_CURRENT_LIST_DIR}/AacTestDecoder.cpp)
client_warnings(client_test_audio)
target_include_directories(client_test_audio PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(client_test_audio PUBLIC Qt5::Core PkgConfig::CLIENT_TEST_AUDIO)
