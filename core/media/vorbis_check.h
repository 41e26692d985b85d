#pragma once

#include "core/media/byte_source.h"

namespace vantrel {

// True when the first logical stream of an Ogg file is Vorbis audio: its first page carries a sane
// Vorbis identification header and the next packet of that stream is the Vorbis comment header.
// Reads only the first pages; never throws.
bool IsOggVorbisAudio(ByteSource& source);

// True when one of the stream-starting pages that open an Ogg file carries an OGM video stream header
// (0x01 and "video"), whichever stream comes first. Reads only those pages; never throws.
bool HasOgmVideoStream(ByteSource& source);

} // namespace vantrel
