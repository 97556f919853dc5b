"""The typed results: the old dict keys for one release, pickling of every result and input type, the
notebook's table and picture."""
import base64
import pickle
import xml.etree.ElementTree as ElementTree

import pytest

import cellform
from conftest import SAMPLE, SAMPLE_SOLUTION, cli_json
from test_routing import EXAMPLE, EXAMPLE_SOLUTION


@pytest.fixture(scope="module")
def results():
    """One value of each result and input type, made from the small fixtures."""
    matrix = cellform.read_matrix(SAMPLE)
    routing = cellform.read_routing(EXAMPLE)
    design = cellform.read_solution(EXAMPLE_SOLUTION)
    best = cellform.optimize(matrix, max_iterations=50, threads=1, max_machines=3)
    return {
        "solution": best,
        "read_solution": cellform.read_solution(SAMPLE_SOLUTION),
        "routing": routing,
        "proof": cellform.prove(matrix, solution=best, time_limit=10),
        "measures": cellform.evaluate(routing, design),
        "invalid_measures": cellform.evaluate(matrix, ([[1, 2]], [[1]])),
        "advice": cellform.duplication_advice(routing, design, max_copies=2),
        "sweep": cellform.sweep(matrix, thresholds=[[0.5], [0.3, 0.7]], seeds=2, threads=2),
    }


@pytest.mark.parametrize("name", ["solution", "read_solution", "routing", "proof", "measures",
                                  "invalid_measures", "advice", "sweep"])
def test_every_result_and_input_pickles(results, name):
    value = results[name]
    again = pickle.loads(pickle.dumps(value))
    assert type(again) is type(value) and again == value and repr(again) == repr(value)
    if isinstance(value, cellform.Solution):
        assert (again.efficacy, again.seed, again.constraints) == (value.efficacy, value.seed, value.constraints)
        assert again._repr_svg_() == value._repr_svg_()


# A Solution pickled in the layout before the purchase limit and the bit-packed matrix (eleven
# constraint values, one byte per matrix entry): optimize(read_matrix(SAMPLE), max_iterations=50,
# threads=1, seed=3, max_machines=3, apart="M1,M2").
OLD_PICKLE = (
    "gASV0QAAAAAAAACMCGNlbGxmb3JtlIwIU29sdXRpb26Uk5QpgZQoXZQoXZQoSwFLA0sFZV2UKEsCSwRlZV2UKF2UKEsBSwNLBmVdlChLAksESwVLB2Vl"
    "R0BTHh4eHh4ejAU3Ni40N5RHPzGpsdDZMhxHPzeXv1d25/JLMksDSwEoSwBLAEsASwNLAEsAKUsBSwKGlIWUKSmJdJSMCGVmZmljYWN5lE5OSwVLB0Mj"
    "AQABAAAAAQABAAEAAQABAAEAAAAAAAABAAEAAAABAAEAAQCUh5RdlF2UdJRiLg==")


def test_an_old_pickle_still_loads():
    old = pickle.loads(base64.b64decode(OLD_PICKLE))
    matrix = cellform.read_matrix(SAMPLE)
    again = cellform.optimize(matrix, max_iterations=50, threads=1, seed=3, max_machines=3, apart="M1,M2")
    assert old == again and (old.cells, old.families) == ([[1, 3, 5], [2, 4]], [[1, 3, 6], [2, 4, 5, 7]])
    assert old.constraints == again.constraints and old.constraints["max_purchase_cost"] is None
    # The matrix came along: the picture is the same, and it pickles anew in the new layout.
    assert old._repr_svg_() == again._repr_svg_()
    assert pickle.loads(pickle.dumps(old))._repr_svg_() == again._repr_svg_()


def test_a_pickled_solution_keeps_its_purchase_limit():
    times = EXAMPLE.parent / "worked_example_times.csv"
    routing = cellform.read_routing(times)
    best = cellform.optimize(routing, objective="cost", cells=3, max_purchase_cost=185000, max_iterations=50,
                             threads=1)
    assert best.constraints["max_purchase_cost"] == 185000
    again = pickle.loads(pickle.dumps(best))
    assert again == best and again.constraints == best.constraints


@pytest.mark.parametrize("parts, machines", [(11, 13), (2000, 1999)])
def test_a_pickled_matrix_takes_a_bit_per_entry(parts, machines):
    """A matrix pickles in about a bit per entry (2,000 x 1,999 in about 500 kB, where a byte each
    would be 4 MB), and comes back entry for entry."""
    numpy = pytest.importorskip("numpy")
    generator = numpy.random.default_rng(5)
    matrix = (generator.random((parts, machines)) < 0.3).astype(numpy.uint8)
    best = cellform.optimize(matrix, max_iterations=1, threads=1)
    data = pickle.dumps(best)
    assert len(data) < parts * machines // 8 + 20 * (parts + machines) + 2000
    again = pickle.loads(data)
    assert again == best and again._repr_svg_() == best._repr_svg_()


@pytest.mark.parametrize("name, key, attribute", [
    ("proof", "status", "status"),
    ("proof", "upper_bound", "upper_bound"),
    ("measures", "efficacy_exact", "efficacy"),
    ("measures", "cell_flow", "cell_flow"),
    ("advice", "chosen", "chosen"),
])
def test_old_dict_keys_read_with_a_deprecation_warning(results, name, key, attribute):
    result = results[name]
    with pytest.warns(DeprecationWarning, match=f"\\['{key}'\\] is deprecated"):
        old = result[key]
    assert old == result.to_dict()[key] == getattr(result, attribute)
    with pytest.raises(KeyError):
        result["no such key"]


def test_attributes_are_read_only_and_hand_out_copies(results):
    advice = results["advice"]
    with pytest.raises(AttributeError):
        advice.cost = 0
    advice.chosen.clear()
    assert advice.chosen


def test_sweep_is_the_command_line_sweep(results):
    assert results["sweep"].to_dict() == cli_json("sweep", SAMPLE, "--thresholds", "0.5;0.3,0.7", "--seeds", 2)


@pytest.mark.parametrize("name", ["proof", "measures", "advice", "sweep"])
def test_results_show_as_a_table_in_a_notebook(results, name):
    table = ElementTree.fromstring(results[name]._repr_html_())
    assert table.tag == "table" and table.find("caption").text == type(results[name]).__name__
    assert len(table.findall("tr")) >= 4


@pytest.mark.parametrize("name", ["solution", "proof", "measures", "advice", "sweep"])
def test_solutions_of_results_show_their_picture(results, name):
    result = results[name]
    solution = result if name == "solution" else getattr(result, "solution", None) or result.design
    svg = ElementTree.fromstring(solution._repr_svg_())
    assert svg.tag == "{http://www.w3.org/2000/svg}svg"
