# Prints each field of a CSV file read by Python's csv module, one a line:
# "<row>\t<column>\t<value>", line ends in values as "\n".
import csv
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for r, row in enumerate(csv.reader(f, strict=True)):
        for c, value in enumerate(row):
            print(f"{r}\t{c}\t" + value.replace("\\", "\\\\").replace("\n", "\\n"))
