#!/usr/bin/python3
"""Writes the gallery's tap-target tables into docs/devsim.md, between the lines
"<!-- tap targets: begin -->" and "<!-- tap targets: end -->", from the page files of the
installed gallery (sim/device/Titles/GalleryWidget/res/UI/Page/*.xml): every image button of a
page, and the eight thumbnails of the grid. Rerunning yields the same text.

Usage: make_tap_tables.py
"""
import os
import re
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGES = os.path.join(ROOT, "sim/device/Titles/GalleryWidget/res/UI/Page")
DOC = os.path.join(ROOT, "docs/devsim.md")

# Screen, its page files (horizontal, vertical) and its screenshot.
SCREENS = [
    ("Thumbnail grid", ["GalleryMain.xml", "GalleryMainVert.xml"], "grid.png"),
    ("Delete pop-up", ["DeletePopUp.xml", "DeletePopUpVert.xml"], "delete-popup.png"),
    ("Empty pop-up", ["EmptyPopUp.xml", "EmptyPopUpVert.xml"], "empty-popup.png"),
    ("Photo viewer", ["PhotoViewer.xml", "PhotoViewerVert.xml",
                      "PhotoViewerSelect.xml", "PhotoViewerSelectVert.xml"], "photo-viewer.png"),
    ("Story viewer", ["StoryViewer.xml", "StoryViewerSelect.xml"], "story-viewer.png"),
    ("Video viewer", ["VideoViewer.xml", "VideoViewerSelect.xml"], "video-viewer.png"),
]
THUMB = re.compile(r"icon_cur_\d+$")


def targets(page):
    root = ET.parse(os.path.join(PAGES, page)).getroot()
    for e in root:
        name = e.get("Name", "")
        if e.tag == "ImageButton" or (e.tag == "Image" and THUMB.match(name)):
            x, y, w, h = (int(e.get(k)) for k in ("x", "y", "Width", "Height"))
            yield name, x, y, w, h


def table():
    out = []
    for title, pages, shot in SCREENS:
        out.append("#### %s\n\n![%s](screens/%s)\n" % (title, title, shot))
        rows = [(p,) + t for p in pages for t in targets(p)]
        if not rows:
            out.append("No tap targets (%s).\n" % ", ".join('"%s"' % p for p in pages))
            continue
        out.append("| page | control | x | y | width | height | tap at |")
        out.append("|---|---|---|---|---|---|---|")
        for page, name, x, y, w, h in rows:
            out.append("| %s | %s | %d | %d | %d | %d | %d %d |"
                       % (page, name, x, y, w, h, x + w // 2, y + h // 2))
        out.append("")
    return "\n".join(out)


def main():
    text = open(DOC, encoding="utf-8").read()
    begin, end = "<!-- tap targets: begin -->\n", "<!-- tap targets: end -->"
    a, b = text.index(begin) + len(begin), text.index(end)
    open(DOC, "w", encoding="utf-8").write(text[:a] + "\n" + table() + "\n" + text[b:])


if __name__ == "__main__":
    main()
