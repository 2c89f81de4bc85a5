"""Prints the MODULE_INDEX of a card database with configparser, for comparison
with `quillmar-cli list` (sorting aside, it does the same reading)."""
import configparser
import sys

parser = configparser.ConfigParser(interpolation=None, strict=False)
parser.optionxform = str
with open(sys.argv[1], encoding="utf-8", newline=None) as f:
    parser.read_file(f)
index = parser["MODULE_INDEX"]
names = []
i = 1
while str(i) in index and index[str(i)]:
    names.append(index[str(i)])
    i += 1
sys.stdout.write("".join(n + "\n" for n in names))
print(f"{len(names)} cards loaded", file=sys.stderr)
