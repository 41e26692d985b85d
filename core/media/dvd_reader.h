#pragma once

#include "core/media/byte_source.h"
#include "core/media/media_read_context.h"

#include <QStringList>

namespace vantrel {

// DVD-Video folders: whichever information file was analysed, the title sets of its folder are listed,
// one is chosen (through the host's title picker when there are several) and read.
void ReadDvd(MediaReadContext& ctx);

// Playing time and frame rate of the title set whose information file is given; true when the title set
// looks like a film (a program chain with a frame rate and at least one audio stream).
bool ReadTitleTime(ByteSource& ifo, MediaValues& values);

// Video coding and picture size from the title set's video attributes.
void ReadDvdVideoAttributes(ByteSource& ifo, MediaValues& values);

// Names in the folder matching a mask such as "*.IFO", letter case ignored, in name order.
QStringList ListDvdFiles(const QString& folder, const QString& mask);

// "7.00 GB" above 1024 MB, otherwise the usual size text.
QString DvdSizeText(int64_t bytes);

} // namespace vantrel
