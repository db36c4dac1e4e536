#!/usr/bin/python3
"""Writes the ID3v2 tag of an MP3 as JSON, read with mutagen: an
independent reader of what l3enc writes with TagLib.

Usage: read_id3.py MP3 JSON_OUT
The frames come as the file holds them (translate=False: no v2.3 frame is
renamed, no encoding changed), in the file's order."""
import json
import sys

import mutagen.id3


def frame_json(frame):
    out = {"id": frame.FrameID}
    if hasattr(frame, "encoding"):
        out["encoding"] = int(frame.encoding)
    if hasattr(frame, "desc"):
        out["desc"] = frame.desc
    if hasattr(frame, "text"):
        out["text"] = [str(text) for text in frame.text]
    if frame.FrameID == "UFID":
        out["owner"] = frame.owner
        out["data"] = frame.data.hex()
    if frame.FrameID == "APIC":
        out["mime"] = frame.mime
        out["type"] = int(frame.type)
        out["data"] = frame.data.hex()
    return out


def main():
    mp3, json_out = sys.argv[1], sys.argv[2]
    try:
        tag = mutagen.id3.ID3(mp3, translate=False)
    except mutagen.id3.ID3NoHeaderError:
        result = {"tag": False}
    else:
        result = {"tag": True, "version": list(tag.version),
                  "frames": [frame_json(frame) for frame in tag.values()]}
    with open(json_out, "w", encoding="utf-8") as out:
        json.dump(result, out)


if __name__ == "__main__":
    main()
