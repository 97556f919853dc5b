"""The design written by `cellform-cli evaluate --export` opens as a workbook: read back with openpyxl,
its sheets, a few cells and the shading of an exceptional element are what the design says; the CSV
form holds the same cells, one line each."""
import csv
import subprocess
import sys
import tempfile
from pathlib import Path

import openpyxl

cli, routings = sys.argv[1], Path(sys.argv[2])
sheet = routings / "worked_example_times.csv"
design = routings / "worked_example_solution.txt"

with tempfile.TemporaryDirectory() as folder:
    xlsx = Path(folder) / "design.xlsx"
    subprocess.run([cli, "evaluate", str(sheet), str(design), "--export", str(xlsx)], check=True,
                   stdout=subprocess.DEVNULL)
    book = openpyxl.load_workbook(xlsx)
    assert book.sheetnames == ["machines", "parts", "block matrix", "flow", "capacity", "summary"], book.sheetnames

    machines = book["machines"]
    assert [c.value for c in machines[1]] == ["machine", "name", "cell"]
    assert [c.value for c in machines[5]] == [4, "Drill", 2]

    matrix = book["block matrix"]
    header = [c.value for c in matrix[1]]
    assert header[:4] == ["part \\ machine", "Saw", "Lathe", "Grinder"], header
    rows = {row[0].value: row for row in matrix.iter_rows(min_row=2)}
    # S-102 (cell 1) visits Drill, a machine of cell 2: an exceptional element, in red.
    drill = header.index("Drill")
    exceptional = rows["S-102"][drill]
    assert exceptional.value == 1
    assert exceptional.fill.fgColor.rgb.endswith("E63946"), exceptional.fill.fgColor.rgb
    # S-102 on Lathe is a one in its block (dark); S-104 does not visit Grinder: a void (light).
    inside = rows["S-102"][header.index("Lathe")]
    assert inside.value == 1 and inside.fill.fgColor.rgb.endswith("1D3557"), inside.fill.fgColor.rgb
    void = rows["S-104"][header.index("Grinder")]
    assert void.value is None and void.fill.fgColor.rgb.endswith("FDEEBA"), void.fill.fgColor.rgb

    capacity = book["capacity"]
    assert [c.value for c in capacity[1]] == ["cell", "machine", "name", "load (h)", "machines needed",
                                             "utilisation"]
    assert [c.value for c in capacity[2]][:5] == [1, 1, "Saw", 138.5, 2]

    summary = {row[0].value: row[1].value for row in book["summary"].iter_rows(min_row=2)}
    assert summary["exceptional elements"] == 8
    assert summary["intercell moves"] == 238
    assert summary["machines to buy"] == 3 and summary["purchase cost"] == 185000

    flow = book["flow"]
    assert [c.value for c in flow[1]] == ["from cell \\ to cell", "1", "2", "3"]

    # The CSV form: one line per cell that is not blank.
    text = Path(folder) / "design.csv"
    subprocess.run([cli, "evaluate", str(sheet), str(design), "--export", str(text)], check=True,
                   stdout=subprocess.DEVNULL)
    with open(text, newline="", encoding="utf-8") as f:
        lines = list(csv.DictReader(f))
    assert set(lines[0]) == {"table", "row", "column", "value"}
    cells = {(r["table"], r["row"], r["column"]): r["value"] for r in lines}
    assert cells[("machines", "4", "name")] == "Drill"
    assert cells[("capacity", "1", "load (h)")] == "138.5"
    measures = {cells[("summary", r["row"], "measure")]: r["value"] for r in lines
                if r["table"] == "summary" and r["column"] == "value"}
    assert measures["exceptional elements"] == "8" and measures["purchase cost"] == "185000", measures
print("design export read back")
