// Client functions of the companion virtual webcam, exported by name with C
// linkage: enumerate the video devices, pick one, hand it 1280 x 720 frames
// (packed I420 or RGB24). Messages go to the application log; refused
// frames are logged once per run of them, not frame by frame.
//
// Threads: CameraInit, SetDevice, DestroyDevice and CameraUnInit run on the
// GUI thread, SetBuffer on the camera feed thread; CameraManager serialises
// them. The module also guards its own tables with one mutex.
#pragma once

#include <QtGlobal>

#define VIRTUAL_WEBCAM_EXPORT Q_DECL_EXPORT

extern "C" {

// Enumerates the video devices (at most 32) and allocates the frame buffer.
// 0, or -1 when there is no video device at all.
VIRTUAL_WEBCAM_EXPORT int CameraInit();
// Releases the selected device and the frame buffer; 1.
VIRTUAL_WEBCAM_EXPORT int CameraUnInit();
VIRTUAL_WEBCAM_EXPORT int GetNumDevices();
// Copies the device path ("/dev/videoN") into buffer, cut short to size - 1
// bytes and always NUL-terminated. 1, or -1 for an index outside
// 0 .. count - 1 or no buffer (the buffer is then left untouched).
VIRTUAL_WEBCAM_EXPORT int GetDevicePath(int index, char *buffer, int size);
// The same for the friendly name (the device's card name).
VIRTUAL_WEBCAM_EXPORT int GetDeviceFriendlyName(int index, char *buffer, int size);
VIRTUAL_WEBCAM_EXPORT void DestroyDevice();
// Selects the device whose path equals path byte for byte and that takes
// frames; 1 when selected, 0 otherwise. length is not consulted.
VIRTUAL_WEBCAM_EXPORT int SetDevice(const char *path, int length);
// Hands one 1280 x 720 frame to the selected device: I420 (flag 1,
// 1,382,400 bytes, stride unused) or RGB24 (flag 0, 720 rows of 3840 bytes
// taken every stride bytes). 1 when handed over; -1 without a device, for
// another size, a null frame, an RGB24 stride below 3840, or when the device
// refused the format or the write.
VIRTUAL_WEBCAM_EXPORT int SetBuffer(const unsigned char *frame, int stride, int width, int height,
                                    int i420);

} // extern "C"

namespace virtualwebcam {

// Whether the enumerated device at index is a loopback device that takes
// frames (the Linux counterpart of a capture-category camera device).
bool isLoopbackOutput(int index);

} // namespace virtualwebcam
