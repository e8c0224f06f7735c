#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: the INI cases of tests/differential/ini_cases.txt, a
shortcut file as the module writes it, the edge cases of the string type and the name check, the
registry tests' files and a registry editor's export, the message module (a copy of the built
TMQCOMSG.DLL, its truncations and strings with wider characters), the command lines of
tests/differential/command_line_cases.txt, and the command lines, shortcut names and system names of the
launch and shortcut tests, each laid out as the targets read their input with
FuzzedDataProvider (texts from the front, each ended by a backslash and another byte; numbers and
flags from the back; the rest of the front as the file)."""
import hashlib
import os
import re

FUZZ = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(FUZZ)


class Seed:
    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order the target takes them

    def text(self, value):
        self.front += value.replace(b"\\", b"\\\\") + b"\\;"

    def number(self, low, high, value):
        span, count = high - low, 0
        while span > 0:
            count, span = count + 1, span >> 8
        raw = value - low
        self.back += bytes((raw >> (8 * (count - 1 - i))) & 0xFF for i in range(count))

    def rest(self, value):
        """The remaining bytes, taken last and whole from the front."""
        self.front += value

    def flag(self, value):
        self.back.append(1 if value else 0)

    def raw(self, value):
        self.front += value

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def unescape(text):
    text = text.replace("\\x7c", "|")
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            code = text[i + 1]
            if code in "rnt\\":
                out += {"r": b"\r", "n": b"\n", "t": b"\t", "\\": b"\\"}[code]
                i += 2
                continue
            if code == "x":
                out.append(int(text[i + 2:i + 4], 16))
                i += 4
                continue
        out += text[i].encode("latin-1")
        i += 1
    return bytes(out)


def save(target, data):
    folder = os.path.join(FUZZ, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()[:16]), "wb") as out:
        out.write(data)


def ini_cases():
    cases, case = [], None
    with open(os.path.join(ROOT, "tests", "differential", "ini_cases.txt"), encoding="latin-1") as table:
        for line in table:
            line = line.rstrip("\n")
            word, _, rest = line.partition(" ")
            if word == "case":
                case = {"file": None, "reads": [], "writes": []}
                cases.append(case)
            elif word == "file":
                case["file"] = (case["file"] or b"") + unescape(rest)
            elif word == "read":
                section, key, default, size = rest.split("|")
                case["reads"].append((unescape(section), unescape(key), unescape(default), int(size)))
            elif word == "write":
                case["writes"].append(tuple(unescape(part) for part in rest.split("|")))
    return cases


def ini_engine_seeds():
    for case in ini_cases():
        seed = Seed()
        seed.flag(case["file"] is not None)
        if case["file"] is not None:
            seed.text(case["file"])
        reads = case["reads"][:4]
        seed.number(0, 4, len(reads))
        for section, key, default, size in reads:
            seed.text(section)
            seed.text(key)
            seed.text(default)
            seed.number(1, 600, min(max(size, 1), 600))
        writes = [w for w in case["writes"] if not re.search(b"[\r\n]", b"".join(w))][:3]
        seed.number(0, 3, len(writes))
        for section, key, value in writes:
            seed.text(section)
            seed.text(key)
            seed.text(value)
        save("ini_engine", seed.bytes())


SHORTCUT = [
    (b"QRDALSYSTEM", b"QRDALENV", b"PRODUCTION"),
    (b"QRDALSYSTEM", b"SystemName", b"SYS1"),
    (b"QRDALSYSTEM", b"DefaultView", b"1"),
    (b"QRDALSYSTEM", b"OtherViewCmd", b'"C:\\Program Files\\tool.exe" /s %[Ss]'),
    (b"QRDALSYSTEM", b"OtherViewMenu", b"  'Other view'  "),
    (b"QRDALSYSTEM", b"T7KProfile", b"C:\\PRIVATE\\SYS1.WS"),
]


def ini_compose_seeds():
    for entries in (SHORTCUT, SHORTCUT[:2] + [(b"Other", b"k", b'"' + b"x" * 600 + b'"')]):
        seed = Seed()
        for index, (section, key, value) in enumerate(entries):
            if index > 0:
                seed.flag(False)
            seed.text(section)
            seed.text(key)
            seed.text(value)
            seed.number(1, 600, 512)
        save("ini_compose", seed.bytes())


def pi_string_seeds():
    def op(seed, target, source, code):
        seed.number(0, 3, target)
        seed.number(0, 3, source)
        seed.number(0, 10, code)

    seed = Seed()  # only the first marker replaced: /a %[Ss] %[Ss] with SYS1, then a blank looked for
    op(seed, 0, 0, 0); seed.flag(False); seed.text(b"/a %[Ss] %[Ss]")
    op(seed, 0, 0, 6); seed.text(b"%[Ss]"); seed.text(b"SYS1")
    op(seed, 0, 0, 5); seed.text(b" ")
    op(seed, 0, 1, 7); seed.flag(True); seed.number(0, 16, 3); seed.number(0, 2**64 - 1, 5)
    save("pi_string", seed.bytes())
    seed = Seed()  # attributes 5 and 7 assigned, copied, cut and compared
    op(seed, 1, 0, 2); seed.text(b"Text"); seed.number(-2**31, 2**31 - 1, 5); seed.number(-2**31, 2**31 - 1, 7)
    op(seed, 0, 1, 4)
    op(seed, 2, 1, 3)
    op(seed, 2, 3, 7); seed.flag(True); seed.number(0, 6, 0); seed.number(0, 2**64 - 1, 0)
    op(seed, 0, 1, 9); seed.number(-2**31, 2**31 - 1, 1)
    op(seed, 1, 1, 8); seed.flag(True); seed.number(0, 6, 1); seed.number(0, 2**64 - 1, 2)
    op(seed, 3, 3, 0); seed.flag(True); seed.text(b"")
    op(seed, 3, 3, 6); seed.text(b""); seed.text(b"front ")
    save("pi_string", seed.bytes())


DESKTOPS = [b"C:\\Users\\me\\Desktop", b"C:\\Users\\me\\Desktop\\", b"\\\\server\\share\\Desktop",
            b"/home/user/Desktop", b"/home/user/Desktop/", b"C:\\" + b"d" * 240]
NAMES = [b"SYS1", b"My system", b"CON", b"con.txt", b"Com1 .KVL", b"LPT\xb9", b"CONIN$", b"conout$.x", b"AUX  ",
         b"NUL.", b"COM0", b"COM10", b".", b"..", b"...", b"a:b", b"a/b", b"a\\b", b"a|b", b"tab\there", b"del\x7f",
         b"\xc3\x9cml\xc3\xa4ut", b"name (2)", b"PRIVATE", b"nul .x", b"A*B", b"xNUL", b"a.CON", b"COM\xb4"]


def shortcut_name_seeds():
    for index, name in enumerate(NAMES):
        desktop = DESKTOPS[index % len(DESKTOPS)]
        seed = Seed()
        seed.flag(b"/" not in desktop)  # the separator: a backslash
        seed.flag(False)  # a name is given
        seed.flag(True)  # device names are reserved, as on Windows
        seed.text(desktop)
        seed.rest(name)
        save("shortcut_name", seed.bytes())


# The command lines and system names of tests/other_program_launch_test.cc.
OTHER_PROGRAM = [
    (b"tmqprobe.exe /x %[Ss]", b"SYS1"), (b"tmqprobe.exe", b"SYS1"), (b"tmqprobe.exe %[Ss] %[Ss]", b"SYS1"),
    (b"tmqprobe.exe  -a", b"SYS1"), (b"tmqprobe.exe %[ss] %[SS] %s", b"SYS1"), (b"tmqprobe.exe -s=%[Ss]", None),
    (b"tmqprobe.exe -s=%[Ss]", b"SYS\\"), (b"tmqprobe.exe -a&b", b"SYS1"), (b"tmqprobe.exe -x", b"A&B"),
    (b'"C:\\Program Files\\tmqprobe.exe" /s=%[Ss] -x', b"SYS1"), (b'"C:\\Program Files\\tmqprobe.exe"  -a', b"SYS1"),
    (b'"C:\\Program Files\\tmqprobe.exe"', b"SYS1"), (b'"C:\\Program Files\\tmqprobe.exe', b"SYS1"),
    (b"nosuch%[Ss].exe", b"SYS1"), (b"C:\\Program Files\\nosuch.exe -a", b"SYS1"), (b"tmqprobe.exe\t/x", b"SYS1"),
    (b" tmqprobe.exe", b"SYS1"), (b"", b"SYS1"), (None, b"SYS1"), (b"tmqprobe.exe -s=%[Ss]", b"%[Ss]"),
] + [(b"tmqprobe.exe /x %[Ss] %[Ss]", name) for name in
     [b'A"B', b"A&B", b"A|B", b"A<B", b"A>B", b"A^B", b"A\rB", b"A\nB", b"SYS1 /admin", b"A\tB",
      b"%USERNAME%_%PATHEXT%", b"A%[Ss]B"]] + [
    (b'tmqprobe.exe "%[Ss]"', b"MY SYS"), (b'tmqprobe.exe /s="%[Ss]" -x', b"MY SYS"),
    (b'tmqprobe.exe ""%[Ss]', b"MY SYS"), (b'tmqprobe.exe "%[Ss]" -x', b"SYS\\"),
    (b'tmqprobe.exe "%[Ss]\\" -x"', b"MY SYS\\"), (b'tmqprobe.exe "%[Ss]\\\\" -x', b"SYS\\")]


def other_program_seeds():
    for command_line, name in OTHER_PROGRAM:
        seed = Seed()
        seed.flag(command_line is None)
        seed.flag(name is None)
        if command_line is not None:
            seed.text(command_line)
        seed.rest(name or b"")
        save("other_program", seed.bytes())


# The system names of tests/emulator_session_launch_test.cc, in profile folders as the
# administration library gives them.
PROFILE_FOLDERS = [b"C:\\Users\\me\\Profiles", b"C:\\Users\\me\\Profiles\\", b"/home/user/profiles", b"",
                   b"C:\\" + b"p" * 245]
SYSTEM_NAMES = [b"SYS1", b"", b".", b"..", b"A\\B", b"A/B", b"C:X", b"A\nB", b"A\tB", b"A\x7f", b"A*B", b"nul .x",
                b"COM1", b"con", b"S" * 250, b"PRIVATE", b"SYS1 (2)"]


def profile_name_seeds():
    for index, name in enumerate(SYSTEM_NAMES):
        for number in (1, 2, 100, 1000):
            seed = Seed()
            folder = PROFILE_FOLDERS[(index + number) % len(PROFILE_FOLDERS)]
            seed.flag(b"/" not in folder)
            seed.flag(False)  # a folder is given
            seed.flag(index % 2 == 0)  # device names are reserved (Windows), or plain names (POSIX)
            seed.number(0, 2**32 - 1, number)
            seed.text(folder)
            seed.rest(name)
            save("profile_name", seed.bytes())


REG_KEY = "[HKEY_LOCAL_MACHINE\\Software\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory]\r\n"
REG_HEADER = "Windows Registry Editor Version 5.00\r\n\r\n"

# An export as the registry editor writes it: the emulator's keys, a user's shell folders, the
# kinds of data, a continued hex line and a deletion.
REG_EXPORT = REG_HEADER + """[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zyntor\\Lumaret\\CurrentVersion]
"ProductName"="Lumaret \\"Client\\" 5.7"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory]
@="C:\\\\Program Files\\\\Zyntor\\\\Lumaret\\\\"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zyntor\\Lumaret\\CurrentVersion\\VersionNumber]
@="57"
"Build"=dword:0000012c
"Flags"=hex:01,00,ff

