"""The docs' pictures against what they show: every picture made by `make pictures`, each page
picture of the page this build writes, each plot of the JSON the docs keep, and the line under
each picture saying so; and the record's own parts, the page's fingerprint and the captions.

Usage: pictures_test.py SOURCE_DIR [SORTBENCH_TRACE]
Without SORTBENCH_TRACE (a build without the page) the page pictures are not checked.
"""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
TRACE = sys.argv[2] if len(sys.argv) > 2 else None
sys.path.insert(0, os.path.join(SOURCE, "tools"))
sys.dont_write_bytecode = True

import pictures_record  # noqa: E402

REMAKE = "remake it with `make pictures` (tools/pictures), which runs `{}`"


class PicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.records = pictures_record.read(SOURCE)

    def test_every_picture_is_made_by_the_one_command(self):
        pngs = glob.glob(os.path.join(SOURCE, "docs", "*.png"))
        on_disk = {os.path.relpath(p, SOURCE) for p in pngs}
        for picture in sorted(on_disk - set(self.records)):
            self.fail(f"{picture} is in no record of {pictures_record.RECORD}: give it a line "
                      "in tools/pictures' PICTURES and run `make pictures`")
        for picture in sorted(set(self.records) - on_disk):
            self.fail(f"{pictures_record.RECORD} records {picture}, which is not there")
        # A record is read on other machines: it names no folder of the one it was made on.
        for picture, record in sorted(self.records.items()):
            with self.subTest(picture=picture):
                self.assertFalse([word for word in record["made_by"].split()
                                  if os.path.isabs(word)], record["made_by"])

    def test_each_picture_is_the_one_made(self):
        # A picture put in its place by any other command is not the one recorded.
        for picture, record in sorted(self.records.items()):
            with self.subTest(picture=picture):
                self.assertEqual(record["digest"],
                                 pictures_record.file_digest(os.path.join(SOURCE, picture)),
                                 f"{picture} is not the picture that `make pictures` made: "
                                 + REMAKE.format(record["made_by"]))

    @unittest.skipIf(TRACE is None, "no sortbench-trace with its page in this build")
    def test_page_pictures_show_the_page_this_build_writes(self):
        built = pictures_record.page_fingerprint(TRACE)
        for picture, record in sorted(self.records.items()):
            if "page" in record:
                with self.subTest(picture=picture):
                    self.assertEqual(
                        record["page"], built,
                        f"{picture} shows the page of revision {record['revision']}, whose "
                        "markup, style, script or code this build's page no longer has: "
                        + REMAKE.format(record["made_by"]))

    def test_plots_are_drawn_from_the_kept_json(self):
        for picture, record in sorted(self.records.items()):
            if "from" in record:
                with self.subTest(picture=picture):
                    now = pictures_record.file_digest(os.path.join(SOURCE, record["from"]))
                    self.assertEqual(record["from_digest"], now,
                                     f"{picture} was drawn from another {record['from']}: "
                                     + REMAKE.format(record["made_by"]))

    def test_each_picture_says_what_made_it(self):
        shown = set()
        for page in pictures_record.pages(SOURCE):
            with open(os.path.join(SOURCE, page), encoding="utf-8") as f:
                lines = f.read().split("\n")
            shown |= {r["picture"] for line in lines
                      if (r := pictures_record.shown_picture(line, page, self.records))}
        self.assertEqual(pictures_record.captioned_pages(SOURCE, self.records), {},
                         "a picture's line in the docs differs from its record: run "
                         "`make pictures`")
        self.assertEqual(shown, set(self.records), "every picture is shown in the docs")


# A page's shape, as sortbench-trace writes it: its layout, then its data.
PAGE = ('<style>\n{style}</style>\n<script>\n{script}</script>\n'
        '<script type="application/wasm;base64" id="routines">{module}</script>\n'
        '<script type="application/x-ndjson" id="trace">{trace}</script>\n')


class RecordPartsTest(unittest.TestCase):
    def test_the_fingerprint_is_of_the_layout_alone(self):
        base = dict(style="p {}", script="go();", module="AGFzbQ==", trace='{"a": 1}')
        same = pictures_record.layout(PAGE.format(**base))
        for field, value, alike in [("trace", '{"b": 2}', True), ("module", "AAAA", True),
                                    ("style", "p { color: red }", False),
                                    ("script", "stop();", False)]:
            with self.subTest(field=field):
                other = pictures_record.layout(PAGE.format(**{**base, field: value}))
                self.assertEqual(other == same, alike)

    @unittest.skipIf(TRACE is None, "no sortbench-trace with its page in this build")
    def test_the_built_page_s_data_is_left_out(self):
        # Were the page's data elements renamed, two traces would give two fingerprints.
        layouts = []
        with tempfile.TemporaryDirectory() as work:
            for values in (["3", "1", "2"], ["9", "8", "7", "6", "5"]):
                page = os.path.join(work, "page.html")
                subprocess.run([TRACE, "merge", "--html", page, *values], check=True)
                with open(page, encoding="utf-8") as f:
                    layouts.append(pictures_record.layout(f.read()))
        self.assertEqual(layouts[0], layouts[1])

    def test_captions_go_under_their_pictures_once(self):
        records = {"docs/a.png": {"picture": "docs/a.png", "revision": "abc1234",
                                  "date": "2027-01-02", "page": "f00"},
                   "docs/b.png": {"picture": "docs/b.png", "revision": "abc1234",
                                  "date": "2027-01-02", "from": "docs/b.json",
                                  "measured": {"revision": None, "date": "2026-12-26"}}}
        text = "Text.\n![a](docs/a.png)\nMore.\n\n![b](docs/b.png)\n\n![c](docs/c.png)\n"
        once = pictures_record.with_captions(text, "README.md", records)
        self.assertEqual(once, (
            "Text.\n![a](docs/a.png)\n\n*The page of revision abc1234, pictured 2027-01-02 by "
            "`make pictures`.*\n\nMore.\n\n![b](docs/b.png)\n\n*Drawn 2027-01-02 at revision "
            "abc1234 by `make pictures`, from [b.json](docs/b.json), measured 2026-12-26.*\n\n"
            "![c](docs/c.png)\n"))
        self.assertEqual(pictures_record.with_captions(once, "README.md", records), once)
        # A page of docs/ links from where it is, and a new record replaces the line.
        newer = {k: {**r, "revision": "def5678"} for k, r in records.items()}
        inside = pictures_record.with_captions(once.replace("docs/", ""), "docs/page.md", newer)
        self.assertEqual(inside.count("def5678"), 2)
        self.assertNotIn("abc1234", inside)
        self.assertIn("[b.json](b.json)", inside)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
