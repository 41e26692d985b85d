#include "container_builders.h"

namespace vantrel::test {

void putLE16(QByteArray& b, uint16_t v) {
    for (int i = 0; i < 2; ++i)
        b.append(char(v >> (8 * i)));
}
void putLE32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i)));
}
void putLE64(QByteArray& b, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        b.append(char(v >> (8 * i)));
}
void putBE16(QByteArray& b, uint16_t v) {
    b.append(char(v >> 8));
    b.append(char(v));
}
void putBE32(QByteArray& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.append(char(v >> (8 * i)));
}

// ---- Ogg ----

QByteArray oggPage(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence,
                   const QList<QByteArray>& packets) {
    QByteArray lacing, body;
    for (const QByteArray& p : packets) {
        int left = int(p.size());
        while (left >= 255) {
            lacing.append(char(255));
            left -= 255;
        }
        lacing.append(char(left));
        body += p;
    }
    QByteArray page("OggS");
    page.append(char(0));
    page.append(char(flags));
    putLE64(page, granule);
    putLE32(page, serial);
    putLE32(page, sequence);
    putLE32(page, 0); // checksum: the readers do not verify it
    page.append(char(lacing.size()));
    return page + lacing + body;
}

QByteArray ogmVideoHeader(const QByteArray& code, uint64_t timeUnit, uint32_t width, uint32_t height) {
    QByteArray h("\x01video\0\0\0", 9);
    h += code.leftJustified(4, '\0', true);
    putLE32(h, 56);       // header size
    putLE64(h, timeUnit); // r + 17
    putLE64(h, 1);        // samples per unit
    putLE32(h, 1);        // default length
    putLE32(h, 65536);    // buffer size
    putLE16(h, 24);       // bits per sample
    putLE16(h, 0);
    putLE32(h, width); // r + 45
    putLE32(h, height);
    h.append(3, '\0');
    return h;
}

QByteArray vorbisIdentification(const VorbisIdent& ident) {
    QByteArray p("\x01vorbis", 7);
    putLE32(p, ident.version);
    p.append(char(ident.channels));
    putLE32(p, ident.sampleRate);
    putLE32(p, 0xFFFFFFFF);
    putLE32(p, ident.nominalBitrate);
    putLE32(p, 0xFFFFFFFF);
    p.append(char(ident.blockSizes));
    p.append(char(ident.framing));
    return p;
}

QByteArray vorbisComment() {
    QByteArray p("\x03vorbis", 7);
    putLE32(p, 4);
    p += "test";
    putLE32(p, 0);
    p.append(char(1));
    return p;
}

QByteArray ogmFile(const OgmSpec& spec) {
    QByteArray f =
        oggPage(kOggFirst, 0, 1, 0, {ogmVideoHeader(spec.code, spec.timeUnit, spec.width, spec.height)});
    if (spec.vorbis) {
        f += oggPage(kOggFirst, 0, 2, 0, {vorbisIdentification(spec.ident)});
        f += oggPage(0, 0, 2, 1, {vorbisComment()});
    }
    f.append(spec.paddingBytes, '\0');
    uint32_t sequence = 2;
    for (const OggTailPage& t : spec.tail)
        f += oggPage(0, t.granule, t.serial, sequence++, {QByteArray(t.bodySize, 'v')});
    return f;
}

// ---- ASF ----

namespace {
const QByteArray kHeaderObject = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
const QByteArray kDataObject = QByteArray::fromHex("3626B2758E66CF11A6D900AA0062CE6C");
const QByteArray kFileProperties = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
const QByteArray kStreamProperties = QByteArray::fromHex("9107DCB7B7A9CF118EE600C00C205365");
const QByteArray kAudioMedia = QByteArray::fromHex("409E69F84D5BCF11A8FD00805F5C442B");
const QByteArray kVideoMedia = QByteArray::fromHex("C0EF19BC4D5BCF11A8FD00805F5C442B");
const QByteArray kNoCorrection = QByteArray::fromHex("0057FB20555BCF11A8FD00805F5C442B");
const QByteArray kAudioSpread = QByteArray::fromHex("50CDC3BF8F61CF118BB200AA00B4E220");

QByteArray streamProperties(const QByteArray& type, const QByteArray& correction,
                            const QByteArray& typeData) {
    QByteArray o = kStreamProperties;
    putLE64(o, 78 + typeData.size());
    o += type;
    o += correction;
    putLE64(o, 0);                         // time offset
    putLE32(o, uint32_t(typeData.size())); // type-specific data length
    putLE32(o, 0);                         // error correction data length
    putLE16(o, 1);                         // flags: stream number 1
    putLE32(o, 0);
    return o + typeData;
}
} // namespace

