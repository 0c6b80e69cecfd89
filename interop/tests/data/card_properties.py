"""Compares the properties of the cards of two vCard files, card by card, as
python3-vobject's line parser reads them: every property of the first, with
its value and parameters, must be in the second but for what the second's
version cannot hold (see CANNOT_HOLD), and a reader must rank the lines of
one property as it did. The second file must hold no parameter its version
has not. Exits 1 and says what is wrong.

    card_properties.py ORIGINAL EXPORTED [OLD=NEW ...]

OLD=NEW: a value changed in between; the export must hold NEW, not OLD."""

import base64
import quopri
import sys
import urllib.parse

import vobject

ONLY_IN = {"3.0": {"LABEL", "AGENT", "NAME", "PROFILE", "MAILER", "CLASS", "SORT-STRING"},
           "4.0": {"KIND", "GENDER", "ANNIVERSARY", "LANG", "XML", "CLIENTPIDMAP", "MEMBER", "RELATED"}}
# Written again by the program, or not the person's: left out of the comparison.
IGNORED = {"VERSION", "PRODID", "REV"}
BINARY = {"PHOTO", "LOGO", "SOUND", "KEY"}
STRUCTURED = {"N", "ADR", "ORG", "GENDER", "CLIENTPIDMAP"}
LISTS = {"CATEGORIES", "NICKNAME"}
ENCODINGS = {"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT", "B"}

# What a version cannot hold as the card said it. The value is compared as
# text (or as the bytes of inline data) whatever its transfer encoding and
# charset, so those are no parameters to compare; a version must not name
# them otherwise than it can (see forbidden). Besides:
# - 3.0 says only which lines of a property are preferred (TYPE=pref), not
#   by how much: a 4.0 card's PREF=2 is not kept as such. The preference is
#   compared as the most preferred lines and the order a reader ranks all
#   the lines in (by PREF, then as they come).
# - VALUE=uri and VALUE=text go where the other version takes the value so
#   without them (a 4.0 tel: URI is a 3.0 number, a 3.0 photo's URI a 4.0
#   photo's value).
# - Inline data names its media type as TYPE=JPEG (2.1, 3.0) or in the data:
#   URI (4.0): compared as the media type.
CANNOT_HOLD = {"ENCODING", "CHARSET", "PREF"}


def forbidden(version, params):
    """The parameters a line of this version must not carry."""
    if version not in {"3.0", "4.0"}:
        return []
    wrong = [p[0] for p in params if len(p) == 1]  # 2.1's bare types
    for p in params:
        name, values = p[0].upper(), [v.upper() for v in p[1:]]
        if name == "CHARSET" or (name == "ENCODING" and (version == "4.0" or values != ["B"])):
            wrong.append(f"{name}={','.join(p[1:])}")
    return wrong