[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]
"Desktop"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,00,\\
  45,00,25,00,5c,00,44,00,65,00,73,00,6b,00,74,00,6f,00,70,00,00,00
"Personal"="C:\\\\Users\\\\u\\\\Documents"

[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]
"Desktop"="C:\\\\Users\\\\u\\\\Desktop"
"Old"=-

[-HKEY_CURRENT_USER\\Software\\Zyntor\\Old]
""".replace("\n", "\r\n")

# The files of tests/registry_posix_test.cc, each a header and a body.
REG_BODIES = [
    REG_KEY + '@="C:\\\\Emu"\r\n',
    REG_KEY + '"a\\"b"="v"\r\n@ =  "a\\"b\\nc"  \r\n',
    REG_KEY + '@=dword:1a\r\n"Next"=hex(b):01,00,00,00,00,00,00,00\r\n',
    REG_KEY + '@=hex(1):43,00,\\\r\n  3a,00,\\\r\n  00,00\r\n"Next"="n"\r\n',
    REG_KEY + '@="v"\r\n[-HKEY_LOCAL_MACHINE\\Software\\Zyntor]\r\n' + REG_KEY + '@=-\r\n',
    REG_KEY + '@="v\r\n@="v" x\r\n@=hex:01,,02\r\n@=hex(2)01\r\n@=hex:01,\\',
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Zyntor\\Lumaret]\r\n@=\"32-bit view\"\r\n",
]


def registry_seeds():
    def seed(file, root_machine=True, size=260, key_choice=1, name_choice=0, key=b"", name=b""):
        s = Seed()
        s.flag(root_machine)
        s.number(0, 600, size)
        s.number(0, 255, key_choice)
        s.number(0, 255, name_choice)
        if key_choice == 0:
            s.text(key)
        if name_choice == 1:
            s.text(name)
        s.raw(file)
        save("registry_file", s.bytes())

    for body in REG_BODIES:
        seed((REG_HEADER + body).encode("latin-1"))
        seed((REG_HEADER + body).encode("latin-1"), size=4, name_choice=2)
    export = REG_EXPORT.encode("latin-1")
    seed(export, key_choice=2, name_choice=2)
    seed(export, key_choice=3, size=3)
    seed(export, root_machine=False, key_choice=4, name_choice=2)
    seed(b"\xff\xfe" + REG_EXPORT.replace("5.7", "5.7 \u00e9").encode("utf-16-le"), key_choice=1, name_choice=2)
    seed(("REGEDIT4\r\n" + REG_BODIES[3]).encode("latin-1"), key_choice=0,
         key=b"Software\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory")
    seed(("REGEDIT4\r\n" + REG_BODIES[6]).encode("latin-1"), key_choice=0, key=b"Software\\Zyntor\\Lumaret")


def string_resources_seeds():
    folder = os.path.join(FUZZ, "corpus", "string_resources")
    copy = os.path.join(folder, "TMQCOMSG.DLL")
    built = os.path.join(ROOT, "build", "product", "bin", "TMQCOMSG.DLL")
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(built):
        with open(built, "rb") as source, open(copy, "wb") as out:
            out.write(source.read())
    with open(copy, "rb") as source:
        library = source.read()
    strings = library.find("All files".encode("utf-16-le"))
    for length in (0x40, 0x200, strings - 64, strings + 10, len(library.rstrip(b"\0")) - 1):
        save("string_resources", library[:length])
    # Wider characters in "All files": two, three and four UTF-8 bytes, and a lone surrogate.
    for offset, units in ((0, "\u00e9"), (2, "\u20ac"), (12, "\U0001f600"), (16, "\ud800")):
        wide = units.encode("utf-16-le", "surrogatepass")
        save("string_resources", library[:strings + offset] + wide + library[strings + offset + len(wide):])


def command_line_seeds():
    with open(os.path.join(ROOT, "tests", "differential", "command_line_cases.txt"), encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line.startswith("#"):
                save("command_line", line.replace("<TAB>", "\t").encode("utf-8"))
    save("command_line", b'prog "a b"\0 "after the terminator')
    save("command_line", b'"C:\\Program Files\\x.exe"\0a\0\\"b\0')


if __name__ == "__main__":
    ini_engine_seeds()
    ini_compose_seeds()
    pi_string_seeds()
    shortcut_name_seeds()
    registry_seeds()
    string_resources_seeds()
    command_line_seeds()
    other_program_seeds()
    profile_name_seeds()
