# The receiver's input on this desktop during a whole-desktop cast.
target_sources(client_cast PRIVATE
  RemoteInputEvent.h RemoteInputEvent.cpp
  pointercontrl.h pointercontrl.cpp)