def unescaped(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            i += 1
            out.append("\n" if text[i] in "nN" else text[i])
        else:
            out.append(text[i])
        i += 1
    return "".join(out)


def split(text, separator):
    parts, part, i = [], "", 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            part += text[i:i + 2]
            i += 2
            continue
        if text[i] == separator:
            parts.append(part)
            part = ""
        else:
            part += text[i]
        i += 1
    return tuple(unescaped(p) for p in parts + [part])


def media_type(name, subtype):
    if "/" in subtype:
        return subtype.lower()
    kind = {"SOUND": "audio", "KEY": "application"}.get(name, "image")
    return f"{kind}/{subtype.lower()}"


def read_line(name, params, value):
    """The value and the parameters as compared, and the rank of the line."""
    if name.startswith("X-") and name[2:] in ONLY_IN["3.0"] | ONLY_IN["4.0"]:
        name = name[2:]
    named = {}
    for p in params:
        if len(p) == 1:  # a bare 2.1 parameter
            key = "ENCODING" if p[0].upper() in ENCODINGS else "TYPE"
            named.setdefault(key, []).append(p[0])
        else:
            named.setdefault(p[0].upper(), []).extend(v for values in p[1:] for v in values.split(","))
    named = {k: [v.strip('"').lower() for v in vs] for k, vs in named.items()}
    types = set(named.pop("TYPE", []))
    rank = int(named["PREF"][0]) if "PREF" in named else 1 if "pref" in types else 101
    types.discard("pref")
    encoding = named.get("ENCODING", [""])[0]
    if encoding == "quoted-printable":
        raw = quopri.decodestring(value.replace("=\n", "").encode("utf-8"))
        value = raw.decode(named.get("CHARSET", ["utf-8"])[0]).replace("\r\n", "\n")
    if named.get("VALUE") in (["uri"], ["text"]):
        del named["VALUE"]
    if name in BINARY and value.startswith("data:") and ";base64," in value:
        media, data = value[5:].split(";base64,", 1)
        value, types = base64.b64decode(data), set(types) | {"media " + media.lower()}
    elif name in BINARY and encoding in {"b", "base64"}:
        media = {"media " + media_type(name, t) for t in types}
        value, types = base64.b64decode("".join(value.split())), media
    elif name == "TEL" and value.lower().startswith("tel:"):
        value = urllib.parse.unquote(value[4:])
    elif name in STRUCTURED:
        value = split(value, ";")
    elif name in LISTS:
        value = split(value, ",")
    else:
        value = unescaped(value.replace("\r\n", "\n"))
    kept = frozenset((k, tuple(sorted(vs))) for k, vs in named.items() if k not in CANNOT_HOLD)
    return value, kept | {("TYPE", tuple(sorted(types)))}, rank


# vobject's own line parser, without its vCard 3.0 behaviour, which cuts a
# 4.0 data: URI at its comma.
def cards(path):
    with open(path, encoding="utf-8") as f:
        lines = [vobject.base.parseLine(line, n) for line, n in vobject.base.getLogicalLines(f, allowQP=True)]
    out = []
    for name, params, value, group in lines:
        name = name.upper()
        if name == "BEGIN":
            version, props, wrong = None, [], []
        elif name == "VERSION":
            version = value
        elif name == "END":
            out.append((version, props, wrong))
        elif name not in IGNORED:
            value, kept, rank = read_line(name, params, value)
            props.append({"group": (group or "").lower(), "name": name, "value": value, "params": kept,
                          "rank": rank})
            wrong += [f"{name} carries {p}" for p in forbidden(version, params)]
    for _, props, _ in out:
        for p in props:
            ranks = [q["rank"] for q in props if q["name"] == p["name"]]
            p["params"] = p["params"] | {("most preferred", p["rank"] == min(ranks) < 101)}
    # The whole file must be one vobject reads as vCards.
    with open(path, encoding="utf-8") as f:
        if len(list(vobject.readComponents(f.read(), allowQP=True))) != len(out):
            sys.exit(f"{path}: vobject reads another number of cards")
    return out


def ranked(props, name):
    """The values of the property as a reader ranks them: by PREF, then as they come."""
    lines = [p for p in props if p["name"] == name]
    return [p["value"] for p in sorted(lines, key=lambda p: p["rank"])]


def main():
    original, exported = cards(sys.argv[1]), cards(sys.argv[2])
    changes = dict(arg.split("=", 1) for arg in sys.argv[3:])
    faults = []
    if len(original) != len(exported):
        faults.append(f"{len(original)} cards read, {len(exported)} exported")
    for n, ((was_version, was, _), (version, now, wrong)) in enumerate(zip(original, exported), 1):
        where = f"card {n} ({was_version} -> {version})"
        faults += [f"{where}: {w}, which {version} has not" for w in wrong]
        shown = [(p["group"], p["name"], p["value"], sorted(p["params"])) for p in now]
        for p in was:
            value = changes.get(p["value"], p["value"]) if isinstance(p["value"], str) else p["value"]
            held = p["name"] not in ONLY_IN.get(was_version, set()) or version == was_version
            wanted = (p["group"], p["name"] if held else "X-" + p["name"], value, sorted(p["params"]))
            if wanted not in shown:
                faults.append(f"{where}: {wanted!r} missing")
        for name in {p["name"] for p in was}:
            held = name not in ONLY_IN.get(was_version, set()) or version == was_version
            before = [changes.get(v, v) if isinstance(v, str) else v for v in ranked(was, name)]
            after = [v for v in ranked(now, name if held else "X-" + name) if v in before]
            if after != before:
                faults.append(f"{where}: {name} ranked {after!r}, not {before!r}")
        for old in changes:
            if any(p["value"] == old for p in now):
                faults.append(f"card {n}: the old value {old!r} is still there")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
