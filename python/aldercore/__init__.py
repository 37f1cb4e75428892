"""Aldercore, Solvane's domain library, from Python.

Every subcommand of the ``aldercore`` tool is a function here with the same input and
output: ``classify``, ``baseline``, ``mood_note``, ``contract_validate`` and so on (the
subcommand's name in snake_case). They take one document as a dict in the records'
JSON field names and give back its result; a list of documents runs them all in one
call (the tool's ``--jsonl`` form) and gives back a list of results in order.

Column-wise forms of the per-day operations over ``pandas.DataFrame`` s are in
``aldercore.frame``; cohorts on Dask in ``aldercore.dask``.

Example
-------
>>> import aldercore
>>> aldercore.mood_note({"text": "I ALWAYS fail"})
{'sentiment': -0.4588, 'absolutistRatio': 0.3333, 'length': 13.0}
"""

from __future__ import annotations

import importlib.machinery
import importlib.util
import pathlib
import sys

from ._records import InputRefused, decode_line, encode_document


def _load_core():
    # The extension sits in the package's own library folder, beside which the
    # library finds its resource bundle.
    package = pathlib.Path(__file__).resolve().parent
    for suffix in importlib.machinery.EXTENSION_SUFFIXES:
        for candidate in sorted(package.glob(f"lib*/**/_core{suffix}")):
            spec = importlib.util.spec_from_file_location(f"{__name__}._core", candidate)
            module = importlib.util.module_from_spec(spec)
            sys.modules[spec.name] = module
            spec.loader.exec_module(module)
            return module
    raise ImportError(f"aldercore: the extension _core is missing from {package}")


_core = _load_core()

#: The nine mood states' raw values, in case order (the categories of state columns).
STATES: tuple[str, ...] = _core.STATES

_INSTANT_NOTE = """
Python values
-------------
Documents are dicts and lists in the records' JSON field names. An aware
``datetime`` is sent as the instant it names (whole seconds; a naive one is a
TypeError), a ``date`` as its day key, a ``zoneinfo.ZoneInfo`` as its IANA name.
In results, every text of the form ``YYYY-MM-DDTHH:MM:SSZ`` (how the tool writes
an instant) comes back as an aware ``datetime`` in UTC; day keys stay ``str``.
A list of documents runs through the tool's ``--jsonl`` form and gives one result
per document, in order.

Raises
------
ValueError
    When a document does not hold what the operation needs; the message names the
    coding path (and, for a list, the document's index). ``InputRefused``, a
    ValueError, when a result refuses its input; its ``result`` holds that result.
TypeError
    When a value has no JSON form.
"""


def _run(words, options, document):
    arguments = list(words) + options
    if document is None:
        # No document: the one the library ships, asked for by name as the tool wants
        # when nothing is piped to it.
        status, out, err = _core.run_tool(arguments + ["--bundled"], "")
        lines = [out]
    elif isinstance(document, (list, tuple)):
        text = "".join(encode_document(item) + "\n" for item in document)
        status, out, err = _core.run_tool(list(words) + ["--jsonl"] + options + ["-"], text)
        lines = out.splitlines()
    else:
        status, out, err = _core.run_tool(arguments + ["-"], encode_document(document))
        lines = [out]
    message = err.decode("utf-8", "replace").strip()
    if status == 1:
        raise OSError(message)
    results = [decode_line(line) for line in lines if line.strip()]
    if isinstance(document, (list, tuple)):
        for index, result in enumerate(results):
            if isinstance(result, dict) and set(result) == {"error"}:
                error = result["error"]
                where = f"{error['path']}: " if error.get("path") else ""
                raise ValueError(f"document {index}: {where}{error['message']}")
    if status != 0:
        if results and not isinstance(document, (list, tuple)):
            raise InputRefused(message, results[0])
        if results:
            raise InputRefused(message, results)
        raise ValueError(message)
    return results if isinstance(document, (list, tuple)) else results[0]


def _make_operation(subcommand):
    words = subcommand["name"].split(" ")
    name = "_".join(word.replace("-", "_") for word in words)
    flags = {option[2:].replace("-", "_"): (option, text) for option, text in subcommand["options"]}
    default = subcommand["has_default_document"]

    def operation(document=None, /, **options):
        unknown = sorted(set(options) - set(flags))
        if unknown:
            raise TypeError(f"{name}() got unexpected keyword arguments {unknown}; "
                            f"it takes {sorted(flags) or 'none'}")
        if document is None and not default:
            raise TypeError(f"{name}() needs a document (a dict) or a list of documents")
        chosen = [flags[key][0] for key, value in options.items() if value]
        return _run(words, chosen, document)

    flag_help = "".join(f"\n{key} : bool\n    {text}" for key, (_, text) in flags.items())
    operation.__name__ = operation.__qualname__ = name
    operation.__doc__ = (
        f"{subcommand['summary'][0].upper()}{subcommand['summary'][1:]}.\n\n"
        f"The ``aldercore {subcommand['name']}`` subcommand, whose own help follows.\n\n"
        f"{subcommand['help']}"
        + (f"\nKeyword arguments\n-----------------{flag_help}\n" if flags else "")
        + _INSTANT_NOTE
    )
    return name, operation


#: The tool's subcommands by function name, in the order the tool lists them.
SUBCOMMANDS: dict[str, str] = {}
for _subcommand in _core.subcommands():
    _name, _operation = _make_operation(_subcommand)
    globals()[_name] = _operation
    SUBCOMMANDS[_name] = _subcommand["name"]
del _subcommand, _name, _operation

from . import frame  # noqa: E402  (needs _core)

__all__ = ["STATES", "SUBCOMMANDS", "InputRefused", "frame", *SUBCOMMANDS]
