// Known-colour H.264 streams made by the project's own encoder, for the
// decoding and display tests: every picture has a left half of one colour
// and a right half of another, with an optional small block moving over it.
#pragma once

#include "preview/VideoFrame.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QVector>

struct H264TestStream {
    QByteArray header;          // SPS and PPS (Annex B): the codec configuration payload
    QVector<QByteArray> frames; // one access unit per picture
    QSize size;
};

// Empty header and frames when the encoder could not be opened.
H264TestStream makeH264TestStream(QSize size, int frameCount, QColor left, QColor right,
                                  bool movingBlock = false, int fps = 20);

// The last picture of the stream, decoded with the stream's header as the
// codec configuration.
VideoFrame decodeLastPicture(const H264TestStream &stream);

// Distance between two colours: the largest per-channel difference.
int colourDistance(QColor a, QColor b);
