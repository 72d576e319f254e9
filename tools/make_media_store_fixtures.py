#!/usr/bin/env python3
"""Writes the media store's fixtures into tests/fixtures/mediastore/: binary index files,
operation journals and AVI files, good ones and ones that each show one fault by their name.
Rerunnable; the output is the same on every run."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "mediastore")
VERSION = 9213426


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def u32(*values):
    return b"".join(struct.pack("<I", v) for v in values)


def string(text, length=None):
    data = text.encode()
    return u32(len(data) if length is None else length) + data


def photo(rid, width=320, height=240, rtype=0):
    return i32(rid, rtype, 0, width, height)


def unshared(rid, name, length=None):
    return i32(rid, 5, 0, 320, 240) + string(name, length)


def index(version, records, count=None):
    return i32(version, len(records) if count is None else count) + b"".join(records)


def fourcc(code):
    return code.encode("ascii")


def chunk(code, body, pad=True):
    data = fourcc(code) + u32(len(body)) + body
    return data + (b"\0" if pad and len(body) % 2 else b"")


def lst(kind, body):
    return fourcc("LIST") + u32(4 + len(body)) + fourcc(kind) + body


def avih(us_per_frame, frames, size=56):
    fields = [us_per_frame, 0, 0, 0, frames, 0, 1, 0, 320, 240, 0, 0, 0, 0]
    return fourcc("avih") + u32(size) + u32(*fields)[:size]


def avi(*blocks):
    body = fourcc("AVI ") + b"".join(blocks)
    return fourcc("RIFF") + u32(len(body)) + body


def frame_bytes(n):
    return bytes((i * 7 + 3) % 256 for i in range(n))


HDRL = lst("hdrl", avih(40000, 250))

FILES = {
    # Index files (photo lists unless named otherwise).
    "index_photo_three.bin": index(VERSION, [photo(1), photo(2), photo(3)]),
    "index_count_zero.bin": index(VERSION, []),
    "index_truncated_in_second_record.bin": index(VERSION, [photo(1), photo(2)[:9]], count=3),
    "index_count_oversized.bin": index(VERSION, [photo(1)], count=0x7FFFFFFF),
    "index_record_type_out_of_range.bin": index(VERSION, [photo(1), photo(2, rtype=12), photo(3)]),
    "index_record_type_story_book_in_photos.bin": index(VERSION, [photo(1), photo(2, rtype=4)]),
    "index_record_id_minus_one.bin": index(VERSION, [photo(-1), photo(2)]),
    "index_duplicate_numbers.bin": index(VERSION, [photo(1), photo(2), photo(1)]),
    "index_highest_number.bin": index(VERSION, [photo(0x7FFFFFFF)]),
    "index_version_of_folder_art.bin": index(0, [photo(1)]),
    "index_unshared_name_with_nul.bin": index(VERSION, [unshared(4, "ab\0cd.jpg")]),
    "index_unshared_name_length_wraps.bin": index(VERSION, [unshared(4, "x.jpg", 0xFFFFFFFF)]),
    # Journals.
    "journal_old_delete_photo_5.bin": i32(2, 0, 5),
    "journal_old_store_video_3.bin": i32(1, 2, 3),
    "journal_11_bytes.bin": i32(2, 0, 5)[:11],
    "journal_13_bytes.bin": i32(2, 0, 5) + b"\0",
    "journal_bad_operation.bin": i32(7, 0, 5),
    "journal_wrong_type.bin": i32(2, 3, 5),
    "journal_id_minus_one.bin": i32(2, 0, -1),
    "journal_count_oversized.bin": fourcc("MCJ2") + i32(2, 0, 0x7FFFFFFF) + i32(5) + string(""),
    "journal_path_length_wraps.bin": fourcc("MCJ2") + i32(2, 5, 1) + i32(4) + u32(0xFFFFFFFF) + b"x",
    # Pack data files.
    "packs_b_zero_and_uninstalled.dat": i32(2) + string("pack-b") + i32(0) + string("not-installed") + i32(5),
    "packs_long_id_then_short.dat": i32(2) + string("pack-a-long") + i32(7) + string("pack-a") + i32(3),
    "packs_count_oversized.dat": i32(0x7FFFFFFF) + string("pack-a") + i32(4),
    "packs_id_length_wraps.dat": i32(1) + u32(0xFFFFFFFF) + b"pack-a" + i32(4),
    "packs_id_length_negative.dat": i32(1) + i32(-5) + i32(4),
    "packs_truncated_value.dat": i32(1) + string("pack-a") + b"\x04",
    # AVI files.
    "avi_hdrl_junk_movi_1300.avi": avi(HDRL, chunk("JUNK", bytes(6)),
                                       lst("movi", chunk("00dc", frame_bytes(1300)))),
    "avi_audio_first_in_movi.avi": avi(HDRL, lst("movi", chunk("01wb", frame_bytes(300)) +
                                                 chunk("00dc", frame_bytes(40)))),
    "avi_odd_sizes_padded.avi": avi(HDRL, chunk("JUNK", bytes(5)),
                                    lst("movi", chunk("01wb", b"dcdcd") + chunk("00dc", frame_bytes(33)))),
    "avi_zero_first_frame.avi": avi(HDRL, lst("movi", chunk("00dc", b"") + chunk("00dc", frame_bytes(20)))),
    "avi_rec_list_in_movi.avi": avi(HDRL, lst("movi", lst("rec ", chunk("00dc", frame_bytes(16))))),
    "avi_huge_junk_size.avi": avi(HDRL, fourcc("JUNK") + u32(0x80000000) + bytes(8)),
    "avi_huge_frame_size.avi": avi(HDRL, lst("movi", fourcc("00dc") + u32(0xFFFFFFF0) + frame_bytes(10))),
    "avi_frame_cut_short.avi": avi(HDRL, lst("movi", chunk("00dc", frame_bytes(100))))[:-40],
    "avi_no_video_frame.avi": avi(HDRL, lst("movi", chunk("01wb", frame_bytes(10)))),
    "avi_rifx.avi": fourcc("RIFX") + u32(4) + fourcc("AVI "),
    "avi_idx1_first.avi": avi(chunk("idx1", bytes(16))),
    "avi_main_header_size_60.avi": avi(lst("hdrl", avih(40000, 250, 56)[:4] + u32(60) +
                                            avih(40000, 250)[8:] + bytes(4))),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in sorted(FILES.items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
