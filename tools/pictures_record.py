"""The record of the docs' pictures, docs/pictures.json: what made each, at which revision and
when; the fingerprint of the page a page picture shows and the digest of the JSON a plot is
drawn from; and the line under each picture in the docs that says it in words."""

import hashlib
import json
import os
import re
import subprocess
import tempfile

RECORD = "docs/pictures.json"
# The array of the page that is fingerprinted: any would do, its trace being left out.
PAGE_SORT, PAGE_VALUES = "quicksort", ["3", "1", "2"]
# The elements whose text is the page's data, not its layout: the trace, and the routines as
# base64, which another compiler builds otherwise.
DATA = re.compile(r'(<script\b[^>]*\bid="(?:trace|routines)"[^>]*>).*?(</script>)', re.S)
CAPTION = re.compile(r"^\*.*by `make pictures`.*\*$")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def file_digest(path):
    with open(path, "rb") as f:
        return digest(f.read())


def layout(page):
    """The page that sortbench-trace writes, less its data: its markup, style, script and the
    routines' code, which is what a picture of it shows."""
    return DATA.sub(r"\1\2", page)


def page_fingerprint(trace):
    """The fingerprint of the page that the program trace writes."""
    with tempfile.TemporaryDirectory(prefix="pictures-") as work:
        page = os.path.join(work, "page.html")
        done = subprocess.run([trace, PAGE_SORT, "--html", page, *PAGE_VALUES], capture_output=True,
                              text=True)
        if done.returncode != 0:
            said = done.stderr.strip().splitlines()
            raise RuntimeError(f"{trace} wrote no page: {said[-1] if said else done.returncode}")
        with open(page, encoding="utf-8") as f:
            return digest(layout(f.read()).encode())


def measured(path):
    """The revision and day a kept report names for its measurement, where it names them."""
    with open(path) as f:
        context = json.load(f).get("context", {})
    date = context.get("date")
    return {"revision": context.get("revision"), "date": date[:10] if date else None}


def read(source):
    """{picture: its record}; {} before any."""
    try:
        with open(os.path.join(source, RECORD)) as f:
            return {r["picture"]: r for r in json.load(f)["pictures"]}
    except FileNotFoundError:
        return {}


def write(source, records, write_file):
    ordered = [records[name] for name in sorted(records)]
    write_file(os.path.join(source, RECORD),
               json.dumps({"tool": "pictures", "schema": 1, "pictures": ordered}, indent=2)
               + "\n")


def caption(record, page):
    """The line under the picture, on the page page (a path from the tree's root)."""
    if "page" in record:
        return (f"*The page of revision {record['revision']}, pictured {record['date']} by "
                "`make pictures`.*")
    link = os.path.relpath(record["from"], os.path.dirname(page) or ".")
    then = record["measured"]
    when = f"measured {then['date']}" if then["date"] else "measured"
    if then["revision"]:
        when += f" at revision {then['revision']}"
    return (f"*Drawn {record['date']} at revision {record['revision']} by `make pictures`, from "
            f"[{os.path.basename(record['from'])}]({link}), {when}.*")


def pages(source):
    docs = os.path.join(source, "docs")
    return ["README.md"] + sorted(os.path.join("docs", n) for n in os.listdir(docs)
                                  if n.endswith(".md"))


def with_captions(text, page, records):
    """text with the caption of each recorded picture it shows under it: in place of the one
    there, or after a blank line."""
    lines = text.split("\n")
    out = []
    k = 0
    while k < len(lines):
        line = lines[k]
        out.append(line)
        k += 1
        record = shown_picture(line, page, records)
        if record is None:
            continue
        if k + 1 < len(lines) and lines[k] == "" and CAPTION.match(lines[k + 1]):
            k += 2
        out += ["", caption(record, page)]
        if k < len(lines) and lines[k] != "":
            out.append("")
    return "\n".join(out)


def shown_picture(line, page, records):
    """The record of the picture that line shows, if it shows one."""
    found = re.match(r"^!\[[^\]]*\]\(([^)\s]+)\)$", line)
    if not found:
        return None
    path = os.path.normpath(os.path.join(os.path.dirname(page), found.group(1)))
    return records.get(path)


def captioned_pages(source, records):
    """{page: its text with the pictures' captions} for each page whose captions are not yet
    what the records say."""
    changed = {}
    for page in pages(source):
        with open(os.path.join(source, page), encoding="utf-8") as f:
            text = f.read()
        new = with_captions(text, page, records)
        if new != text:
            changed[page] = new
    return changed
