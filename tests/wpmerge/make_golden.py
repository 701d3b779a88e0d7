#!/usr/bin/env python3
# Writes the golden merge files of merge_files_test.cc from the byte tables of each word
# processor's merge, independently of the code under test. Run from this directory.
HEADER_WORD = b"\x31\xbe" + b"\x00" * 126
HEADER_WORDSTAR = b"\x1d\x7d" + b"\x00" * 126
WP_PREFIX = b"\xffWPC" + (16).to_bytes(4, "little") + bytes([1, 0x0A, 0, 1, 0, 0, 0, 0])
DATA = b"C:\\OV\\MERGEJD.DAT"
DOCUMENT = b"C:\\DOCS\\SALES\\WELCOM.DOC"
ROWS = [[b'Acme "Best" Foods', b"Smith Jr.", b"January 5, 1994"],
        [b"B;touch X", b"O'Neil\x0c", b""]]


def quoted_rows():
    out = b""
    for row in ROWS:
        out += b",".join(b'"' + v.replace(b"\x0c", b"").replace(b'"', b'""') + b'"' for v in row)
        out += b"\r\n"
    return out


def write(name, data):
    with open("golden/" + name, "wb") as f:
        f.write(data)


names = [b"F21", b"F22", b"F25A"]
write("word.dat", b",".join(names) + b"\r\n" + quoted_rows())
template = HEADER_WORD + b"\xaeDATA x\xaf\r\n\xaeINCLUDE y\xaf\r\nThe rest.\r\n"
write("word.doc", HEADER_WORD + b"\xaeDATA " + DATA.ljust(40) + b"\xaf\r\n" +
      b"\xaeINCLUDE " + DOCUMENT.ljust(40) + b"\xaf\r\n" + b"The rest.\r\n")

names = [b"FLD21", b"FLD22", b"FLD25A"]
write("wordstar.dat", quoted_rows())
write("wordstar.doc", HEADER_WORDSTAR + b".df " + DATA + b"\r\n.rv " + b",".join(names) +
      b"\r\n.fi " + DOCUMENT + b"\r\n.pa \r\n")


def wordperfect(after_prefix, name, sep, after_names, value, blank80, after_contact):
    out = WP_PREFIX + after_prefix
    for i, n in enumerate(names):
        out += (sep if i else b"") + name(n)
    out += after_names
    for row in ROWS:
        for v in row:
            v = v.replace(b"\x0c", b"")
            if blank80:
                v = v.replace(b" ", b"\x80")
            out += v + value
        out += after_contact
    return out


def wp5(n):
    return b"\xc3\x0c\xc3" + n + b"\xc4\x0c\xc4\x0a"


write("wp50.dat", wordperfect(b"\x0e\x0a", wp5, b"", b"\x12\x0a\x05\x0a", b"\x12\x0a", False,
                              b"\x05\x0a"))
write("wp51.dat", wordperfect(
    bytes.fromhex("DE48040004004 8DE0A".replace(" ", "")), wp5, b"",
    bytes.fromhex("DE310400040031DE0A") + bytes.fromhex("DE3406000900060034DE0A"),
    bytes.fromhex("DE310400040031DE0A"), False, bytes.fromhex("DE3406000900060034DE0A")))
write("wp6.dat", wordperfect(
    bytes.fromhex("DE4E0A000100000A00DE"), lambda n: n, b";",
    bytes.fromhex("DE4F0A000100000A00DE") + bytes.fromhex("DE0D0C0000000000000C00DE"),
    bytes.fromhex("DE0A0A000000000A00DECC"), True,
    bytes.fromhex("DE0D0C0000000000000C00DECC")))
