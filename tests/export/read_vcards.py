# Prints the properties of each card of a vCard file as python-vobject reads them, one a
# line: "<card>\t<property>\t<value>", line ends in values as "\n". Structured values are
# given component by component (N.family, ADR.street ...), TEL by its types.
import sys

import vobject


def out(card, name, value):
    print(f"{card}\t{name}\t" + value.replace("\\", "\\\\").replace("\n", "\\n"))


with open(sys.argv[1], encoding="utf-8", newline="") as f:
    text = f.read()
for i, card in enumerate(vobject.readComponents(text, validate=True)):
    for child in card.getChildren():
        name = child.name.upper()
        if name == "N":
            for part in ("family", "given", "additional", "prefix", "suffix"):
                out(i, "N." + part, getattr(child.value, part))
        elif name == "ADR":
            for part in ("box", "extended", "street", "city", "region", "code", "country"):
                out(i, "ADR." + part, getattr(child.value, part))
        elif name == "ORG":
            out(i, "ORG", ";".join(child.value))
        elif name == "TEL":
            out(i, "TEL." + ",".join(t.lower() for t in child.params.get("TYPE", [])), child.value)
        else:
            out(i, name, str(child.value))
