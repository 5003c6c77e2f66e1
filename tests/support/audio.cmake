# Sound test helpers: FFmpeg's AAC decoder as judge, tone measurements, a tone
# player, pactl queries and the receiver's audio data port. Included by this folder's CMakeLists.txt.
pkg_check_modules(CLIENT_TEST_AUDIO REQUIRED IMPORTED_TARGET libavcodec libavutil libpulse-simple libpulse)
add_library(client_test_audio STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AacTestDecoder.h ${CMAKE_CURRENT_LIST_DIR}/AacTestDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtpAudioPort.h ${CMAKE_CURRENT_LIST_DIR}/RtpAudioPort.cpp)
client_warnings(client_test_audio)
target_include_directories(client_test_audio PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(client_test_audio PUBLIC Qt5::Core Qt5::Network Qt5::Test PkgConfig::CLIENT_TEST_AUDIO)
