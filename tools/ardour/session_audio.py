#!/usr/bin/python3
"""Audio and session helpers for rendering the plug-in in Ardour's headless session program.

  session_audio.py sine OUT.wav [RATE]          2 s stereo 1 kHz sine at 0.25, 24-bit, at RATE (48000)
  session_audio.py place SESSION.ardour IN.wav  puts IN.wav on the first audio track's playlist at 0
  session_audio.py scan OUT.wav [REFERENCE.wav] lists samples that are not finite or beyond +-4 (and,
                                                with a reference render, samples that differ from it)
"""

import sys
import wave
import math
import struct
import xml.etree.ElementTree as ElementTree

SUPERCLOCK_RATE = 282240000  # Ardour's time base: superclock ticks per second


def write_sine(path, rate=48000, seconds=2.0, frequency=1000.0, level=0.25):
    frames = bytearray()
    for n in range(int(rate * seconds)):
        value = round(level * math.sin(2.0 * math.pi * frequency * n / rate) * 8388607.0)
        frames += struct.pack("<i", value)[:3] * 2
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(3)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def read_wav(path):
    """The file's frames as lists of floats (32- and 64-bit float, 16- and 24-bit PCM), and its rate."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(path + ": not a RIFF WAVE file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        tag, size = blob[pos:pos + 4], int.from_bytes(blob[pos + 4:pos + 8], "little")
        body = blob[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = body
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt is None or data is None:
        raise ValueError(path + ": no fmt or data chunk")
    code, channels, rate = struct.unpack_from("<HHI", fmt)
    bits = struct.unpack_from("<H", fmt, 14)[0]
    if code == 0xFFFE:
        code = struct.unpack_from("<H", fmt, 24)[0]
    if code == 3 and bits in (32, 64):
        kind = "f" if bits == 32 else "d"
        samples = list(struct.unpack(f"<{len(data) // (bits // 8)}{kind}", data))
    elif code == 1 and bits == 16:
        samples = [v / 32768.0 for v in struct.unpack(f"<{len(data) // 2}h", data)]
    elif code == 1 and bits == 24:
        samples = [int.from_bytes(data[i:i + 3], "little", signed=True) / 8388608.0
                   for i in range(0, len(data) - 2, 3)]
    else:
        raise ValueError(f"{path}: format {code} with {bits} bits is not read here")
    frames = len(samples) // channels
    return [samples[i * channels:(i + 1) * channels] for i in range(frames)], rate


def place(session_path, wav_path):
    """Adds the stereo file as two external sources and one region at the start of the first audio
    playlist: what importing it without copying does."""
    with wave.open(wav_path, "rb") as w:
        frames, rate, channels = w.getnframes(), w.getframerate(), w.getnchannels()
    tree = ElementTree.parse(session_path)
    root = tree.getroot()
    next_id = int(root.get("id-counter"))

    def new_id():
        nonlocal next_id
        next_id += 1
        return str(next_id)

    sources = root.find("Sources")
    source_ids = []
    for channel in range(channels):
        sid = new_id()
        source_ids.append(sid)
        ElementTree.SubElement(sources, "Source", {
            "name": wav_path, "type": "audio", "flags": "", "id": sid, "captured-for": "",
            "channel": str(channel), "origin": wav_path, "gain": "1"})

    length = f"a{frames * SUPERCLOCK_RATE // rate}@a0"

    def region_attributes(name, whole_file):
        attributes = {
            "name": name, "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0",
            "automatic": whole_file, "whole-file": whole_file, "import": "0", "external": "0",
            "sync-marked": "0", "left-of-split": "0", "right-of-split": "0", "hidden": "0",
            "position-locked": "0", "valid-transients": "0", "start": "a0", "length": length,
            "sync-position": "a0", "ancestral-start": "a0", "ancestral-length": "a0@a0",
            "stretch": "1", "shift": "1", "layering-index": "0", "tags": "", "contents": "0",
            "envelope-active": "0", "default-fade-in": "0", "default-fade-out": "0",
            "fade-in-active": "1", "fade-out-active": "1", "scale-amplitude": "1", "id": new_id(),
            "type": "audio", "first-edit": "nothing", "channels": str(channels)}
        for channel, sid in enumerate(source_ids):
            attributes[f"source-{channel}"] = sid
            attributes[f"master-source-{channel}"] = sid
        return attributes

    ElementTree.SubElement(root.find("Regions"), "Region", region_attributes("sine", "1"))
    playlist = next(p for p in root.find("Playlists") if p.get("type") == "audio")
    ElementTree.SubElement(playlist, "Region", region_attributes("sine.1", "0"))
    root.set("id-counter", str(next_id + 1))
    tree.write(session_path, encoding="UTF-8", xml_declaration=True)


def scan(path, reference=None):
    """Prints and counts the samples that are not finite or beyond +-4 (and those that differ from a
    reference render by more than 1e-6); returns 1 when there are any."""
    frames, _ = read_wav(path)
    channels = len(frames[0]) if frames else 0
    bad = [(i, c, v) for i, frame in enumerate(frames) for c, v in enumerate(frame)
           if not math.isfinite(v) or abs(v) > 4.0]
    print(f"{path}: {len(frames)} frames x {channels} channels, {len(bad)} bad samples")
    for frame, channel, value in bad[:12]:
        raw = struct.pack("<f", value) if math.isfinite(value) and abs(value) < 3e38 else b"?"
        print(f"  frame {frame} channel {channel}: {value!r} bytes {raw!r}")
    differing = 0
    if reference is not None:
        ref, _ = read_wav(reference)
        differing = sum(1 for a, b in zip(frames, ref) for x, y in zip(a, b)
                        if not (abs(x - y) <= 1e-6))
        print(f"  {differing} samples differ from {reference}")
    return 1 if bad or differing else 0


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "sine":
        write_sine(argv[2], int(argv[3]) if len(argv) == 4 else 48000)
        return 0
    if len(argv) == 4 and argv[1] == "place":
        place(argv[2], argv[3])
        return 0
    if len(argv) in (3, 4) and argv[1] == "scan":
        return scan(argv[2], argv[3] if len(argv) == 4 else None)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
