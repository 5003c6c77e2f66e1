# The sound of a cast. The PULSE tests run against a private sound server
# whose only output is the null sink "speakers".
client_add_test(tst_AudioRtpPacket SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AudioRtpPacket.cpp LIBS client_cast)