QByteArray asfFile(const AsfSpec& spec) {
    QByteArray objects;
    if (spec.fileProperties) {
        QByteArray o = kFileProperties;
        putLE64(o, 104);
        o.append(16, '\x11'); // file id
        putLE64(o, 0);        // file size (filled by muxers; not read)
        putLE64(o, 0);        // creation date
        putLE64(o, spec.packets);
        putLE64(o, spec.playDuration);
        putLE64(o, spec.playDuration); // send duration
        putLE64(o, spec.preroll);
        putLE32(o, 2);
        putLE32(o, 3200);
        putLE32(o, 3200);
        putLE32(o, 100000);
        objects += o;
    }
    for (const AsfAudio& a : spec.audio) {
        QByteArray wave;
        putLE16(wave, a.tag);
        putLE16(wave, a.channels);
        putLE32(wave, a.sampleRate);
        putLE32(wave, a.avgBytesPerSecond);
        putLE16(wave, 1485);
        putLE16(wave, 16);
        putLE16(wave, 0);
        objects += streamProperties(kAudioMedia, a.spreadCorrection ? kAudioSpread : kNoCorrection, wave);
    }
    for (const AsfVideo& v : spec.video) {
        QByteArray data;
        putLE32(data, v.width);
        putLE32(data, v.height);
        data.append(char(2));
        putLE16(data, 40);
        putLE32(data, 40); // bitmap header size
        putLE32(data, v.width);
        putLE32(data, v.height);
        putLE16(data, 1);
        putLE16(data, 24);
        data += v.code.leftJustified(4, '\0', true);
        data.append(20, '\0');
        objects += streamProperties(kVideoMedia, v.noCorrection ? kNoCorrection : kAudioSpread, data);
    }
    QByteArray f = kHeaderObject;
    putLE64(f, uint64_t(30 + objects.size() + spec.headerSizeDelta));
    putLE32(f, uint32_t(spec.fileProperties + spec.audio.size() + spec.video.size()));
    f.append(char(1));
    f.append(char(2));
    f += objects;
    f += kDataObject;
    putLE64(f, 50 + spec.dataBytes);
    f.append(34, '\0');
    f.append(spec.dataBytes, '\x5A');
    return f;
}

// ---- RealMedia ----

QByteArray rmProp(uint32_t durationMs, uint16_t version) {
    QByteArray p("PROP");
    putBE32(p, 50);
    putBE16(p, version);
    putBE32(p, 400000); // max bit rate
    putBE32(p, 300000); // average bit rate
    putBE32(p, 1000);
    putBE32(p, 800);
    putBE32(p, 123);
    putBE32(p, durationMs); // i + 30
    putBE32(p, 0);          // preroll
    putBE32(p, 0);          // index offset
    putBE32(p, 0);          // data offset
    putBE16(p, 2);
    putBE16(p, 0);
    return p;
}

QByteArray rmMdpr(const QByteArray& name, const QByteArray& mime, uint32_t avgBitrate, uint32_t durationMs,
                  const QByteArray& typeData, uint16_t version) {
    QByteArray body;
    putBE16(body, version);
    putBE16(body, 0);          // stream number
    putBE32(body, avgBitrate); // max bit rate
    putBE32(body, avgBitrate); // i + 16
    putBE32(body, 1000);
    putBE32(body, 800);
    putBE32(body, 0);          // start time
    putBE32(body, 0);          // preroll
    putBE32(body, durationMs); // i + 36
    body.append(char(name.size()));
    body += name;
    body.append(char(mime.size()));
    body += mime;
    putBE32(body, uint32_t(typeData.size()));
    body += typeData;
    QByteArray m("MDPR");
    putBE32(m, uint32_t(8 + body.size()));
    return m + body;
}

QByteArray rmVideoData(const QByteArray& code, uint16_t width, uint16_t height, uint16_t fps) {
    QByteArray v;
    putBE32(v, 34);
    v += "VIDO";
    v += code.leftJustified(4, '\0', true);
    putBE16(v, width);
    putBE16(v, height);
    putBE16(v, 12); // bits per pixel
    putBE32(v, 0);
    putBE16(v, fps); // V + 22: whole part of the 16.16 rate
    putBE16(v, 0x8000);
    putBE32(v, 0x10003000);
    putBE16(v, 8);
    return v;
}

QByteArray rmAudioData(const RealAudioHeader& h) {
    QByteArray r = h.goodMagic ? QByteArray("\x2E\x72\x61\xFD", 4) : QByteArray("\x2E\x72\x61\x00", 4);
    putBE16(r, h.version);
    if (h.version == 3) {
        putBE16(r, 40);         // header size
        putBE32(r, 0);          // R + 8
        putBE16(r, h.channels); // R + 12
        r.append(26, '\0');
        return r;
    }
    putBE16(r, 0);
    r += h.version == 4 ? QByteArray(".ra4") : QByteArray(".ra5");
    putBE32(r, 0x01B53530); // data size
    putBE16(r, h.version);  // R + 16
    putBE32(r, 0x4E);       // header size
    putBE16(r, h.flavour);  // R + 22
    putBE32(r, 1000);       // coded frame size
    putBE32(r, 0);
    putBE32(r, 0);
    putBE32(r, 0);
    putBE16(r, 1); // R + 40
    putBE16(r, 1000);
    putBE16(r, 0);
    putBE16(r, 0); // R + 46
    if (h.version == 4) {
        putBE16(r, h.sampleRate); // R + 48
        putBE16(r, 0x10);
        putBE16(r, 16);
        putBE16(r, h.channels); // R + 54
        r.append(char(4));
        r += "Int4";
        r.append(char(h.code.size()));
        r += h.code;
        r.append(3, '\0');
    } else {
        putBE16(r, 0x0102); // R + 48: not the sample rate
        putBE16(r, 0x0304);
        putBE16(r, 0);
        putBE16(r, h.sampleRate); // R + 54
        putBE16(r, 0);
        putBE16(r, 16);
        putBE16(r, h.channels); // R + 60
        r += "genr";
        r += h.code.leftJustified(4, '\0', true); // R + 66
        r.append(3, '\0');
    }
    return r;
}

QByteArray rmFile(const QList<QByteArray>& headers, int dataBytes) {
    QByteArray f(".RMF");
    putBE32(f, 18);
    putBE16(f, 0);
    putBE32(f, 0);
    putBE32(f, uint32_t(headers.size() + 1));
    for (const QByteArray& h : headers)
        f += h;
    f += "DATA";
    putBE32(f, uint32_t(18 + dataBytes));
    f.append(10, '\0');
    f.append(dataBytes, '\x33');
    return f;
}

} // namespace vantrel::test
