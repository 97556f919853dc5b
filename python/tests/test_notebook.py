"""The example notebook runs from top to bottom with jupyter nbconvert, on this interpreter's kernel,
and shows its pictures and tables."""
import os
import pathlib
import subprocess
import sys

import nbformat

import cellform
from conftest import REPO

NOTEBOOK = REPO / "python" / "examples" / "cellform_notebook.ipynb"


def test_the_example_notebook_runs_and_shows_pictures_and_tables(tmp_path):
    # The kernel runs in the notebook's folder: it finds this module by its absolute folder.
    folder = str(pathlib.Path(cellform.__file__).resolve().parent)
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([folder, os.environ.get("PYTHONPATH", "")]),
               PYDEVD_DISABLE_FILE_VALIDATION="1")
    done = subprocess.run([sys.executable, "-m", "nbconvert", "--to", "notebook", "--execute", str(NOTEBOOK),
                           "--output-dir", str(tmp_path), "--ExecutePreprocessor.timeout=300"],
                          capture_output=True, text=True, timeout=600, env=env)
    assert done.returncode == 0, done.stderr
    executed = nbformat.read(tmp_path / NOTEBOOK.name, as_version=4)
    outputs = [output for cell in executed.cells if cell.cell_type == "code" for output in cell.outputs]
    assert not [output for output in outputs if output.output_type == "error"]
    # The kernel is this interpreter (the one the module is built for), as the first cell prints.
    assert outputs[0].text.split()[0] == sys.executable
    kinds = [kind for output in outputs for kind in output.get("data", {})]
    assert kinds.count("image/svg+xml") >= 3 and kinds.count("text/html") >= 4
