"""Compares the properties of the cards of two vCard files, card by card, as
python3-vobject reads them: every property of the first must be in the
second but those the second's version cannot hold, which it may carry as
an X- property of their name. Exits 1 and says what is missing.

    card_properties.py ORIGINAL EXPORTED [OLD=NEW ...]

OLD=NEW: a value changed in between; the export must hold NEW, not OLD."""

import base64
import sys
import urllib.parse

import vobject

ONLY_IN = {"3.0": {"LABEL", "AGENT", "NAME", "PROFILE", "MAILER", "CLASS", "SORT-STRING"},
           "4.0": {"KIND", "GENDER", "ANNIVERSARY", "LANG", "XML", "CLIENTPIDMAP", "MEMBER", "RELATED"}}
# Written again by the program, or not the person's: left out of the comparison.
IGNORED = {"VERSION", "PRODID", "REV"}


def value_of(name, params, value):
    if name in {"PHOTO", "LOGO", "SOUND", "KEY"}:
        if value.startswith("data:") and ";base64," in value:
            return base64.b64decode(value.split(";base64,", 1)[1])
        if any(p.upper() in {"B", "BASE64"} for p in params.get("ENCODING", [])):
            return base64.b64decode(value)
    if name == "TEL" and value.lower().startswith("tel:"):
        return urllib.parse.unquote(value[4:])
    return value


# vobject's own line parser, without its vCard 3.0 behaviour, which cuts a
# 4.0 data: URI at its comma.
def properties(path):
    with open(path, encoding="utf-8") as f:
        lines = [vobject.base.parseLine(line, n) for line, n in vobject.base.getLogicalLines(f)]
    out = []
    for name, params, value, group in lines:
        name = name.upper()
        params = {p[0].upper(): p[1:] for p in params}
        if name == "BEGIN":
            version, props = None, []
        elif name == "VERSION":
            version = value
        elif name == "END":
            out.append((version, props))
        elif name not in IGNORED:
            props.append(((group or "").lower(), name, value_of(name, params, value)))
    # The whole file must be one vobject reads as vCards.
    with open(path, encoding="utf-8") as f:
        if len(list(vobject.readComponents(f.read()))) != len(out):
            sys.exit(f"{path}: vobject reads another number of cards")
    return out


def main():
    original, exported = properties(sys.argv[1]), properties(sys.argv[2])
    changes = dict(arg.split("=", 1) for arg in sys.argv[3:])
    faults = []
    if len(original) != len(exported):
        faults.append(f"{len(original)} cards read, {len(exported)} exported")
    for n, ((was_version, was), (version, now)) in enumerate(zip(original, exported), 1):
        for group, name, value in was:
            value = changes.get(value, value)
            held = name not in ONLY_IN.get(was_version, set()) or version == was_version
            wanted = (group, name if held else "X-" + name, value)
            if wanted not in now:
                faults.append(f"card {n} ({was_version} -> {version}): {wanted!r} missing")
        for old, new in changes.items():
            if any(v == old for _, _, v in now):
                faults.append(f"card {n}: the old value {old!r} is still there")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
